// The Zelvona module loaded for real and run through the program's host functions against a
// local site that serves pages shaped like the listing site's: KOI8-R, a start page with the
// week number, a channel package page and one listing page for the week.
#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "ConverterSite.h"
#include "Settings.h"
#include "vidorra_module.hpp"

namespace fs = std::filesystem;

namespace {

// ---- Pages of the site, written from what the converter expects of them ---------------------

std::string StartPage(const std::string& week) {
  return WinToKoi(A("<html><head><title>Телепрограмма</title></head><body>\n"
                    "<h1>Программа на неделю</h1>\n"
                    "<form action=\"/cgi-bin/gpack.cgi\" method=\"get\"><input type=\"hidden\" name=\"week\" value=\"" +
                    week + "\"><input type=\"submit\" value=\"Выбрать пакет\"></form>\n</body></html>\n"));
}

struct TSiteChannelItem {
  std::string caption;  // UTF-8, as the page shows it
  std::string code;
};

// Each channel is a check box whose value ends one line; the next line closes the element
// and carries the caption.
std::string PackagePage(const std::vector<TSiteChannelItem>& channels) {
  std::string page = "<html><body>\n<form action=\"/tv/cgi-bin/itv.cgi\" method=\"get\">\n";
  for (const TSiteChannelItem& c : channels)
    page += "<input type=\"checkbox\" name=\"chanel\" value=\"" + c.code + "\n\">" + c.caption + "<br>\n";
  page += "<input type=\"submit\"></form>\n</body></html>\n";
  return WinToKoi(A(page));
}

// One channel's day: the day heading in bold, then the programmes, on one line of the page.
struct TDayBlock {
  int day;
  std::string channel;  // UTF-8, as the heading names it
  std::vector<std::string> lines;
};

std::string Heading(int day, const std::string& channel) {
  return std::string(kDayNames[day]) + ", " + std::to_string(8 + day) + " января. " + channel;
}

TDayBlock Block(int day, const std::string& channel) {
  return {day, channel, {"06:00 Утро " + channel + " " + std::to_string(day + 1), "07:00 Фильм. Драма", "В ролях: Иванов"}};
}

// The listing page in Windows-1251 (a saved copy); the site serves it in KOI8-R.
std::string ListingText(const std::vector<TDayBlock>& blocks) {
  std::string page = "<html><body>\n<h2>Программа передач</h2>\n";
  for (const TDayBlock& b : blocks) {
    page += "<b>" + Heading(b.day, b.channel) + "</b><br>";
    for (const std::string& line : b.lines) page += line + "<BR>";
    page += "\n";
  }
  page += "</body></html>\n";
  return A(page);
}

std::vector<TDayBlock> FullWeek(const std::vector<std::string>& channels) {
  std::vector<TDayBlock> blocks;
  for (int d = 0; d < 7; ++d)
    for (const std::string& c : channels) blocks.push_back(Block(d, c));
  return blocks;
}

std::vector<std::string> ExpectedDay(const std::string& channel, int day) {
  return {A("06:00=Утро " + channel + " " + std::to_string(day + 1)), A("07:00=Фильм| Драма В ролях: Иванов")};
}

class ZelvonaTest : public ConverterSiteTest {
 protected:
  void SetUp() override {
    ConverterSiteTest::SetUp();
    WriteCfg({});
    server.Serve("/", StartPage("42"));
    server.Serve("/cgi-bin/gpack.cgi", PackagePage({{"ЗЛТ", "zlt"}, {"ВКТ", "vkt"}}));
    ServeListing(FullWeek({"ЗЛТ", "ВКТ"}));
    Load(ZELVONA_MODULE);
  }

  // Zelvona.cfg: the [City] entries given (UTF-8 "Key=Value" lines) and the local site.
  void WriteCfg(const std::vector<std::string>& city) {
    std::string text = "[City]\r\nName=Москва\r\nPacket=7\r\n";
    for (const std::string& line : city) text += line + "\r\n";
    text += "[Site]\r\nAddress=" + server.Url("/") + "\r\nListingPath=/tv/\r\n";
    WriteDataFile("Zelvona.cfg", A(text));
  }
  void ServeListing(const std::vector<TDayBlock>& blocks) {
    server.Serve("/tv/cgi-bin/itv.cgi", WinToKoi(ListingText(blocks)));
  }
};

const std::string kAllDays = "&day=1&day=2&day=3&day=4&day=5&day=6&day=7";

TEST_F(ZelvonaTest, DescribesItselfAndOffersEverySource) {
  ExpectDescription(ZELVONA_MODULE, {"Zelvona Convertor", "\"ТВ программы на Zelvona\"",
                                     "Конвертор данных с сайта " + server.Url("/"), "2.6", "Zelvona.rtf",
                                     "Конвертор данных с сайта http://zelvona.example.org/", {1, 2, 3}});
}

TEST_F(ZelvonaTest, LoadsTheWholeWeekFromTheSite) {
  ASSERT_TRUE(Run(VD_MODE_INTERNET, VD_DAYS_WEEK));

  EXPECT_EQ(Targets(), (std::vector<std::string>{"/", "/cgi-bin/gpack.cgi?week=42&pakets=7",
                                                 "/tv/cgi-bin/itv.cgi?week=42" + kAllDays + "&chanel=zlt&chanel=vkt"}));
  EXPECT_EQ(conversionSide.steps, std::vector<int>{14});
  EXPECT_TRUE(conversionSide.Rows(VD_MSG_ERROR).empty());
  EXPECT_EQ(conversionSide.Rows(VD_MSG_PLAIN), DayRows("1111111"));
  EXPECT_EQ(conversionSide.Rows(VD_MSG_SUCCESS).size(), 14u);
  for (const char* status : {"Установка каналов...", "Перекодировка...", "Удаление тегов...", "Канал: ВКТ"})
    EXPECT_NE(std::find(conversionSide.statuses.begin(), conversionSide.statuses.end(), A(status)),
              conversionSide.statuses.end())
        << status;

  for (int d = 0; d < 7; ++d) {
    EXPECT_EQ(Section("zlt.vdg", d), ExpectedDay("ЗЛТ", d)) << d;
    EXPECT_EQ(Section("vkt.vdg", d), ExpectedDay("ВКТ", d)) << d;
  }
  EXPECT_EQ(Sections("zlt.vdg"), DaysFrom("1111111"));
}

TEST_F(ZelvonaTest, TickedDaysChooseWhatIsWrittenNotWhatIsAsked) {
  const struct {
    int days;
    int steps;
    const char* written;
  } cases[] = {
      {0x12, 4, "0100100"},
      {0x00, 0, "1111111"},  // no day ticked: every day, but no percentage
      {0xFF, 14, "1111111"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.days);
    fs::remove_all(DataDir() / ("_" + DayKey(0)));
    conversionSide.steps.clear();
    conversionSide.log.clear();
    const std::size_t before = server.RequestCount();
    conversionSide.writer.FTempDir.clear();

    ASSERT_TRUE(Run(VD_MODE_INTERNET, c.days));
    ASSERT_EQ(server.RequestCount(), before + 3);
    EXPECT_EQ(server.Requests().back().query, "week=42" + kAllDays + "&chanel=zlt&chanel=vkt");
    EXPECT_EQ(conversionSide.steps, std::vector<int>{c.steps});
    EXPECT_EQ(Sections("zlt.vdg"), DaysFrom(c.written));
    EXPECT_EQ(Sections("vkt.vdg"), DaysFrom(c.written));
    EXPECT_EQ(conversionSide.Rows(VD_MSG_PLAIN), DayRows(c.written));
  }
}

TEST_F(ZelvonaTest, DaysMissingOnThePageAreReportedPerChannel) {
  std::vector<TDayBlock> blocks = FullWeek({"ЗЛТ", "ВКТ"});
  // Wednesday lacks the last channel, Thursday the first; the synonym names ВКТ on Friday.
  std::erase_if(blocks, [](const TDayBlock& b) {
    return (b.day == 2 && b.channel == "ВКТ") || (b.day == 3 && b.channel == "ЗЛТ");
  });
  for (TDayBlock& b : blocks)
    if (b.day == 4 && b.channel == "ВКТ") b.channel = "Вершина";
  ServeListing(blocks);

  ASSERT_TRUE(Run(VD_MODE_INTERNET, VD_DAYS_WEEK));
  ExpectWeekWithoutTwoChannelDays(ExpectedDay("ВКТ", 4));
}

TEST_F(ZelvonaTest, RewritesTheChannelListFromThePackagePage) {
  WriteCfg({"BeforeChannels=1", "UpdateChannels=1"});
  server.Serve("/cgi-bin/gpack.cgi", PackagePage({
                                         {"(Москва) ЗЛТ", "zlt"},
                                         {"(Тверь) ЗЛТ", "tver"},  // another city's channel
                                         {"(Москва) ВКТ", "vkt"},
                                         {"(Москва) Ветер 5, плюс", "k5,plus"},
                                         {"(Москва) Луч=3", "lu3"},
                                         {"(Москва) Злой", "../evil"},
                                         {"(Москва) Путь", "a/b"},
                                         {"(Москва) Диск", "c:x"},
                                         {"(Москва) Сумма", "dir.crc"},
                                         {"(Москва) Пусто", ""},
                                         {"(Москва) Таб", "a\tb"},
                                     }));

  ASSERT_TRUE(Run(VD_MODE_INTERNET, VD_DAYS_WEEK));

  // The existing list is replaced in place, whatever the letter case of its name.
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(DataDir())) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"Zelvona.cfg", "_" + DayKey(0), "channel.chl"}));
  EXPECT_EQ(ReadDataFile("channel.chl"),
            A(";Channels List\r\n;Zelvona Convertor 2.6\r\n\r\n"
              "ЗЛТ = zlt\r\nВКТ = vkt\r\nВЕТЕР 5, ПЛЮС = k5\\,plus\r\nЛУЧ\\=3 = lu3\r\n"));
  // Read back by the program's own reader.
  std::vector<std::pair<std::string, std::string>> read;
  for (const TChannelEntry& e : ReadChannels()) read.emplace_back(e.name, e.channel.FFileName);
  read.erase(read.begin());
  EXPECT_EQ(read, (std::vector<std::pair<std::string, std::string>>{
                      {A("ЗЛТ"), "zlt"}, {A("ВКТ"), "vkt"}, {A("ВЕТЕР 5, ПЛЮС"), "k5,plus"}, {A("ЛУЧ=3"), "lu3"}}));

  const std::vector<std::string> warnings = conversionSide.Rows(VD_MSG_WARNING);
  ASSERT_EQ(warnings.size(), 6u);
  EXPECT_EQ(warnings[0], A("Канал \"ЗЛОЙ\" пропущен: код \"../evil\" не годится для имени файла"));
  EXPECT_EQ(warnings[5], A("Канал \"ТАБ\" пропущен: код \"a?b\" не годится для имени файла"));

  // The host re-read the list before the listing page was asked for, and the query names the
  // codes of the host's channels, city prefix and all.
  const auto reread = std::find(events.begin(), events.end(), "reread");
  const auto listing = std::find_if(events.begin(), events.end(), [](const std::string& e) { return e.find("itv.cgi") != e.npos; });
  ASSERT_NE(reread, events.end());
  EXPECT_LT(reread, listing);
  EXPECT_EQ(std::count(events.begin(), events.end(), "reread"), 1);
  EXPECT_EQ(server.Requests().back().query, "week=42" + kAllDays + "&chanel=zlt&chanel=vkt");
  EXPECT_EQ(Sections("vkt.vdg"), DaysFrom("1111111"));
}

TEST_F(ZelvonaTest, KeepsTheChannelListWhenThePackagePageHasNoUsableChannel) {
  WriteCfg({"UpdateChannels=1"});
  const std::string before = ReadDataFile("channel.chl");
  const std::vector<std::vector<TSiteChannelItem>> pages = {
      {},                                  // no channel at all (an error page, a changed site)
      {{"ЗЛТ", "../zlt"}, {"ВКТ", "a/b"}},  // only unusable codes
  };
  for (const auto& page : pages) {
    server.Serve("/cgi-bin/gpack.cgi", PackagePage(page));
    ASSERT_TRUE(Run(VD_MODE_INTERNET, VD_DAYS_WEEK));
    EXPECT_EQ(ReadDataFile("channel.chl"), before);
    EXPECT_EQ(std::count(events.begin(), events.end(), "reread"), 0);
  }
}

TEST_F(ZelvonaTest, AnErrorWhileReadingThePackagePageLeavesTheListAlone) {
  WriteCfg({"UpdateChannels=1"});
  const std::string before = ReadDataFile("channel.chl");
  // A caption on the page's first line has no line above it for its code: a list error
  // the converter does not handle, so the host reports the conversion as failed.
  server.Serve("/cgi-bin/gpack.cgi", WinToKoi(A("\">ЗЛТ<br>\n<input value=\"vkt\n\">ВКТ<br>\n")));

  EXPECT_FALSE(Run(VD_MODE_INTERNET, VD_DAYS_WEEK));
  EXPECT_EQ(ReadDataFile("channel.chl"), before);
  EXPECT_EQ(server.RequestCount(), 2u);
}

TEST_F(ZelvonaTest, SiteTextsArePercentEncodedInRequests) {
  std::string cfg = "[City]\r\nName=Москва\r\nPacket=7 8&q=1\r\n[Site]\r\nAddress=" + server.Url("/") + "\r\nListingPath=tv\r\n";
  WriteDataFile("Zelvona.cfg", A(cfg));
  server.Serve("/", StartPage("W/1+2&X=Y"));
  server.Serve("/cgi-bin/gpack.cgi", PackagePage({{"ЗЛТ", "a b&c/d?"}, {"ВКТ", "v#1"}}));

  ASSERT_TRUE(Run(VD_MODE_INTERNET, VD_DAYS_WEEK));
  const std::vector<std::string> targets = Targets();
  ASSERT_EQ(targets.size(), 3u);
  EXPECT_EQ(targets[1], "/cgi-bin/gpack.cgi?week=W%2F1%2B2%26X%3DY&pakets=7%208%26q%3D1");
  EXPECT_EQ(targets[2], "/tv/cgi-bin/itv.cgi?week=W%2F1%2B2%26X%3DY" + kAllDays + "&chanel=a%20b%26c%2Fd%3F&chanel=v%231");
}

TEST_F(ZelvonaTest, CancelEndsTheRunSilentlyAndOnlyThatRun) {
  const struct {
    const char* name;
    bool atStatus;        // pressed while the channels are set up, else during the listing download
    const char* channels;  // what the listing request then asks for
  } cases[] = {
      {"during the listing download", false, "&chanel=zlt&chanel=vkt"},
      {"while the channels are set up", true, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    conversionSide.log.clear();
    const std::size_t before = server.RequestCount();
    if (c.atStatus) {
      conversionSide.onStatus = [&](const std::string& text) {
        if (text == A("Установка каналов...")) module->Break();
      };
    } else {
      conversionSide.onDownload = [&](const std::string& url) {
        if (url.find("itv.cgi") != std::string::npos) module->Break();
      };
    }

    ASSERT_TRUE(Run(VD_MODE_INTERNET, VD_DAYS_WEEK));
    ASSERT_EQ(server.RequestCount(), before + 3);
    EXPECT_EQ(server.Requests().back().query, "week=42" + kAllDays + c.channels);
    EXPECT_TRUE(conversionSide.log.empty());
    EXPECT_FALSE(fs::exists(DataDir() / ("_" + DayKey(0))));

    // The next conversion of the same module starts afresh.
    conversionSide.onStatus = nullptr;
    conversionSide.onDownload = nullptr;
    ASSERT_TRUE(Run(VD_MODE_INTERNET, VD_DAYS_WEEK));
    EXPECT_EQ(Sections("vkt.vdg"), DaysFrom("1111111"));
    fs::remove_all(DataDir() / ("_" + DayKey(0)));
    conversionSide.writer.FTempDir.clear();
  }
}

TEST_F(ZelvonaTest, AHostWithoutAFunctionGetsItsCode) {
  ExpectMissingFunctionsReported(ZELVONA_MODULE, {
                                                     {{"ConvertMessage"}, nullptr},
                                                     {{"ConvertStatus"}, "1: Внутренняя ошибка!"},
                                                     {{"ConvertSuccessSteps"}, "6: Внутренняя ошибка!"},
                                                     {{"ConvertGetHTML", "ConvertIsChannel"}, "3: Внутренняя ошибка!"},
                                                     {{"ConvertReplaceTag"}, "10: Внутренняя ошибка!"},
                                                     {{"GetChannelsCount"}, "11: Внутренняя ошибка!"},
                                                 });
}

TEST_F(ZelvonaTest, AFailedDownloadEndsTheRun) {
  const struct {
    const char* path;
    std::size_t requests;
  } cases[] = {{"/", 1}, {"/cgi-bin/gpack.cgi", 2}, {"/tv/cgi-bin/itv.cgi", 3}};
  WriteCfg({"UpdateChannels=1"});
  server.Serve("/cgi-bin/gpack.cgi", PackagePage({{"ЗЛТ", "zlt2"}, {"ВКТ", "vkt2"}}));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    HttpTestServer site;
    site.Serve("/", StartPage("42"));
    site.Serve("/cgi-bin/gpack.cgi", PackagePage({{"ЗЛТ", "zlt2"}, {"ВКТ", "vkt2"}}));
    site.Serve("/tv/cgi-bin/itv.cgi", WinToKoi(ListingText(FullWeek({"ЗЛТ", "ВКТ"}))));
    HttpResponse missing;
    missing.status = 404;
    site.Serve(c.path, missing);
    WriteDataFile("Zelvona.cfg", A("[City]\r\nName=Москва\r\nPacket=7\r\nUpdateChannels=1\r\n[Site]\r\nAddress=" +
                                   site.Url("/") + "\r\nListingPath=tv\r\n"));
    conversionSide.log.clear();

    ASSERT_TRUE(Run(VD_MODE_INTERNET, VD_DAYS_WEEK));
    EXPECT_EQ(site.RequestCount(), c.requests);
    EXPECT_EQ(conversionSide.log, (std::vector<std::pair<int, std::string>>{{1, A("Загрузка из интернет!")}}));
    EXPECT_FALSE(fs::exists(DataDir() / ("_" + DayKey(0))));
  }
  // The list rewritten before the listing page failed stays.
  EXPECT_NE(ReadDataFile("channel.chl").find("zlt2"), std::string::npos);
}

TEST_F(ZelvonaTest, ReadsSavedPagesTextsAndTheClipboardWithoutRecoding) {
  // A saved page holds the heading and its programmes on one line; saved as text or copied,
  // a few lines of the page's layout lie between the heading and the first programme.
  std::vector<TDayBlock> blocks = FullWeek({"ЗЛТ", "ВКТ"});
  auto text = [&](int between) {
    std::string out = A("Программа передач\r\n");
    for (const TDayBlock& b : blocks) {
      out += A(Heading(b.day, b.channel)) + "\r\n";
      for (int i = 0; i < between; ++i) out += i % 2 == 0 ? "--------\r\n" : A("Время   Передача\r\n");
      for (const std::string& line : b.lines) out += A(line) + "\r\n";
      out += "\r\n";
    }
    return out;
  };
  const struct {
    const char* name;
    int mode;
    int days;
    std::string data;
  } cases[] = {
      {"web page", VD_MODE_LOCAL_FILE, VD_DAYS_WEEK, ListingText(blocks)},
      {"text file", VD_MODE_LOCAL_FILE, VD_DAYS_WEEK | VD_DAYS_PLAIN_TEXT, text(3)},
      {"clipboard", VD_MODE_CLIPBOARD, VD_DAYS_WEEK, text(5)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    conversionSide.log.clear();
    conversionSide.writer.FTempDir.clear();

    ASSERT_TRUE(Run(c.mode, c.days, c.data));
    EXPECT_TRUE(conversionSide.Rows(VD_MSG_ERROR).empty());
    for (int d = 0; d < 7; ++d) {
      EXPECT_EQ(Section("zlt.vdg", d), ExpectedDay("ЗЛТ", d)) << d;
      EXPECT_EQ(Section("vkt.vdg", d), ExpectedDay("ВКТ", d)) << d;
    }
    fs::remove_all(DataDir() / ("_" + DayKey(0)));
  }
  EXPECT_EQ(server.RequestCount(), 0u);
}

TEST_F(ZelvonaTest, RefusesASourceItDoesNotOffer) { ExpectSourceRefused(VD_MODE_NONE); }

}  // namespace
