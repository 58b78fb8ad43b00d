// The Tesmira module loaded for real and run through the program's host functions against a
// local site that serves one page per weekday with every channel: the page's lines are
// broken by <BR>, and a channel's programmes follow the line that names it.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "ConverterSite.h"
#include "vidorra_module.hpp"

namespace fs = std::filesystem;

namespace {

struct TChannelDay {
  int number;           // 1 for ЗЛТ, 2 for ВКТ: tells the programmes apart
  std::string channel;  // the name the page shows (UTF-8)
};

const std::vector<TChannelDay> kBoth = {{1, "ЗЛТ"}, {2, "ВКТ"}};

std::vector<std::string> Programmes(int number, int day) {
  return {"06:00 Утро, выпуск " + std::to_string(number * 10 + day), "07:30 Фильм"};
}

std::vector<std::string> TesmiraExpected(int number, int day) {
  return {A("06:00=Утро, выпуск " + std::to_string(number * 10 + day)), A("07:30=Фильм")};
}

// A day page as the site serves it (Windows-1251): the day's name, then per channel its
// name, its programmes and an empty line, every line ended by <BR>; the source's own line
// breaks mean nothing.
std::string DayPage(int day, const std::vector<TChannelDay>& channels = kBoth) {
  std::string page = "<html><body><h2>" + std::string(kDayNames[day]) + "</h2><BR>\n";
  for (const TChannelDay& c : channels) {
    page += "<b>" + c.channel + "</b><BR>\n";
    for (const std::string& line : Programmes(c.number, day)) page += "<font size=2>" + line + "</font><BR>\n";
    page += "<BR>\n";
  }
  page += "<hr><small>Перепечатка запрещена</small></body></html>\n";
  return A(page);
}

// The same day as text: the first line as given, then the channels' blocks.
std::string DayText(const std::string& firstLine, int day) {
  std::string text = firstLine + "\r\n";
  for (const TChannelDay& c : kBoth) {
    text += c.channel + "\r\n";
    for (const std::string& line : Programmes(c.number, day)) text += line + "\r\n";
    text += "\r\n";
  }
  return A(text);
}

class TesmiraTest : public ConverterSiteTest {
 protected:
  void SetUp() override {
    ConverterSiteTest::SetUp();
    WriteDataFile("Tesmira.cfg", "[Site]\r\nAddress=" + server.Url("/") + "\r\n");
    for (int d = 0; d < 7; ++d) server.Serve(PagePath(d), DayPage(d));
    Load(TESMIRA_MODULE);
  }

  static std::string PagePath(int day) { return "/" + std::to_string(day + 1) + "/prtv10.shtml"; }

  // The log without the success steps, which count without a row.
};

TEST_F(TesmiraTest, DescribesItselfAndOffersEverySource) {
  ExpectDescription(TESMIRA_MODULE,
                    {"Tesmira Convertor", "Тесмирские вести",
                     "Конвертор данных газеты \"Тесмирские вести\" (" + server.Url("/") + ")", "1.3", "Tesmira.rtf",
                     "Конвертор данных газеты \"Тесмирские вести\" (http://tesmira.example.org/)", {1, 2, 3}});
}

TEST_F(TesmiraTest, DownloadsThePageOfEachTickedDay) {
  const struct {
    int days;
    int steps;
    const char* mask;
  } cases[] = {
      {VD_DAYS_WEEK, 14, "1111111"},
      {0x15, 6, "1010100"},  // three days: three pages, 3 * N steps
      {0x00, 0, "1111111"},  // no day ticked: every page, no percentage
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.days);
    Reset();
    const std::size_t before = server.RequestCount();
    ASSERT_TRUE(Run(VD_MODE_INTERNET, c.days));

    std::vector<std::string> pages;
    for (int d = 0; d < 7; ++d)
      if (c.mask[d] == '1') pages.push_back(PagePath(d));
    EXPECT_EQ(Targets(before), pages);
    EXPECT_EQ(conversionSide.steps, std::vector<int>{c.steps});
    EXPECT_TRUE(conversionSide.Rows(VD_MSG_ERROR).empty());
    EXPECT_EQ(conversionSide.Rows(VD_MSG_PLAIN), DayRows(c.mask));
    ExpectDaysWritten(c.mask, TesmiraExpected);
  }
}

TEST_F(TesmiraTest, ACopiedDayGoesToTheDayItsFirstLineNames) {
  const struct {
    const char* firstLine;
    int days;
    int writtenTo;  // the window's current day is Saturday
    TLog rows;
  } cases[] = {
      {"Среда", VD_DAYS_WEEK, 2, {{VD_MSG_HINT, A("Данные на \"Среда\"")}}},
      {"  Среда ", 0x00, 2, {{VD_MSG_HINT, A("Данные на \"Среда\"")}}},
      {"Среда", 0x10, 5, {}},  // Friday ticked alone: the day is not looked for
      {"среда", VD_DAYS_WEEK, 5, {{VD_MSG_WARNING, A("День недели не определен!")}}},
      {"Среда, 10 января", VD_DAYS_WEEK, 5, {{VD_MSG_WARNING, A("День недели не определен!")}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.firstLine + std::string(" ") + std::to_string(c.days));
    Reset();
    conversionSide.writer.SetWeekDay(5);
    ASSERT_TRUE(Run(VD_MODE_CLIPBOARD, c.days, DayText(c.firstLine, 2)));
    EXPECT_EQ(Rows(), c.rows);
    EXPECT_EQ(conversionSide.steps, std::vector<int>{2});
    EXPECT_EQ(Sections("zlt.vdg"), std::vector<std::string>{DayKey(c.writtenTo)});
    EXPECT_EQ(Section("zlt.vdg", c.writtenTo), TesmiraExpected(1, 2));
    EXPECT_EQ(Section("vkt.vdg", c.writtenTo), TesmiraExpected(2, 2));
  }
  EXPECT_EQ(server.RequestCount(), 0u);
}

TEST_F(TesmiraTest, ASavedPageLosesItsTagsAndASavedTextDoesNot) {
  // A saved page: its day is told after the tags are gone.
  ASSERT_TRUE(Run(VD_MODE_LOCAL_FILE, VD_DAYS_WEEK, DayPage(3)));
  EXPECT_EQ(Rows(), (TLog{{VD_MSG_HINT, A("Данные на \"Четверг\"")}}));
  EXPECT_EQ(Section("zlt.vdg", 3), TesmiraExpected(1, 3));
  EXPECT_EQ(Section("vkt.vdg", 3), TesmiraExpected(2, 3));

  // A text file keeps its line breaks (removing tags would join it into one line).
  Reset();
  ASSERT_TRUE(Run(VD_MODE_LOCAL_FILE, VD_DAYS_WEEK | VD_DAYS_PLAIN_TEXT, DayText("Пятница", 4)));
  EXPECT_EQ(Rows(), (TLog{{VD_MSG_HINT, A("Данные на \"Пятница\"")}}));
  EXPECT_EQ(Section("zlt.vdg", 4), TesmiraExpected(1, 4));
  EXPECT_EQ(Section("vkt.vdg", 4), TesmiraExpected(2, 4));
  EXPECT_EQ(server.RequestCount(), 0u);
}

TEST_F(TesmiraTest, AChannelMissingFromADayIsReportedAndTheDayStillLogged) {
  server.Serve(PagePath(1), DayPage(1, {{1, "ЗЛТ"}}));
  server.Serve(PagePath(2), DayPage(2, {{1, "ЗЛТ"}, {2, "Вершина"}}));  // the synonym names ВКТ

  ASSERT_TRUE(Run(VD_MODE_INTERNET, VD_DAYS_WEEK));
  EXPECT_EQ(conversionSide.Rows(VD_MSG_ERROR), std::vector<std::string>{A("Канал \"ВКТ\" не найден!")});
  EXPECT_EQ(conversionSide.Rows(VD_MSG_PLAIN), DayRows("1111111"));
  EXPECT_EQ(Sections("vkt.vdg"), DaysFrom("1011111"));
  EXPECT_EQ(Section("vkt.vdg", 2), TesmiraExpected(2, 2));
}

TEST_F(TesmiraTest, AFailedDayPageIsReportedAndTheOtherDaysGoOn) {
  HttpResponse missing;
  missing.status = 404;
  server.Serve(PagePath(1), missing);

  ASSERT_TRUE(Run(VD_MODE_INTERNET, 0x07));
  EXPECT_EQ(Rows(), (TLog{{VD_MSG_PLAIN, A("Понедельник")},
                          {VD_MSG_ERROR, A("Загрузка данных на \"Вторник\"")},
                          {VD_MSG_PLAIN, A("Среда")}}));
  EXPECT_EQ(Sections("zlt.vdg"), DaysFrom("1010000"));
  EXPECT_EQ(server.RequestCount(), 3u);
}

TEST_F(TesmiraTest, CancelStopsTheRunAtTheNextDay) {
  // Pressed while Tuesday's page downloads: the download fails, and Wednesday ends the run.
  HttpResponse stopped;
  stopped.status = 503;
  server.Serve(PagePath(1), stopped);
  conversionSide.onDownload = [&](const std::string& url) {
    if (url.find("/2/") != std::string::npos) module->Break();
  };
  ASSERT_TRUE(Run(VD_MODE_INTERNET, VD_DAYS_WEEK));
  EXPECT_EQ(Rows(), (TLog{{VD_MSG_PLAIN, A("Понедельник")},
                          {VD_MSG_ERROR, A("Загрузка данных на \"Вторник\"")},
                          {VD_MSG_WARNING, A("Загрузка прервана пользователем!")}}));
  EXPECT_EQ(server.RequestCount(), 2u);
  EXPECT_EQ(Sections("zlt.vdg"), DaysFrom("1000000"));

  // Pressed while the last day's page downloads: its channels are skipped, nothing follows.
  Reset();
  server.Serve(PagePath(1), DayPage(1));
  conversionSide.onDownload = [&](const std::string& url) {
    if (url.find("/7/") != std::string::npos) module->Break();
  };
  ASSERT_TRUE(Run(VD_MODE_INTERNET, VD_DAYS_WEEK));
  EXPECT_TRUE(conversionSide.Rows(VD_MSG_ERROR).empty());
  EXPECT_TRUE(conversionSide.Rows(VD_MSG_WARNING).empty());
  EXPECT_EQ(conversionSide.Rows(VD_MSG_PLAIN), DayRows("1111111"));
  EXPECT_EQ(Sections("zlt.vdg"), DaysFrom("1111110"));

  // The next conversion of the same module is a complete one.
  Reset();
  conversionSide.onDownload = nullptr;
  ASSERT_TRUE(Run(VD_MODE_INTERNET, VD_DAYS_WEEK));
  EXPECT_EQ(Sections("zlt.vdg"), DaysFrom("1111111"));
  EXPECT_EQ(Sections("vkt.vdg"), DaysFrom("1111111"));
}

TEST_F(TesmiraTest, AHostWithoutAFunctionGetsItsCode) {
  ExpectMissingFunctionsReported(TESMIRA_MODULE, {
                                                     {{"ConvertMessage"}, nullptr},
                                                     {{"ConvertStdDeleteTags"}, "4: Внутренняя ошибка!"},
                                                     {{"ConvertSuccessSteps"}, "6: Внутренняя ошибка!"},
                                                     {{"ConvertGetHTML"}, "7: Внутренняя ошибка!"},
                                                     {{"GetChannelsCount"}, "8: Внутренняя ошибка!"},
                                                 });
}

TEST_F(TesmiraTest, AnEmptyCopyFailsOnlyWhenItsDayIsLookedFor) {
  // With the whole week ticked the first line is read, and there is none: the conversion
  // fails and the window reports its converter error.
  EXPECT_FALSE(Run(VD_MODE_CLIPBOARD, VD_DAYS_WEEK));
  EXPECT_FALSE(fs::exists(DataDir() / ("_" + DayKey(0))));

  Reset();
  ASSERT_TRUE(Run(VD_MODE_CLIPBOARD, 0x10));
  EXPECT_EQ(conversionSide.Rows(VD_MSG_ERROR),
            (std::vector<std::string>{A("Канал \"ЗЛТ\" не найден!"), A("Канал \"ВКТ\" не найден!")}));
}

TEST_F(TesmiraTest, WithoutChannelsThePagesAreFetchedAndNothingIsExpected) {
  WriteDataFile("channel.chl", ";Channels List\r\n");
  LoadChannels();
  ASSERT_TRUE(Run(VD_MODE_INTERNET, 0x15));
  EXPECT_EQ(conversionSide.steps, std::vector<int>{0});
  EXPECT_EQ(server.RequestCount(), 3u);
  EXPECT_EQ(Rows(), (TLog{{VD_MSG_PLAIN, A("Понедельник")}, {VD_MSG_PLAIN, A("Среда")}, {VD_MSG_PLAIN, A("Пятница")}}));
}

}  // namespace
