// The Dorvant module loaded for real and run through the program's host functions against a
// local site that serves one KOI8-R page per date: 67 lines of heading and navigation, then
// each channel's line, one line more and its programmes; lines are broken by <BR>.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "ConverterSite.h"
#include "DateTime.h"
#include "vidorra_module.hpp"

namespace fs = std::filesystem;

namespace {

std::vector<std::string> DorvantExpected(int number, int day) {
  return {A("06:00=Утро, выпуск " + std::to_string(number * 10 + day)), A("07:30=Фильм")};
}

// A channel's part of a page (UTF-8 lines): its heading, a line that would read as a
// programme if it were taken for one, the programmes, an empty line.
std::vector<std::string> Block(const std::string& heading, int number, int day) {
  return {heading, "05:55 Заставка", "06:00 Утро, выпуск " + std::to_string(number * 10 + day), "07:30 Фильм", ""};
}

// The site's heading and navigation: 67 lines, one of which begins with a channel's name and
// is followed by what looks like its programmes.
std::vector<std::string> Prefix() {
  std::vector<std::string> lines;
  for (int i = 0; i < 67; ++i)
    lines.push_back("<a href=\"/r" + std::to_string(i) + "\">Раздел " + std::to_string(i) + "</a>");
  lines[20] = "ЗЛТ и ВКТ: лучшее за неделю";
  lines[21] = "Смотрите";
  lines[22] = "09:00 Реклама";
  return lines;
}

// The page as the site serves it: the lines joined by <BR> (the source's own line breaks
// mean nothing), in KOI8-R.
std::string Page(const std::vector<std::string>& lines) {
  std::string page;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) page += i % 3 == 0 ? "<BR>\n" : "<br>";
    page += lines[i];
  }
  return WinToKoi(A(page));
}

std::string DayPage(int day) {
  std::vector<std::string> lines = Prefix();
  for (const std::string& l : Block("&nbsp;ЗЛТ (Москва)", 1, day)) lines.push_back(l);
  for (const std::string& l : Block("<b>Вкт</b>", 2, day)) lines.push_back(l);
  lines.push_back("<i>Редакция не отвечает за изменения в программе</i>");
  return Page(lines);
}

class DorvantTest : public ConverterSiteTest {
 protected:
  void SetUp() override {
    ConverterSiteTest::SetUp();
    // The address without its closing "/", which the converter adds.
    WriteDataFile("Dorvant.cfg", "[Site]\r\nAddress=" + server.Url("") + "\r\n");
    ServeDayPages();
    Load(DORVANT_MODULE);
  }

  // One page per date; in the week of 8 January the programmes tell the weekday apart.
  void ServeDayPages() {
    server.Route("/tv/", [](const HttpRequest& r) {
      HttpResponse answer;
      const std::size_t d = r.query.find("&d=");
      answer.body = DayPage(d == std::string::npos ? 0 : (std::stoi(r.query.substr(d + 3)) + 6) % 7);
      return answer;
    });
  }
  void ShowWeek(int year, int month, int day) {
    for (int d = 0; d < 7; ++d) hostSide.week[static_cast<std::size_t>(d)] = plat::EncodeDate(year, month, day) + d;
    LoadChannels();
  }
};

TEST_F(DorvantTest, DescribesItselfAndOffersTheInternetOnly) {
  ExpectDescription(DORVANT_MODULE,
                    {"Dorvant Convertor", "Dorvant газета \"Телепрограмма\"",
                     "Конвертор данных Dorvant газеты \"Телепрограммы\" (" + server.Url("/") + ")", "1.0",
                     "Dorvant.rtf", "Конвертор данных Dorvant газеты \"Телепрограммы\" (http://dorvant.example.org/)",
                     {1}});
}

TEST_F(DorvantTest, LoadsTheWholeWeekPageByPage) {
  ASSERT_TRUE(Run(VD_MODE_INTERNET, VD_DAYS_WEEK));

  std::vector<std::string> pages;
  for (int d = 8; d <= 14; ++d) pages.push_back("/tv/?y=2001&m=1&d=" + std::to_string(d));
  EXPECT_EQ(Targets(), pages);
  EXPECT_EQ(conversionSide.steps, std::vector<int>{14});
  EXPECT_EQ(Rows(), (TLog{{4, A(kDayNames[0])},
                          {4, A(kDayNames[1])},
                          {4, A(kDayNames[2])},
                          {4, A(kDayNames[3])},
                          {4, A(kDayNames[4])},
                          {4, A(kDayNames[5])},
                          {4, A(kDayNames[6])}}));
  EXPECT_NE(std::find(conversionSide.statuses.begin(), conversionSide.statuses.end(), A("Перекодировка...")),
            conversionSide.statuses.end());
  for (int d = 0; d < 7; ++d) {
    EXPECT_EQ(Section("zlt.vdg", d), DorvantExpected(1, d)) << d;
    EXPECT_EQ(Section("vkt.vdg", d), DorvantExpected(2, d)) << d;
  }
}

TEST_F(DorvantTest, AsksForTheDateWithoutLeadingZeros) {
  const struct {
    int year, month, day;  // the Monday shown
    int days;
    std::vector<std::string> targets;
  } cases[] = {
      {2001, 1, 1, 0x08, {"/tv/?y=2001&m=1&d=4"}},  // Thursday 4 January 2001
      {2001, 2, 26, 0x0C, {"/tv/?y=2001&m=2&d=28", "/tv/?y=2001&m=3&d=1"}},
      {2001, 12, 31, 0x03, {"/tv/?y=2001&m=12&d=31", "/tv/?y=2002&m=1&d=1"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.targets.front());
    ShowWeek(c.year, c.month, c.day);
    Reset();
    const std::size_t before = server.RequestCount();
    ASSERT_TRUE(Run(VD_MODE_INTERNET, c.days));
    EXPECT_EQ(Targets(before), c.targets);
    EXPECT_EQ(conversionSide.steps, std::vector<int>{static_cast<int>(c.targets.size()) * 2});
    EXPECT_EQ(Sections("zlt.vdg").size(), c.targets.size());
  }
}

TEST_F(DorvantTest, TheFirst67LinesAreDroppedOnlyFromAPageThatHasThem) {
  const auto page = [](int filler) {
    std::vector<std::string> lines(static_cast<std::size_t>(filler), "Раздел");
    for (const std::string& l : Block("ЗЛТ", 1, 0)) lines.push_back(l);
    lines.push_back("Конец");
    return Page(lines);
  };
  const struct {
    int filler;
    bool found;
  } cases[] = {{61, false}, {60, true}};  // 67 lines in all: emptied; 66: searched whole
  for (const auto& c : cases) {
    SCOPED_TRACE(c.filler + 6);
    Reset();
    server.Serve("/tv/", page(c.filler));
    ASSERT_TRUE(Run(VD_MODE_INTERNET, 0x01));
    EXPECT_EQ(Section("zlt.vdg", 0), c.found ? DorvantExpected(1, 0) : std::vector<std::string>{});
    EXPECT_EQ(conversionSide.Rows(VD_MSG_ERROR).front() == A("Канал \"ЗЛТ\" не найден!"), !c.found);
  }
}

TEST_F(DorvantTest, AHeadingMustBeginWithTheChannelsName) {
  std::vector<std::string> lines = Prefix();
  // Names ЗЛТ, but does not begin with it.
  for (const std::string& l : Block("Программа ЗЛТ", 3, 0)) lines.push_back(l);
  for (const std::string& l : Block("ЗЛТ (Москва)", 1, 0)) lines.push_back(l);
  // Begins with ВКТ's synonym: enough for the host's channel test, not for this site.
  for (const std::string& l : Block("Вершина (Москва)", 2, 0)) lines.push_back(l);
  server.Serve("/tv/", Page(lines));

  ASSERT_TRUE(Run(VD_MODE_INTERNET, 0x01));
  EXPECT_EQ(Section("zlt.vdg", 0), DorvantExpected(1, 0));
  EXPECT_EQ(Sections("vkt.vdg"), std::vector<std::string>{});
  EXPECT_EQ(conversionSide.Rows(VD_MSG_ERROR), std::vector<std::string>{A("Канал \"ВКТ\" не найден!")});
}

TEST_F(DorvantTest, RefusesTheFileAndTheClipboard) {
  for (int mode : {VD_MODE_LOCAL_FILE, VD_MODE_CLIPBOARD, VD_MODE_NONE}) ExpectSourceRefused(mode);
}

TEST_F(DorvantTest, AFailedDayPageIsReportedAndTheOtherDaysGoOn) {
  server.Route("/tv/", [](const HttpRequest& r) {
    HttpResponse answer;
    if (r.query.find("&d=9") != std::string::npos)
      answer.status = 404;
    else
      answer.body = DayPage(0);
    return answer;
  });
  ASSERT_TRUE(Run(VD_MODE_INTERNET, 0x07));
  EXPECT_EQ(Rows(), (TLog{{VD_MSG_PLAIN, A("Понедельник")},
                          {VD_MSG_ERROR, A("Загрузка данных на \"Вторник\"")},
                          {VD_MSG_PLAIN, A("Среда")}}));
  EXPECT_EQ(Sections("vkt.vdg"), DaysFrom("1010000"));
}

TEST_F(DorvantTest, CancelStopsTheRunAtTheNextDay) {
  // Pressed while Wednesday's page downloads: the download fails, Thursday ends the run.
  server.Route("/tv/", [](const HttpRequest& r) {
    HttpResponse answer;
    if (r.query.find("&d=10") != std::string::npos)
      answer.status = 503;
    else
      answer.body = DayPage(0);
    return answer;
  });
  conversionSide.onDownload = [&](const std::string& url) {
    if (url.find("&d=10") != std::string::npos) module->Break();
  };
  ASSERT_TRUE(Run(VD_MODE_INTERNET, VD_DAYS_WEEK));
  EXPECT_EQ(Rows(), (TLog{{VD_MSG_PLAIN, A("Понедельник")},
                          {VD_MSG_PLAIN, A("Вторник")},
                          {VD_MSG_ERROR, A("Загрузка данных на \"Среда\"")},
                          {VD_MSG_WARNING, A("Загрузка прервана пользователем!")}}));
  EXPECT_EQ(server.RequestCount(), 3u);

  Reset();
  ServeDayPages();
  conversionSide.onDownload = nullptr;
  ASSERT_TRUE(Run(VD_MODE_INTERNET, VD_DAYS_WEEK));
  EXPECT_EQ(Sections("zlt.vdg"), DaysFrom("1111111"));
}

TEST_F(DorvantTest, AHostWithoutAFunctionGetsItsCode) {
  ExpectMissingFunctionsReported(DORVANT_MODULE, {
                                                     {{"ConvertMessage"}, nullptr},
                                                     {{"ConvertStdDeleteTags"}, "4: Внутренняя ошибка!"},
                                                     {{"GetWeekDayMonthYear"}, "8: Внутренняя ошибка!"},
                                                     {{"ConvertKOI2WIN"}, "9: Внутренняя ошибка!"},
                                                     {{"GetChannelsCount"}, "10: Внутренняя ошибка!"},
                                                 });
}

}  // namespace
