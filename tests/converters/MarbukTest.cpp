// The Marbuk module loaded for real and run through the program's host functions against a
// local site that serves the whole week in one KOI8-R page: each channel's day opens with
// the day's name on a line of its own and the channel's name two lines below.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "ConverterSite.h"
#include "vidorra_module.hpp"

namespace fs = std::filesystem;

namespace {

const std::string kDefaultPhrase = "Mo%20dilek%20sorbin%20gelme%20ferisandi";
const std::string kCodes =
    "&chnl_all=01%2002%2003%2033%2006%2011%2022%2025%2027%2036%2038%2040%2051%2043%20REN%20TE%2049";
const std::string kWeekOf8January = "mondat=%200108%200109%200110%200111%200112%200113%200114";

// One channel's day on the page; `channel` is the name the page shows (UTF-8).
struct TBlock {
  int day;
  int number;  // 1 for ЗЛТ, 2 for ВКТ: tells the programmes apart
  std::string channel;
};

std::vector<std::string> Programmes(const TBlock& b) {
  return {"06:00 Утро, выпуск " + std::to_string(b.number * 10 + b.day), "07:30 Фильм"};
}

std::vector<std::string> MarbukExpected(int number, int day) {
  return {A("06:00=Утро, выпуск " + std::to_string(number * 10 + day)), A("07:30=Фильм")};
}

std::vector<TBlock> FullWeek() {
  std::vector<TBlock> blocks;
  for (int d = 0; d < 7; ++d) {
    blocks.push_back({d, 1, "ЗЛТ"});
    blocks.push_back({d, 2, "ВКТ"});
  }
  return blocks;
}

const char* const kDaysUpper[7] = {"ПОНЕДЕЛЬНИК", "ВТОРНИК", "СРЕДА", "ЧЕТВЕРГ", "ПЯТНИЦА", "СУББОТА", "ВОСКРЕСЕНЬЕ"};

// The day's line of a block: the name alone (in capitals on every other day), or with the
// date after it.
std::string DayLine(int day, bool withDate) {
  const std::string name = day % 2 == 0 ? kDayNames[day] : kDaysUpper[day];
  return withDate ? name + ", " + std::to_string(8 + day) + " января" : name;
}

// The listing page as saved (Windows-1251): day line, a rule, the channel, the channel's
// city, then the programmes up to an empty paragraph. The city line looks like a programme,
// so an offset one short would collect it.
std::string WebPage(const std::vector<TBlock>& blocks, bool datedDayLines = false) {
  std::string page = "<html><head><title>Телепрограмма на неделю</title></head><body>\n<h1>Программа передач</h1>\n";
  for (const TBlock& b : blocks) {
    page += "<p><b>" + DayLine(b.day, datedDayLines) + "</b></p>\n<hr>\n<h3>" + b.channel + "</h3>\n";
    page += "<i>05:55 Городской канал</i>\n";
    for (const std::string& line : Programmes(b)) page += line + "<br>\n";
    page += "<p></p>\n";
  }
  page += "</body></html>\n";
  return A(page);
}

// The page as text: day, date and channel on one line, `between` lines of layout (the last
// one looking like a programme), the programmes, an empty line.
std::string TextCopy(const std::vector<TBlock>& blocks, int between) {
  std::string text = "Программа передач\r\n-------------\r\n";
  for (const TBlock& b : blocks) {
    text += DayLine(b.day, true) + ". " + b.channel + "\r\n";
    for (int i = 1; i < between; ++i) text += i % 2 == 0 ? "-------------\r\n" : "Время   Передача\r\n";
    text += "05:55 Городской канал\r\n";
    for (const std::string& line : Programmes(b)) text += line + "\r\n";
    text += "\r\n";
  }
  return A(text);
}

class MarbukTest : public ConverterSiteTest {
 protected:
  void SetUp() override {
    ConverterSiteTest::SetUp();
    WriteCfg("");
    ServePage(WebPage(FullWeek()));
    Load(MARBUK_MODULE);
  }

  // Marbuk.cfg naming the local site, with the extra [Site] lines given.
  void WriteCfg(const std::string& extra) {
    WriteDataFile("Marbuk.cfg", A("[Site]\r\nAddress=" + server.Url("/") + "\r\n" + extra));
  }
  // The site serves the page in KOI8-R.
  void ServePage(const std::string& page1251) { server.Serve("/tv/tv.cgi", WinToKoi(page1251)); }

  void ExpectWholeWeek() const { ExpectDaysWritten("1111111", MarbukExpected); }
};

TEST_F(MarbukTest, DescribesItselfAndOffersEverySource) {
  ExpectDescription(MARBUK_MODULE, {"Marbuk Convertor", "\"Marbuk\"", "Конвертор данных с сайта " + server.Url("/"),
                                    "1.1", "Marbuk.rtf", "Конвертор данных с сайта http://marbuk.example.org/",
                                    {1, 2, 3}});
}

TEST_F(MarbukTest, LoadsTheShownWeekInOneRequest) {
  ASSERT_TRUE(Run(VD_MODE_INTERNET, VD_DAYS_WEEK));

  ASSERT_EQ(server.RequestCount(), 1u);
  EXPECT_EQ(server.Requests()[0].target, "/tv/tv.cgi?" + kWeekOf8January + "&thief=" + kDefaultPhrase + kCodes);
  EXPECT_EQ(conversionSide.steps, std::vector<int>{14});
  EXPECT_TRUE(conversionSide.Rows(VD_MSG_ERROR).empty());
  EXPECT_EQ(conversionSide.Rows(VD_MSG_PLAIN), DayRows("1111111"));
  EXPECT_EQ(conversionSide.Rows(VD_MSG_SUCCESS).size(), 14u);
  const std::vector<std::string>& s = conversionSide.statuses;
  const auto recode = std::find(s.begin(), s.end(), A("Перекодировка..."));
  const auto clean = std::find(s.begin(), s.end(), A("Удаление мусора..."));
  const auto channel = std::find(s.begin(), s.end(), A("Канал: ВКТ"));
  ASSERT_NE(channel, s.end());
  EXPECT_LT(recode, clean);
  EXPECT_LT(clean, channel);
  ExpectWholeWeek();
}

TEST_F(MarbukTest, ThePassPhraseComesFromTheSettingsAsOneQueryValue) {
  const struct {
    const char* setting;
    std::string sent;
  } cases[] = {
      {nullptr, kDefaultPhrase},  // no key: the built-in phrase
      {"Phrase=", kDefaultPhrase},
      {"Phrase=Ur%20kelta%20mirovan", "Ur%20kelta%20mirovan"},
      // Anything that is not already an escape is escaped, so it cannot add query keys.
      {"Phrase=a b&chnl_all=1#x", "a%20b%26chnl_all%3D1%23x"},
      {"Phrase=100% %4z %41", "100%25%20%254z%20%41"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.setting == nullptr ? "none" : c.setting);
    WriteCfg(c.setting == nullptr ? "" : std::string(c.setting) + "\r\n");
    const std::size_t before = server.RequestCount();
    ASSERT_TRUE(Run(VD_MODE_INTERNET, VD_DAYS_WEEK));
    ASSERT_EQ(server.RequestCount(), before + 1);
    EXPECT_EQ(server.Requests().back().query, kWeekOf8January + "&thief=" + c.sent + kCodes);
  }
}

TEST_F(MarbukTest, TickedDaysChooseWhatIsWritten) {
  const struct {
    int days;
    int steps;
    const char* written;
  } cases[] = {
      {0x04, 2, "0010000"},  // Wednesday alone: N steps
      {0x41, 4, "1000001"},
      {0x00, 0, "1111111"},  // no day ticked: every day, no percentage
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.days);
    Reset();
    ASSERT_TRUE(Run(VD_MODE_INTERNET, c.days));
    EXPECT_EQ(server.Requests().back().query, kWeekOf8January + "&thief=" + kDefaultPhrase + kCodes);
    EXPECT_EQ(conversionSide.steps, std::vector<int>{c.steps});
    EXPECT_EQ(Sections("zlt.vdg"), DaysFrom(c.written));
    EXPECT_EQ(Sections("vkt.vdg"), DaysFrom(c.written));
    EXPECT_EQ(conversionSide.Rows(VD_MSG_PLAIN), DayRows(c.written));
  }
  EXPECT_EQ(Section("vkt.vdg", 3), MarbukExpected(2, 3));
}

TEST_F(MarbukTest, ProgrammesStartTwoLinesBelowTheChannelLine) {
  // ВТОРНИК, a rule, ЗЛТ, its city (a time line), then the programmes: a page that lists
  // only Tuesday's ЗЛТ.
  ServePage(A("<p>ВТОРНИК</p>\n<hr>\n<b>ЗЛТ</b>\n05:55 Городской канал\n19:00 Новости\n20:00 Кино\n\n21:00 Чужое\n"));
  ASSERT_TRUE(Run(VD_MODE_INTERNET, 0x02));
  EXPECT_EQ(Section("zlt.vdg", 1), (std::vector<std::string>{A("19:00=Новости"), A("20:00=Кино")}));
  EXPECT_EQ(conversionSide.Rows(VD_MSG_ERROR), std::vector<std::string>{A("Канал \"ВКТ\" не найден!")});
}

TEST_F(MarbukTest, ReadsSavedPagesTextsAndTheClipboardWithoutRecoding) {
  const struct {
    const char* name;
    int mode;
    int days;
    std::string data;
  } cases[] = {
      {"web page", VD_MODE_LOCAL_FILE, VD_DAYS_WEEK, WebPage(FullWeek())},
      {"text file", VD_MODE_LOCAL_FILE, VD_DAYS_WEEK | VD_DAYS_PLAIN_TEXT, TextCopy(FullWeek(), 3)},
      {"clipboard", VD_MODE_CLIPBOARD, VD_DAYS_WEEK, TextCopy(FullWeek(), 4)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Reset();
    ASSERT_TRUE(Run(c.mode, c.days, c.data));
    EXPECT_TRUE(conversionSide.Rows(VD_MSG_ERROR).empty());
    EXPECT_EQ(conversionSide.steps, std::vector<int>{14});
    ExpectWholeWeek();
  }
  EXPECT_EQ(server.RequestCount(), 0u);
}

TEST_F(MarbukTest, ADayLineWithMoreThanTheNameIsAHeadingOnlyInText) {
  const std::string page = WebPage(FullWeek(), true);
  ASSERT_TRUE(Run(VD_MODE_LOCAL_FILE, 0x02, page));
  EXPECT_EQ(conversionSide.Rows(VD_MSG_ERROR),
            (std::vector<std::string>{A("Канал \"ЗЛТ\" не найден!"), A("Канал \"ВКТ\" не найден!")}));
  EXPECT_TRUE(conversionSide.Rows(VD_MSG_PLAIN).empty());

  // The same headings copied as text, each line holding day, date and channel.
  Reset();
  ASSERT_TRUE(Run(VD_MODE_CLIPBOARD, 0x02, TextCopy(FullWeek(), 4)));
  EXPECT_TRUE(conversionSide.Rows(VD_MSG_ERROR).empty());
  EXPECT_EQ(Section("zlt.vdg", 1), MarbukExpected(1, 1));
}

TEST_F(MarbukTest, AMissingChannelIsReportedForItsDay) {
  std::vector<TBlock> blocks = FullWeek();
  // Wednesday lacks ВКТ, Thursday ЗЛТ; on Friday ВКТ appears under its synonym.
  std::erase_if(blocks, [](const TBlock& b) { return (b.day == 2 && b.number == 2) || (b.day == 3 && b.number == 1); });
  for (TBlock& b : blocks)
    if (b.day == 4 && b.number == 2) b.channel = "Вершина";
  ServePage(WebPage(blocks));

  ASSERT_TRUE(Run(VD_MODE_INTERNET, VD_DAYS_WEEK));
  ExpectWeekWithoutTwoChannelDays(MarbukExpected(2, 4));
}

TEST_F(MarbukTest, AFailedDownloadEndsTheRunWithNothingWritten) {
  HttpResponse missing;
  missing.status = 404;
  server.Serve("/tv/tv.cgi", missing);

  ASSERT_TRUE(Run(VD_MODE_INTERNET, VD_DAYS_WEEK));
  EXPECT_EQ(conversionSide.log, (std::vector<std::pair<int, std::string>>{{1, A("Загрузка из интернет!")}}));
  EXPECT_EQ(conversionSide.steps, std::vector<int>{14});
  EXPECT_FALSE(fs::exists(DataDir() / ("_" + DayKey(0))));
}

TEST_F(MarbukTest, CancelEndsTheRunSilentlyAtTheNextChannel) {
  // Pressed during the download: nothing is written.
  conversionSide.onDownload = [&](const std::string&) { module->Break(); };
  ASSERT_TRUE(Run(VD_MODE_INTERNET, VD_DAYS_WEEK));
  EXPECT_TRUE(conversionSide.log.empty());
  EXPECT_FALSE(fs::exists(DataDir() / ("_" + DayKey(0))));

  // Pressed while Monday's last channel is looked for: Monday is finished, nothing after it.
  Reset();
  conversionSide.onDownload = nullptr;
  bool pressed = false;
  conversionSide.onStatus = [&](const std::string& text) {
    if (!pressed && text == A("Канал: ВКТ")) {
      pressed = true;
      module->Break();
    }
  };
  ASSERT_TRUE(Run(VD_MODE_INTERNET, VD_DAYS_WEEK));
  EXPECT_EQ(conversionSide.Rows(VD_MSG_PLAIN), DayRows("1000000"));
  EXPECT_TRUE(conversionSide.Rows(VD_MSG_ERROR).empty());
  EXPECT_EQ(Sections("zlt.vdg"), DaysFrom("1000000"));
  EXPECT_EQ(Sections("vkt.vdg"), DaysFrom("1000000"));
  // The day loop ended with the channel loop: no later day became the target.
  EXPECT_EQ(conversionSide.writer.FConvertDay, 1);

  // The next conversion of the same module starts afresh.
  Reset();
  conversionSide.onStatus = nullptr;
  ASSERT_TRUE(Run(VD_MODE_INTERNET, VD_DAYS_WEEK));
  ExpectWholeWeek();
}

TEST_F(MarbukTest, AHostWithoutAFunctionGetsItsCode) {
  ExpectMissingFunctionsReported(MARBUK_MODULE, {
                                                    {{"ConvertMessage"}, nullptr},
                                                    {{"ConvertStatus"}, "1: Внутренняя ошибка!"},
                                                    {{"ConvertDeleteTags"}, "4: Внутренняя ошибка!"},
                                                    {{"GetWeekDate"}, "8: Внутренняя ошибка!"},
                                                    {{"ConvertKOI2WIN"}, "9: Внутренняя ошибка!"},
                                                    {{"GetChannelsCount"}, "10: Внутренняя ошибка!"},
                                                });
}

TEST_F(MarbukTest, RefusesASourceItDoesNotOffer) { ExpectSourceRefused(VD_MODE_NONE); }

}  // namespace
