// Listings got the way a user gets them: the real main window, offscreen, runs the quick and
// the scheduled load through the real conversion window and the real Zelvona module, which
// downloads from a local site that serves KOI8-R pages shaped like the listing site's. The
// received week is checked where the program keeps it (the week folder and its dir.crc) and
// where the user sees it (the programme list). Saved pages and the clipboard must give the
// same week.
#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QTableView>

#include <algorithm>
#include <array>
#include <deque>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "DateTime.h"
#include "Dates.h"
#include "Encoding.h"
#include "GetDataRun.h"
#include "HttpTestServer.h"
#include "MainWin.h"
#include "MainWindowTest.h"
#include "MessageBox.h"
#include "ProgressWin.h"
#include "Settings.h"
#include "StatusBar.h"

namespace fs = std::filesystem;

namespace {

// ---- Texts ----------------------------------------------------------------------------------

std::string Join(const std::vector<std::string>& lines, std::string_view end) {
  std::string out;
  for (const std::string& line : lines) out += line + std::string(end);
  return out;
}

std::string StripTags(std::string_view html) {
  std::string out;
  bool inTag = false;
  for (const char c : html) {
    if (c == '<') inTag = true;
    if (!inTag) out += c;
    if (c == '>') inTag = false;
  }
  return out;
}

// ---- The listing site, written from what the converter expects of it -----------------------

const char* const kDays[7] = {"Понедельник", "Вторник", "Среда", "Четверг", "Пятница", "Суббота", "Воскресенье"};

constexpr std::string_view kWeekValue = "2411";
constexpr std::string_view kPacket = "12";
constexpr std::string_view kListingPath = "prog";
const std::string kAllDays = "&day=1&day=2&day=3&day=4&day=5&day=6&day=7";

struct TSiteChannel {
  std::string caption;  // as the package page shows it, after the city
  std::string code;
};

// The host knows Рива and Канто; the package also offers a channel the user has not got.
// The package page lists them in its own order; the request follows the host's order.
const std::vector<TSiteChannel> kSiteChannels = {
    {"Канто", "kn7"},
    {"Люмен плюс", "lm3"},
    {"Рива", "rv1"},
};

// One programme: its lines on the listing page and the line it is stored as.
struct TProgramme {
  std::vector<std::string> page;
  std::string stored;
};

std::vector<TProgramme> DayProgrammes(const std::string& channel, int day) {
  const std::string edition = std::to_string(day + 1);
  return {
      {{"06.00 Утро на канале " + channel + ", выпуск " + edition},
       "06:00=Утро на канале " + channel + ", выпуск " + edition},
      {{"09.30-10.15 Мультфильмы"}, "09:30-10:15=Мультфильмы"},
      {{"12.00 Новости <b>дня</b>"}, "12:00=Новости дня"},
      // The title's last sentence and the lines under it become the notes.
      {{"19.00 Фильм. Детектив", "В ролях: актёры выпуска " + edition},
       "19:00=Фильм| Детектив В ролях: актёры выпуска " + edition},
      {{"01.15 Ночной эфир."}, "01:15=Ночной эфир"},
  };
}

// The heading of one channel's day, e.g. "Среда, 13 марта. Рива" (the week of 11.03.2024).
std::string Heading(int day, const std::string& channel) {
  return std::string(kDays[day]) + ", " + std::to_string(11 + day) + " марта. " + channel;
}

const std::vector<std::string> kHostChannels = {"Рива", "Канто"};

std::string StartPage() {
  return WinToKoi(W(
      "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=koi8-r\">\n"
      "<title>Телепрограмма</title></head><body>\n"
      "<h1>Телепрограмма на неделю</h1>\n"
      "<p>Выберите пакет каналов своего города:</p>\n"
      "<form action=\"cgi-bin/gpack.cgi\" method=\"get\"><input type=\"hidden\" name=\"week\" value=\"" +
      std::string(kWeekValue) +
      "\"><select name=\"pakets\"><option value=\"12\">Тверь</option></select>"
      "<input type=\"submit\" value=\"Показать\"></form>\n"
      "</body></html>\n"));
}

// Each channel is a check box whose value, the code, ends one line; the next line closes the
// element and carries the caption after the city.
std::string PackagePage() {
  std::string page = "<html><body>\n<h2>Пакет каналов: Тверь</h2>\n<form action=\"/prog/cgi-bin/itv.cgi\">\n";
  for (const TSiteChannel& c : kSiteChannels)
    page += "<input type=\"checkbox\" name=\"chanel\" value=\"" + c.code + "\n\">(Тверь) " + c.caption + "<br>\n";
  page += "<input type=\"submit\" value=\"Программа\"></form>\n</body></html>\n";
  return WinToKoi(W(page));
}

// The listing page of the given channels in Windows-1251, as a browser saves it; the site
// serves it in KOI8-R. Each block, a heading and its programmes, is one line of the page,
// ended by a blank line.
std::string ListingPage(const std::vector<std::string>& channels = kHostChannels) {
  std::string page =
      "<html><head><title>Программа передач</title></head><body>\n"
      "<h2>Программа передач на неделю</h2>\n"
      // A day menu: its line begins with a day's name but names no channel.
      "<p><a href=\"#1\">Понедельник</a> | <a href=\"#2\">Вторник</a> | <a href=\"#7\">Воскресенье</a></p>\n\n";
  for (int d = 0; d < 7; ++d)
    for (const std::string& channel : channels) {
      page += "<b>" + Heading(d, channel) + "</b><br>";
      for (const TProgramme& p : DayProgrammes(channel, d))
        for (const std::string& line : p.page) page += line + "<BR>";
      page += "\n\n";
    }
  page += "<p>Программа может меняться.</p>\n</body></html>\n";
  return W(page);
}

// The same week as text, saved from the browser or copied from it: `between` lines of the
// page's layout lie between each heading and its first programme.
std::string ListingText(int between, std::string_view lineEnd) {
  const std::vector<std::string> layout = {"------------------------------", "Время      Передача",
                                           "------------------------------", "Вещание круглосуточное",
                                           "------------------------------"};
  std::vector<std::string> lines = {"Программа передач на неделю", "Понедельник | Вторник | Воскресенье", ""};
  for (int d = 0; d < 7; ++d)
    for (const std::string& channel : kHostChannels) {
      lines.push_back(Heading(d, channel));
      for (int i = 0; i < between; ++i) lines.push_back(layout[static_cast<std::size_t>(i)]);
      for (const TProgramme& p : DayProgrammes(channel, d))
        for (const std::string& line : p.page) lines.push_back(StripTags(line));
      lines.emplace_back();
    }
  lines.emplace_back("Программа может меняться.");
  return W(Join(lines, lineEnd));
}

// What a stored listing file must hold: one section per day, the programmes in page order.
using TSections = std::vector<std::pair<std::string, std::vector<std::string>>>;

TSections ExpectedListing(const std::string& channel) {
  TSections sections;
  for (int d = 0; d < 7; ++d) {
    std::vector<std::string> lines;
    for (const TProgramme& p : DayProgrammes(channel, d)) lines.push_back(p.stored);
    sections.emplace_back(std::to_string(11 + d) + ".03.2024", lines);
  }
  return sections;
}

// An INI text (1251) as sections of non-empty lines, in UTF-8.
TSections ReadSections(const std::string& text1251) {
  TSections sections;
  std::string line;
  auto flush = [&] {
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
    if (line.size() > 1 && line.front() == '[' && line.back() == ']')
      sections.emplace_back(U8(line.substr(1, line.size() - 2)), std::vector<std::string>{});
    else if (!line.empty() && !sections.empty())
      sections.back().second.push_back(U8(line));
    line.clear();
  };
  for (const char c : text1251) {
    if (c == '\n')
      flush();
    else
      line += c;
  }
  flush();
  return sections;
}

HttpResponse NotFound() {
  HttpResponse r;
  r.status = 404;
  return r;
}

HttpResponse Page(std::string koi8) {
  HttpResponse r;
  r.headers = {{"Content-Type", "text/html; charset=koi8-r"}};
  r.body = std::move(koi8);
  return r;
}

// ---- The program folder and the main window ------------------------------------------------

constexpr const char* kWeekFolder = "Data/Default/11.03.2024";
constexpr const char* kTempFolder = "Data/Default/_11.03.2024";
const QString kQuestion = QStringLiteral("Полученные данные уже были загружены для текущей недели. Сохранить?");
const QString kSuccess = QStringLiteral("Загрузка закончилась успешно!");

// The clock stands on Wednesday 13.03.2024, so the week of Monday 11.03.2024 is shown.
class ZelvonaEndToEnd : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    WriteText("Data/Default/channel.chl", ";Channels List\n;Vidorra 2.1\n\nРива = riva.vdg\nКанто = kanto.vdg\n");
    for (const char* file : {"Zelvona.vdc", "Zelvona.rtf"})
      Place(fs::path(ZELVONA_DATA_DIR) / file, std::string("Data/Default/") + file);
    Cfg("0");
    Options(1, "");

    // The site answers the requests the converter should send and nothing else.
    site_.Route("/", [](const HttpRequest& r) {
      return r.query.empty() ? Page(StartPage()) : NotFound();
    });
    site_.Route("/cgi-bin/gpack.cgi", [](const HttpRequest& r) {
      return r.query == PackageQuery() ? Page(PackagePage()) : NotFound();
    });
    site_.Route("/" + std::string(kListingPath) + "/cgi-bin/itv.cgi", [](const HttpRequest& r) {
      // The week's seven days, then the channels asked for by their codes.
      const std::string head = "week=" + std::string(kWeekValue) + kAllDays;
      if (r.query.compare(0, head.size(), head) != 0) return NotFound();
      std::vector<std::string> channels;
      std::string_view rest = std::string_view(r.query).substr(head.size());
      constexpr std::string_view pair = "&chanel=";
      while (!rest.empty()) {
        if (rest.substr(0, pair.size()) != pair) return NotFound();
        rest.remove_prefix(pair.size());
        const std::string code(rest.substr(0, rest.find('&')));
        rest.remove_prefix(code.size());
        const auto site = std::find_if(kSiteChannels.begin(), kSiteChannels.end(),
                                       [&](const TSiteChannel& c) { return c.code == code; });
        if (site == kSiteChannels.end()) return NotFound();
        channels.push_back(site->caption);
      }
      return Page(WinToKoi(ListingPage(channels)));
    });
  }

  void TearDown() override {
    win_.reset();
    MainWindowTest::TearDown();
  }

  static std::string PackageQuery() { return "week=" + std::string(kWeekValue) + "&pakets=" + std::string(kPacket); }
  static std::string ListingQuery() { return "week=" + std::string(kWeekValue) + kAllDays + "&chanel=rv1&chanel=kn7"; }

  std::string Bytes(std::string_view rel) const { return dir_.Read("work/" + std::string(rel)); }
  std::string WeekFile(std::string_view name) const { return Bytes(std::string(kWeekFolder) + "/" + std::string(name)); }

  // The converter's settings: the user's city package on the local site, whose package page
  // puts the city before each channel.
  void Cfg(std::string_view updateChannels) const {
    WriteText("Data/Default/Zelvona.cfg", "[City]\r\nName=Тверь\r\nPacket=" + std::string(kPacket) +
                                         "\r\nBeforeChannels=1\r\nUpdateChannels=" + std::string(updateChannels) +
                                         "\r\n[Site]\r\nAddress=" + site_.Url("/") +
                                         "\r\nListingPath=" + std::string(kListingPath) + "\r\n");
  }

  // The converter's options, as the conversion window keeps them: the whole week, the source.
  void Options(int dataPlace, const std::string& localFile1251) const {
    dir_.Write("work/Data/Default/Zelvona.ini", "[Main]\r\nAllWeek=1\r\nLocalFile=" + localFile1251 +
                                                    "\r\nDataPlace=" + std::to_string(dataPlace) + "\r\n");
  }

  TMainWin& Win() {
    if (!win_) win_ = NewMainWin();
    return *win_;
  }

  // File > the quick load, as the menu item runs it.
  void QuickLoad() { Child<QAction>(&Win(), "mFileLoadData")->trigger(); }

  // The reminder timer's ticks: one in the next minute, outside the set one, then the set
  // minute is moved to it and the next tick starts the load.
  void ScheduledLoad(int checkDataAction) {
    clock_.AdvanceMinutes(1);
    Win().tRemindTimer();
    EXPECT_FALSE(Win().AutoLoadDone());
    Ini.AutoLoad = true;
    Ini.AutoLoadDay = 2;  // Wednesday
    Ini.AutoLoadTime = static_cast<int>(TimeToMinutes(plat::Now()));
    Ini.CheckDataAction = checkDataAction;
    Win().tRemindTimer();
    EXPECT_TRUE(Win().AutoLoadDone());
  }

  std::vector<std::string> WeekFolderFiles() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(ProgramFolder() / kWeekFolder))
      names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  // The programme list as the user sees it: one row per programme, its cells from column 1.
  std::vector<std::vector<std::string>> ListCells() {
    const QAbstractItemModel* model = Child<QTableView>(&Win(), "lvData")->model();
    std::vector<std::vector<std::string>> rows;
    for (int r = 0; r < model->rowCount(); ++r) {
      std::vector<std::string> cells;
      for (int c = 1; c < model->columnCount(); ++c) cells.push_back(model->index(r, c).data().toString().toStdString());
      rows.push_back(cells);
    }
    return rows;
  }

  void SelectChannel(int index) { Child<QComboBox>(&Win(), "cbChannel")->setCurrentIndex(index); }

  HttpTestServer site_;
  plat::ScopedMessageAnswers boxes_;
  std::unique_ptr<TMainWin> win_;
};

std::vector<QString> Texts(const std::vector<plat::MessageRequest>& requests) {
  std::vector<QString> texts;
  for (const plat::MessageRequest& r : requests) texts.push_back(r.text);
  return texts;
}

// ---- The tests ------------------------------------------------------------------------------

TEST_F(ZelvonaEndToEnd, QuickLoadFromTheSiteStoresTheWeekAndTheListShowsIt) {
  Win();
  ASSERT_TRUE(fs::is_directory(ProgramFolder() / kWeekFolder));  // the shown week exists, empty
  QuickLoad();

  // Three pages, asked exactly as the site expects, by the conversion window's agent.
  const std::vector<HttpRequest> requests = site_.Requests();
  std::vector<std::string> targets;
  for (const HttpRequest& r : requests) {
    targets.push_back(r.target);
    EXPECT_EQ(r.method, "GET");
    EXPECT_EQ(r.Header("User-Agent"), "Quarvel Vidorra");
  }
  EXPECT_EQ(targets, (std::vector<std::string>{"/", "/cgi-bin/gpack.cgi?" + PackageQuery(),
                                               "/prog/cgi-bin/itv.cgi?" + ListingQuery()}));

  ASSERT_EQ(Texts(boxes_.Requests()), std::vector<QString>{kSuccess});
  EXPECT_EQ(boxes_.Requests()[0].caption, QStringLiteral("Подсказка"));
  EXPECT_EQ(GetDataWin, nullptr);
  EXPECT_EQ(ProgressWin, nullptr);

  // The week folder holds one listing file per channel, a section per day, and the checksums.
  EXPECT_EQ(WeekFolderFiles(), (std::vector<std::string>{"dir.crc", "kanto.vdg", "riva.vdg"}));
  EXPECT_FALSE(fs::exists(ProgramFolder() / kTempFolder));
  EXPECT_EQ(ReadSections(WeekFile("riva.vdg")), ExpectedListing("Рива"));
  EXPECT_EQ(ReadSections(WeekFile("kanto.vdg")), ExpectedListing("Канто"));
  // The checksums of the first 2048 bytes that older versions read, then each file's size
  // and whole checksum.
  const TSections crc = ReadSections(WeekFile("dir.crc"));
  ASSERT_EQ(crc.size(), 2u);
  EXPECT_EQ(crc[0].first, "FILES");
  EXPECT_EQ(crc[1].first, "CONTENT");
  for (const auto& [section, lines] : crc) {
    std::vector<std::string> named;
    for (const std::string& line : lines) {
      const std::string name = line.substr(0, line.find('='));
      std::string sum = line.substr(line.find('=') + 1);
      named.push_back(name);
      if (section == "CONTENT") {
        const std::size_t comma = sum.find(',');
        ASSERT_NE(comma, std::string::npos) << line;
        EXPECT_EQ(sum.substr(0, comma), std::to_string(WeekFile(name).size())) << line;
        sum = sum.substr(comma + 1);
      }
      EXPECT_TRUE(sum.size() >= 4 && sum.size() <= 8 && sum.find_first_not_of("0123456789ABCDEF") == std::string::npos)
          << line;
    }
    std::sort(named.begin(), named.end());
    EXPECT_EQ(named, (std::vector<std::string>{"kanto.vdg", "riva.vdg"}));
  }

  // The list shows Wednesday at once: all channels first, then one of them.
  std::vector<std::vector<std::string>> all = ListCells();
  ASSERT_EQ(all.size(), 10u);
  std::vector<std::pair<std::string, std::string>> channelTitles;
  for (const auto& row : all) channelTitles.emplace_back(row.at(0), row.at(2));
  std::sort(channelTitles.begin(), channelTitles.end());
  EXPECT_EQ(channelTitles, (std::vector<std::pair<std::string, std::string>>{
                               {"Канто", "Мультфильмы"},
                               {"Канто", "Новости дня"},
                               {"Канто", "Ночной эфир"},
                               {"Канто", "Утро на канале Канто, выпуск 3"},
                               {"Канто", "Фильм"},
                               {"Рива", "Мультфильмы"},
                               {"Рива", "Новости дня"},
                               {"Рива", "Ночной эфир"},
                               {"Рива", "Утро на канале Рива, выпуск 3"},
                               {"Рива", "Фильм"},
                           }));
  // Past midnight still belongs to the programme day.
  EXPECT_EQ(all.back().at(2), "Ночной эфир");

  SelectChannel(1);
  EXPECT_EQ(ListCells(), (std::vector<std::vector<std::string>>{
                             {"06:00", "Утро на канале Рива, выпуск 3"},
                             {"09:30–10:15", "Мультфильмы"},
                             {"12:00", "Новости дня"},
                             {"19:00", "Фильм"},
                             {"01:15", "Ночной эфир"},
                         }));
}

TEST_F(ZelvonaEndToEnd, AWeekLoadedAgainIsSettledAsTheLoadAndTheSettingSay) {
  QuickLoad();
  ASSERT_EQ(Texts(boxes_.Requests()), std::vector<QString>{kSuccess});
  const std::string received = WeekFile("riva.vdg");
  const std::string kanto = WeekFile("kanto.vdg");
  const std::string checksums = WeekFile("dir.crc");
  // The user marked a programme since: the mark shows which copy the week keeps.
  std::string marked = received;
  const std::string title = W("12:00=Новости дня");
  marked.replace(marked.find(title), title.size(), W("12:00={1}Новости дня"));

  enum TLoad { kScheduled, kQuick };
  const struct {
    const char* name;
    TLoad load;
    int checkDataAction;
    std::deque<int> answers;
    std::vector<QString> boxes;
    bool stored;
  } cases[] = {
      {"scheduled, discard", kScheduled, 0, {}, {}, false},
      {"scheduled, save", kScheduled, 1, {}, {}, true},
      {"scheduled, ask: No", kScheduled, 2, {plat::IDNO}, {kQuestion}, false},
      {"scheduled, ask: Yes", kScheduled, 2, {plat::IDYES}, {kQuestion}, true},
      // The quick load asks whatever the setting says.
      {"quick: No", kQuick, 0, {plat::IDNO}, {kQuestion}, false},
      {"quick: Yes", kQuick, 1, {plat::IDYES}, {kQuestion, kSuccess}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    dir_.Write(std::string("work/") + kWeekFolder + "/riva.vdg", marked);
    const std::size_t before = site_.RequestCount();
    plat::ScopedMessageAnswers boxes(c.answers);

    if (c.load == kScheduled) {
      ScheduledLoad(c.checkDataAction);
      EXPECT_FALSE(Child<TStatusBar>(&Win(), "stStatus")->SimplePanel());
    } else {
      Ini.CheckDataAction = c.checkDataAction;
      QuickLoad();
    }

    EXPECT_EQ(site_.RequestCount(), before + 3);
    EXPECT_EQ(Texts(boxes.Requests()), c.boxes);
    if (!boxes.Requests().empty()) {
      const plat::MessageRequest& question = boxes.Requests()[0];
      EXPECT_EQ(question.caption, QStringLiteral("Внимание"));
      EXPECT_EQ(question.buttons, (std::vector<int>{plat::IDYES, plat::IDNO}));
      EXPECT_EQ(question.parent, &Win());  // no conversion window is shown
    }
    // Compared as flags: the files are long and in Windows-1251.
    const std::string now = WeekFile("riva.vdg");
    EXPECT_TRUE(now == received || now == marked);
    EXPECT_EQ(now == received, c.stored);
    EXPECT_TRUE(WeekFile("kanto.vdg") == kanto);
    EXPECT_TRUE(WeekFile("dir.crc") == checksums);
    EXPECT_EQ(WeekFolderFiles(), (std::vector<std::string>{"dir.crc", "kanto.vdg", "riva.vdg"}));
    EXPECT_FALSE(fs::exists(ProgramFolder() / kTempFolder));
    EXPECT_EQ(GetDataWin, nullptr);
  }
}

TEST_F(ZelvonaEndToEnd, SavedPagesAndTheClipboardGiveTheSameWeekAsTheSite) {
  QuickLoad();
  ASSERT_EQ(Texts(boxes_.Requests()), std::vector<QString>{kSuccess});
  const std::string riva = WeekFile("riva.vdg");
  const std::string kanto = WeekFile("kanto.vdg");
  const std::size_t requests = site_.RequestCount();

  // The saved files lie in a folder with a Russian name, as a user's would.
  const std::string savedPage = "Сохранённое/неделя.htm";
  const std::string savedText = "Сохранённое/неделя.txt";
  dir_.Write("work/" + savedPage, ListingPage());
  dir_.Write("work/" + savedText, ListingText(3, "\r\n"));
  const struct {
    const char* name;
    int dataPlace;
    std::string localFile;
  } cases[] = {
      {"saved web page", 2, savedPage},
      {"saved text", 2, savedText},
      {"clipboard", 3, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (const auto& e : fs::directory_iterator(ProgramFolder() / kWeekFolder)) fs::remove(e.path());
    Options(c.dataPlace, c.localFile.empty() ? std::string() : W(ProgramDir + c.localFile));
    QGuiApplication::clipboard()->setText(c.dataPlace == 3 ? QString::fromStdString(U8(ListingText(5, "\n"))) : QString());
    plat::ScopedMessageAnswers boxes;

    QuickLoad();
    EXPECT_EQ(Texts(boxes.Requests()), std::vector<QString>{kSuccess});
    EXPECT_EQ(WeekFolderFiles(), (std::vector<std::string>{"dir.crc", "kanto.vdg", "riva.vdg"}));
    EXPECT_TRUE(WeekFile("riva.vdg") == riva);
    EXPECT_TRUE(WeekFile("kanto.vdg") == kanto);
    EXPECT_FALSE(fs::exists(ProgramFolder() / kTempFolder));
  }
  EXPECT_EQ(site_.RequestCount(), requests);
  EXPECT_EQ(ListCells().size(), 10u);
}

TEST_F(ZelvonaEndToEnd, AChannelListTakenFromTheSiteNamesTheFilesOfTheWeekItBrings) {
  Cfg("1");
  QuickLoad();
  ASSERT_EQ(Texts(boxes_.Requests()), std::vector<QString>{kSuccess});

  // The package's channels replace the list, and the main window reads it at once, before the
  // listing page is asked for. The conversion keeps its count of two channels.
  EXPECT_EQ(U8(Bytes("Data/Default/channel.chl")),
            ";Channels List\r\n;Zelvona Convertor 2.6\r\n\r\nКАНТО = kn7\r\nЛЮМЕН ПЛЮС = lm3\r\nРИВА = rv1\r\n");
  const auto* box = Child<QComboBox>(&Win(), "cbChannel");
  std::vector<std::string> names;
  for (int i = 0; i < box->count(); ++i) names.push_back(box->itemText(i).toStdString());
  EXPECT_EQ(names, (std::vector<std::string>{"[Все каналы]", "КАНТО", "ЛЮМЕН ПЛЮС", "РИВА"}));
  ASSERT_EQ(site_.RequestCount(), 3u);
  EXPECT_EQ(site_.Requests()[2].query, "week=" + std::string(kWeekValue) + kAllDays + "&chanel=kn7&chanel=lm3");

  // Each channel's week lies in the file the new list names for it, so the list shows it.
  EXPECT_EQ(WeekFolderFiles(), (std::vector<std::string>{"dir.crc", "kn7", "lm3"}));
  EXPECT_EQ(ReadSections(WeekFile("kn7")), ExpectedListing("Канто"));
  EXPECT_EQ(ReadSections(WeekFile("lm3")), ExpectedListing("Люмен плюс"));
  std::vector<std::string> channels;
  for (const auto& row : ListCells()) channels.push_back(row.at(0));
  std::sort(channels.begin(), channels.end());
  channels.erase(std::unique(channels.begin(), channels.end()), channels.end());
  EXPECT_EQ(channels, (std::vector<std::string>{"КАНТО", "ЛЮМЕН ПЛЮС"}));
}

}  // namespace
