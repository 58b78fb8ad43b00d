// The Renka module loaded for real and run through the program's host functions against a
// local site that shows one day of all channels as an HTML table, one page per weekday,
// followed by the portal's fixed end of page (41 table rows).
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

using TRows = std::vector<std::vector<std::string>>;  // table rows of cells (UTF-8)

std::vector<std::string> RenkaExpected(int number, int day) {
  return {A("06:00=Утро, выпуск " + std::to_string(number * 10 + day)), A("07:30=7 дней")};
}

// A channel's rows: its name, its programmes (time and title in cells of their own; a
// title that begins with a digit needs the blank between the cells), and an empty row.
TRows ChannelRows(const std::string& name, int number, int day, bool emptyRow = true) {
  TRows rows = {
      {"<b>" + name + "</b>"}, {"06:00", "Утро, выпуск " + std::to_string(number * 10 + day)}, {"07:30", "7 дней"}};
  if (emptyRow) rows.push_back({"&nbsp;"});
  return rows;
}

// The portal's end of page: 40 table rows, and what follows the table (no text, but a line
// of its own once the rows are lines): 41 lines. Its first row reads as a programme, and
// then it names ВКТ and shows what would read as ВКТ's programme: a page end left in place,
// whole or in part, adds programmes.
TRows PageEnd() {
  TRows rows(40, std::vector<std::string>{"Реклама на портале"});
  rows[0] = {"09:00", "Реклама на портале"};
  rows[1] = {"ВКТ — партнёр портала"};
  rows[2] = {"09:30", "Розыгрыш призов"};
  return rows;
}

// The page as the site serves it: every cell and row on a line of its own in the source,
// without blanks between them.
std::string TablePage(const TRows& rows) {
  std::string page = "<html>\n<head><title>Городской портал</title></head>\n<body>\n<table border=1>\n";
  for (const std::vector<std::string>& row : rows) {
    page += "<TR>\n";
    for (const std::string& cell : row) page += "<td>" + cell + "</TD>\n";
    page += "</tr>\n";
  }
  page += "</table>\n</body>\n</html>\n";
  return A(page);
}

TRows DayTable(int day) {
  TRows rows = {{"Программа на день"}};
  for (const auto& r : ChannelRows("ЗЛТ", 1, day)) rows.push_back(r);
  for (const auto& r : ChannelRows("ВКТ", 2, day)) rows.push_back(r);
  for (const auto& r : PageEnd()) rows.push_back(r);
  return rows;
}

// The page as text: a heading line, ЗЛТ's programmes without an empty line after them,
// then `end` lines of the page's end, of which the 65th from the end reads as a programme,
// the 30th names ВКТ and the 29th reads as ВКТ's programme.
std::string PlainText(int end) {
  std::string text = "Программа на день\r\nЗЛТ\r\n06:00 Утро, выпуск 10\r\n07:30 7 дней\r\n";
  for (int i = end; i > 0; --i) {
    if (i == 65)
      text += "09:00 Реклама на портале\r\n";
    else if (i == 30)
      text += "ВКТ — партнёр портала\r\n";
    else if (i == 29)
      text += "09:00 Розыгрыш призов\r\n";
    else
      text += "Реклама на портале\r\n";
  }
  return A(text);
}

class RenkaTest : public ConverterSiteTest {
 protected:
  void SetUp() override {
    ConverterSiteTest::SetUp();
    WriteDataFile("Renka.cfg", "[Site]\r\nAddress=" + server.Url("/") + "\r\n");
    for (int d = 0; d < 7; ++d) server.Serve(PagePath(d), TablePage(DayTable(d)));
    Load(RENKA_MODULE);
  }

  static std::string PagePath(int day) { return "/resource/tv/d" + std::to_string(day + 1); }
};

const std::vector<std::string> kBothMissing = {A("Канал \"ЗЛТ\" не найден!"), A("Канал \"ВКТ\" не найден!")};

TEST_F(RenkaTest, DescribesItselfAndOffersEverySource) {
  ExpectDescription(RENKA_MODULE, {"Renka Convertor", "ТВ программа на Renka",
                                   "Конвертор данных с сайта \"" + server.Url("/") + "\"", "1.0", "Renka.rtf",
                                   "Конвертор данных с сайта \"http://renka.example.org/\"", {1, 2, 3}});
}

TEST_F(RenkaTest, TableRowsBecomeProgrammesForEachTickedDay) {
  const struct {
    int days;
    int steps;
    const char* mask;
  } cases[] = {
      {VD_DAYS_WEEK, 14, "1111111"},
      {0x22, 4, "0100010"},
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
    EXPECT_EQ(Rows(), [&] {
      TLog rows;
      for (const std::string& day : DayRows(c.mask)) rows.emplace_back(VD_MSG_PLAIN, day);
      return rows;
    }());
    EXPECT_NE(std::find(conversionSide.statuses.begin(), conversionSide.statuses.end(), A("Удаление тегов...")),
              conversionSide.statuses.end());
    ExpectDaysWritten(c.mask, RenkaExpected);
  }
}

TEST_F(RenkaTest, ThePageEndIsCutBeforeChannelsAreSearched) {
  // ВКТ is missing from Monday's page; its name in the page end must not stand in for it.
  // No empty row ends ЗЛТ's programmes: the page end alone does.
  TRows rows = {{"Программа на день"}};
  for (const auto& r : ChannelRows("ЗЛТ", 1, 0, false)) rows.push_back(r);
  for (const auto& r : PageEnd()) rows.push_back(r);
  server.Serve(PagePath(0), TablePage(rows));

  ASSERT_TRUE(Run(VD_MODE_INTERNET, 0x01));
  EXPECT_EQ(conversionSide.Rows(VD_MSG_ERROR), std::vector<std::string>{A("Канал \"ВКТ\" не найден!")});
  EXPECT_EQ(Section("zlt.vdg", 0), RenkaExpected(1, 0));
  EXPECT_EQ(Sections("vkt.vdg"), std::vector<std::string>{});
}

TEST_F(RenkaTest, APageNoLongerThanItsEnd) {
  // Exactly the page end: nothing is left to search.
  server.Serve(PagePath(0), TablePage(PageEnd()));
  ASSERT_TRUE(Run(VD_MODE_INTERNET, 0x01));
  EXPECT_EQ(conversionSide.Rows(VD_MSG_ERROR), kBothMissing);
  EXPECT_EQ(conversionSide.Rows(VD_MSG_PLAIN), DayRows("1000000"));

  // Shorter: the removal runs out of lines and the conversion fails, taking the later days
  // with it.
  Reset();
  server.Serve(PagePath(0), TablePage(TRows(10, std::vector<std::string>{"Реклама"})));
  EXPECT_FALSE(Run(VD_MODE_INTERNET, 0x03));
  EXPECT_TRUE(conversionSide.log.empty());
  EXPECT_EQ(Targets().back(), PagePath(0));
}

TEST_F(RenkaTest, FilesAndCopiesGoToTheCurrentDay) {
  const struct {
    const char* name;
    int mode;
    int days;
    std::string data;
    TLog errors;
  } cases[] = {
      // A saved page: rows to lines, its 41-row end cut.
      {"web page", VD_MODE_LOCAL_FILE, VD_DAYS_WEEK, TablePage(DayTable(0)), {}},
      // A text: 65 lines cut, which takes ВКТ in the 30th line from the end with them.
      {"text file",
       VD_MODE_LOCAL_FILE,
       VD_DAYS_WEEK | VD_DAYS_PLAIN_TEXT,
       PlainText(65),
       {{VD_MSG_ERROR, A("Канал \"ВКТ\" не найден!")}}},
      // 100 lines copied: 35 kept.
      {"clipboard", VD_MODE_CLIPBOARD, 0x01, PlainText(100 - 4), {{VD_MSG_ERROR, A("Канал \"ВКТ\" не найден!")}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Reset();
    conversionSide.writer.SetWeekDay(3);  // the day shown when the window opened
    ASSERT_TRUE(Run(c.mode, c.days, c.data));
    EXPECT_EQ(Rows(), c.errors);
    EXPECT_EQ(conversionSide.steps, std::vector<int>{2});
    EXPECT_EQ(Sections("zlt.vdg"), std::vector<std::string>{DayKey(3)});
    EXPECT_EQ(Section("zlt.vdg", 3), RenkaExpected(1, 0));
  }
  EXPECT_EQ(server.RequestCount(), 0u);
}

TEST_F(RenkaTest, TextsAreNotFlattenedAndShortOnesFail) {
  // A saved page given as text keeps its source lines: no row becomes a programme line.
  ASSERT_TRUE(Run(VD_MODE_LOCAL_FILE, VD_DAYS_WEEK | VD_DAYS_PLAIN_TEXT, TablePage(DayTable(0))));
  EXPECT_EQ(conversionSide.Rows(VD_MSG_ERROR), kBothMissing);

  // Fewer lines than the end to cut: the conversion fails; an empty text is left alone.
  Reset();
  EXPECT_FALSE(Run(VD_MODE_CLIPBOARD, VD_DAYS_WEEK, PlainText(40)));
  Reset();
  ASSERT_TRUE(Run(VD_MODE_CLIPBOARD, VD_DAYS_WEEK));
  EXPECT_EQ(conversionSide.Rows(VD_MSG_ERROR), kBothMissing);
}

TEST_F(RenkaTest, AFailedDayPageIsReportedAndTheOtherDaysGoOn) {
  HttpResponse missing;
  missing.status = 404;
  server.Serve(PagePath(4), missing);
  ASSERT_TRUE(Run(VD_MODE_INTERNET, 0x70));
  EXPECT_EQ(Rows(), (TLog{{VD_MSG_ERROR, A("Загрузка данных на \"Пятница\"")},
                          {VD_MSG_PLAIN, A("Суббота")},
                          {VD_MSG_PLAIN, A("Воскресенье")}}));
  EXPECT_EQ(Sections("zlt.vdg"), DaysFrom("0000011"));
}

TEST_F(RenkaTest, CancelStopsTheRunAtTheNextDay) {
  HttpResponse stopped;
  stopped.status = 503;
  server.Serve(PagePath(0), stopped);
  conversionSide.onDownload = [&](const std::string& url) {
    if (url.find("/d1") != std::string::npos) module->Break();
  };
  ASSERT_TRUE(Run(VD_MODE_INTERNET, VD_DAYS_WEEK));
  EXPECT_EQ(Rows(), (TLog{{VD_MSG_ERROR, A("Загрузка данных на \"Понедельник\"")},
                          {VD_MSG_WARNING, A("Загрузка прервана пользователем!")}}));
  EXPECT_EQ(server.RequestCount(), 1u);
  EXPECT_FALSE(fs::exists(DataDir() / ("_" + DayKey(0))));

  Reset();
  server.Serve(PagePath(0), TablePage(DayTable(0)));
  conversionSide.onDownload = nullptr;
  ASSERT_TRUE(Run(VD_MODE_INTERNET, VD_DAYS_WEEK));
  EXPECT_EQ(Sections("zlt.vdg"), DaysFrom("1111111"));
}

TEST_F(RenkaTest, AHostWithoutAFunctionGetsItsCode) {
  ExpectMissingFunctionsReported(RENKA_MODULE, {
                                                   {{"ConvertMessage"}, nullptr},
                                                   {{"ConvertIsChannel"}, "3: Внутренняя ошибка!"},
                                                   {{"ConvertWeekDay"}, "5: Внутренняя ошибка!"},
                                                   {{"ConvertReplaceTag"}, "8: Внутренняя ошибка!"},
                                                   {{"ConvertDeleteTags"}, "9: Внутренняя ошибка!"},
                                                   {{"GetChannelsCount"}, "10: Внутренняя ошибка!"},
                                               });

  // Not one this converter uses: the run is a complete one.
  Load(RENKA_MODULE);
  module->Remove("ConvertStdDeleteTags");
  Reset();
  const std::size_t before = server.RequestCount();
  EXPECT_TRUE(Run(VD_MODE_INTERNET, VD_DAYS_WEEK));
  EXPECT_TRUE(conversionSide.Rows(VD_MSG_ERROR).empty());
  EXPECT_EQ(server.RequestCount() - before, 7u);
}

}  // namespace
