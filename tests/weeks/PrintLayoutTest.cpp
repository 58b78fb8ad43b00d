// The printed week's layout over fixed font sizes: where each line, wrap, rule and column
// break goes, that every text ends however long its words, and that nothing is placed below
// the page or to the right of it.
#include <QFont>
#include <QFontMetrics>
#include <QPdfWriter>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "HangGuard.h"
#include "PrintLayout.h"
#include "QtText.h"
#include "Text1251.h"
#include "Trim.h"

namespace {

// Every character 10 pixels wide except "W", which is wider than any column here. Lines
// are 20 (day header), 15 (channel) and 10 (programme) pixels high.
class FixedMetrics final : public IPrintMetrics {
 public:
  int TextWidth(TPrintFont, std::string_view text) const override {
    int width = 0;
    for (const char c : text) width += c == 'W' ? 500 : 10;
    return width;
  }
  int TextHeight(TPrintFont font, std::string_view) const override {
    switch (font) {
      case TPrintFont::DayHeader:
        return 30;
      case TPrintFont::Channel:
        return 15;
      case TPrintFont::Programme:
        return 10;
    }
    return 0;
  }
};

class RecordingSink final : public IPrintSink {
 public:
  bool BeginPage(int page) override {
    pages.push_back(page);
    return failFrom == 0 || page < failFrom;
  }
  void Place(const TPrintItem& item) override { items.push_back(item); }

  std::vector<int> pages;
  std::vector<TPrintItem> items;
  int failFrom = 0;  // the first page that cannot begin; 0: every page can
};

struct Placed {
  int page, column, x, y;
  std::string text;
  bool operator==(const Placed&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Placed& p) {
  return os << "{" << p.page << "," << p.column << "," << p.x << "," << p.y << ",\"" << p.text << "\"}";
}

std::vector<Placed> Texts(const RecordingSink& sink) {
  std::vector<Placed> out;
  for (const TPrintItem& item : sink.items)
    if (item.Kind == TPrintItem::TKind::Text) out.push_back({item.Page, item.Column, item.X, item.Y, item.Text});
  return out;
}

// A portrait page 260 pixels wide has columns of 120 pixels and lines of at most 100
// pixels (10 characters); a landscape page 390 wide has three such columns.
constexpr int kPortraitWidth = 260;
constexpr int kLandscapeWidth = 390;

}  // namespace

TEST(PrintLayout, ColumnsFollowTheOrientation) {
  FixedMetrics metrics;
  RecordingSink sink;
  const TPrintLayout portrait(metrics, sink, kPortraitWidth, 1000, false);
  EXPECT_EQ(portrait.ColumnWidth(), 120);
  EXPECT_EQ(portrait.Columns(), 2);
  const TPrintLayout landscape(metrics, sink, kLandscapeWidth, 1000, true);
  EXPECT_EQ(landscape.ColumnWidth(), 120);
  EXPECT_EQ(landscape.Columns(), 3);
}

TEST(PrintLayout, FitInColumnBreaksAfterTheLastBlankThatFits) {
  struct Case {
    const char* text;
    int fit;
  } const cases[] = {
      {"abc def ghij klm", 8},   // "abc def gh" fits; back to after "def "
      {"abcdefghij", 10},        // fits whole
      {"abcdefghijklmno", 10},   // one long word: broken where the column ends
      {"a bcdefghijklmno", 2},   // the blank within the first ten characters is the break
      {"Wabc", 1},               // even a character wider than the column goes alone
      {"abcdefghi Wxyz", 10},    // the blank is the tenth character
  };
  FixedMetrics metrics;
  RecordingSink sink;
  const TPrintLayout layout(metrics, sink, kPortraitWidth, 1000, false);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(layout.FitInColumn(c.text), c.fit);
  }
}

namespace {

// Letters of different widths, as a proportional face has them, with a pair that kerns
// closer ("AV", "То"): a start still never gets narrower when a letter is added.
class ProportionalMetrics final : public IPrintMetrics {
 public:
  int TextWidth(TPrintFont font, std::string_view text) const override {
    int width = 0;
    char before = 0;
    for (const char c : text) {
      width += 4 + (static_cast<unsigned char>(c) * 37) % 11 + (font == TPrintFont::DayHeader ? 3 : 0);
      if ((before == 'A' && c == 'V') || (before == W("Т")[0] && c == W("о")[0])) width -= 3;
      before = c;
    }
    return width;
  }
  int TextHeight(TPrintFont, std::string_view) const override { return 12; }
};

// The printout's programme face measured at a printer's 300 dots per inch.
class QtFaceMetrics final : public IPrintMetrics {
 public:
  QtFaceMetrics() : FDevice(QStringLiteral("/dev/null")) {
    FDevice.setResolution(300);
    QFont font(QStringLiteral("Arial"));
    font.setPointSize(8);
    FMetrics = std::make_unique<QFontMetrics>(font, &FDevice);
  }
  int TextWidth(TPrintFont, std::string_view text) const override { return FMetrics->horizontalAdvance(ToQ(text)); }
  int TextHeight(TPrintFont, std::string_view) const override { return FMetrics->height(); }

 private:
  QPdfWriter FDevice;
  std::unique_ptr<QFontMetrics> FMetrics;
};

// How lines were broken before: every start of the rest measured, from the whole rest down.
int FitInColumnByEveryStart(const IPrintMetrics& metrics, int lineWidth, const std::string& t) {
  std::size_t n = t.size();
  while (n > 0 && metrics.TextWidth(TPrintFont::Programme, std::string_view(t).substr(0, n)) > lineWidth) --n;
  std::size_t cut = n;
  while (cut > 0 && t[cut - 1] != ' ') --cut;
  if (cut > 0) return static_cast<int>(cut);
  return static_cast<int>(std::max<std::size_t>(n, 1));
}

std::vector<std::string> WrapByEveryStart(const IPrintMetrics& metrics, int lineWidth, const std::string& s) {
  std::vector<std::string> lines;
  std::string t = s;
  while (!t.empty() && metrics.TextWidth(TPrintFont::Programme, t) > lineWidth) {
    const auto n = static_cast<std::size_t>(FitInColumnByEveryStart(metrics, lineWidth, t));
    const std::string line = plat::Trim(std::string_view(t).substr(0, n));
    if (!line.empty()) lines.push_back(line);
    t = plat::Trim(std::string_view(t).substr(n));
  }
  if (!t.empty()) lines.push_back(t);
  return lines;
}

std::string Repeated(std::string_view part, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += part;
  return out;
}

}  // namespace

TEST(PrintLayout, LinesBreakWhereMeasuringEveryStartBrokeThem) {
  const std::vector<std::string> texts = {
      W("9:00 Новости."),
      W("12:30 Художественный фильм «Приключения капитана в открытом море», серии 1 и 2."),
      W("07:15, 09:15, 11:15 Мультфильмы: Ну, погоди! Выпуск 5. Каникулы. Винни идёт в гости."),
      W("  ведущие  и   лишние   пробелы  между словами  "),
      W("23:05 ") + Repeated(W("Длинноесловобезпробелов"), 14) + W(" и конец."),
      "AVAVAV AVAV AV " + Repeated("AV", 90) + W(" То То То"),
      Repeated("a ", 200),
      Repeated("iiiii WWWWW ", 30),
      W("Слово\tс\tтабуляциями\tвместо\tпробелов\tидёт\tодним\tсловом\tдо\tконца\tстроки\tи\tдальше."),
      "",
      " ",
  };
  const ProportionalMetrics proportional;
  const QtFaceMetrics face;
  struct Case {
    const char* name;
    const IPrintMetrics& metrics;
    int pageWidth;
    bool landscape;
  } const cases[] = {
      {"proportional, narrow columns", proportional, 260, false},
      {"proportional, landscape", proportional, 1400, true},
      {"the printout's face, portrait", face, 2400, false},
      {"the printout's face, landscape", face, 3400, true},
  };
  for (const Case& c : cases) {
    for (const std::string& text : texts) {
      SCOPED_TRACE(std::string(c.name) + ": " + U8(text));
      RecordingSink sink;
      TPrintLayout layout(c.metrics, sink, c.pageWidth, 100000, c.landscape);
      ASSERT_TRUE(layout.Start());
      const int lineWidth = layout.ColumnWidth() - 20;
      if (!text.empty()) {
        EXPECT_EQ(layout.FitInColumn(text), FitInColumnByEveryStart(c.metrics, lineWidth, text));
      }
      layout.PrintWrapped(text);
      std::vector<std::string> lines;
      for (const Placed& placed : Texts(sink)) lines.push_back(placed.text);
      EXPECT_EQ(lines, WrapByEveryStart(c.metrics, lineWidth, text));
    }
  }
}

TEST(PrintLayout, ATitleOfThousandsOfLettersWithoutABlankFillsWholeLines) {
  // Measured start by start this took minutes; it is broken into full lines and a rest.
  const QtFaceMetrics face;
  RecordingSink sink;
  const THangGuard guard("wrapping a title of 20,000 letters");
  TPrintLayout layout(face, sink, 2400, 3400, false);
  ASSERT_TRUE(layout.Start());
  const std::string title = Repeated(W("Ж"), 20000);
  layout.PrintWrapped(W("08:00 ") + title + ".");
  const std::vector<Placed> placed = Texts(sink);
  ASSERT_GT(placed.size(), 2u);
  EXPECT_EQ(placed.front().text, "08:00");
  std::string joined;
  for (std::size_t i = 1; i < placed.size(); ++i) {
    const std::string& line = placed[i].text;
    joined += line;
    EXPECT_LE(face.TextWidth(TPrintFont::Programme, line), layout.ColumnWidth() - 20);
    // A line but the last holds as many letters as fit, and one letter more would not.
    if (i + 1 < placed.size()) {
      EXPECT_GT(face.TextWidth(TPrintFont::Programme, line + W("Ж")), layout.ColumnWidth() - 20);
    }
  }
  EXPECT_EQ(joined, title + ".");
  EXPECT_GT(sink.pages.size(), 1u);
}

TEST(PrintLayout, WrappedTextContinuesAtTheColumnsLeftEdge) {
  struct Case {
    const char* name;
    std::string text;
    std::vector<std::string> lines;
  } const cases[] = {
      {"short", "9:00 Abc.", {"9:00 Abc."}},
      {"at blanks", "9:00 Long title of a film.", {"9:00 Long", "title of", "a film."}},
      {"long word", "9:00 Abcdefghijklmnopqrstuvwxyz.", {"9:00", "Abcdefghij", "klmnopqrst", "uvwxyz."}},
      {"wider than the column", "W W", {"W", "W"}},
      {"blanks around", "  abcdefghij  klm  ", {"abcdefghij", "klm"}},
  };
  FixedMetrics metrics;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingSink sink;
    TPrintLayout layout(metrics, sink, kPortraitWidth, 1000, false);
    ASSERT_TRUE(layout.Start());
    layout.PrintWrapped(c.text);
    std::vector<Placed> expected;
    int y = 10;
    for (const std::string& line : c.lines) {
      expected.push_back({1, 0, 10, y, line});
      y += 15;
    }
    EXPECT_EQ(Texts(sink), expected);
  }
}

TEST(PrintLayout, FullColumnsGoOnToTheNextColumnThenToANewPage) {
  struct Case {
    const char* name;
    bool landscape;
    int width;
    std::vector<Placed> placed;
    std::vector<int> pages;
  };
  // A page 70 pixels high holds lines at 10, 25 and 40: the next would start at 55, which
  // is not above the page height less 20.
  const Case cases[] = {
      {"portrait",
       false,
       kPortraitWidth,
       {{1, 0, 10, 10, "a"}, {1, 0, 10, 25, "b"}, {1, 0, 10, 40, "c"}, {1, 1, 140, 10, "d"}, {1, 1, 140, 25, "e"},
        {1, 1, 140, 40, "f"}, {2, 0, 10, 10, "g"}, {2, 0, 10, 25, "h"}, {2, 0, 10, 40, "i"}, {2, 1, 140, 10, "j"}},
       {1, 2}},
      {"landscape",
       true,
       kLandscapeWidth,
       {{1, 0, 10, 10, "a"}, {1, 0, 10, 25, "b"}, {1, 0, 10, 40, "c"}, {1, 1, 140, 10, "d"}, {1, 1, 140, 25, "e"},
        {1, 1, 140, 40, "f"}, {1, 2, 270, 10, "g"}, {1, 2, 270, 25, "h"}, {1, 2, 270, 40, "i"}, {2, 0, 10, 10, "j"}},
       {1, 2}},
  };
  FixedMetrics metrics;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingSink sink;
    TPrintLayout layout(metrics, sink, c.width, 70, c.landscape);
    ASSERT_TRUE(layout.Start());
    for (const char* line : {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j"}) layout.PrintColumnLine(line);
    EXPECT_EQ(Texts(sink), c.placed);
    EXPECT_EQ(sink.pages, c.pages);
  }
}

TEST(PrintLayout, ALineGoesWhereItsWholeHeightFits) {
  FixedMetrics metrics;
  RecordingSink sink;
  // Page height 100: after a rule and four programme lines the next line starts at 75,
  // above the page height less 20; a header 30 pixels high would end at 105, below the page.
  TPrintLayout layout(metrics, sink, kPortraitWidth, 100, false);
  ASSERT_TRUE(layout.Start());
  layout.PrintRule();
  for (const char* line : {"a", "b", "c", "d"}) layout.PrintColumnLine(line);
  EXPECT_EQ(layout.Y(), 75);
  layout.SetFont(TPrintFont::DayHeader);
  layout.PrintColumnLine("Head");
  const std::vector<Placed> texts = Texts(sink);
  ASSERT_FALSE(texts.empty());
  EXPECT_EQ(texts.back(), (Placed{1, 1, 140, 10, "Head"}));
  for (const TPrintItem& item : sink.items) {
    if (item.Kind != TPrintItem::TKind::Text) continue;
    EXPECT_LE(item.Y + metrics.TextHeight(item.Font, item.Text), 100) << item.Text;
  }

  // A line higher than a whole column still goes at a column's top rather than nowhere.
  RecordingSink tall;
  TPrintLayout low(metrics, tall, kPortraitWidth, 35, false);
  ASSERT_TRUE(low.Start());
  low.SetFont(TPrintFont::DayHeader);
  low.PrintColumnLine("x");
  low.PrintColumnLine("y");
  EXPECT_EQ(Texts(tall), (std::vector<Placed>{{1, 0, 10, 10, "x"}, {1, 1, 140, 10, "y"}}));
}

TEST(PrintLayout, ARuleSpansTheColumnLessTwentyPixelsWhereverTheColumnStands) {
  FixedMetrics metrics;
  RecordingSink sink;
  TPrintLayout layout(metrics, sink, kPortraitWidth, 70, false);
  ASSERT_TRUE(layout.Start());
  for (const char* line : {"a", "b", "c", "d"}) layout.PrintColumnLine(line);
  layout.PrintRule();
  // Close to the column's foot the rule is not moved on: it stays under the last line.
  for (const char* line : {"e", "f"}) layout.PrintColumnLine(line);
  layout.PrintRule();
  std::vector<TPrintItem> rules;
  for (const TPrintItem& item : sink.items)
    if (item.Kind == TPrintItem::TKind::Rule) rules.push_back(item);
  ASSERT_EQ(rules.size(), 2u);
  EXPECT_EQ(rules[0].X, 140);
  EXPECT_EQ(rules[0].X2, 240);
  EXPECT_EQ(rules[0].Y, 25);
  EXPECT_EQ(rules[0].Thickness, 3);
  EXPECT_EQ(rules[1].Y, 60);
  EXPECT_EQ(layout.Y(), 65);
}

TEST(PrintLayout, NothingLandsRightOfThePage) {
  FixedMetrics metrics;
  for (const bool landscape : {false, true}) {
    SCOPED_TRACE(landscape ? "landscape" : "portrait");
    const int width = landscape ? kLandscapeWidth + 7 : kPortraitWidth + 5;
    RecordingSink sink;
    TPrintLayout layout(metrics, sink, width, 120, landscape);
    ASSERT_TRUE(layout.Start());
    for (int i = 0; i < 60; ++i) layout.PrintWrapped("12:00 A rather long title that wraps twice.");
    for (const TPrintItem& item : sink.items) {
      const int right = item.Kind == TPrintItem::TKind::Rule ? item.X2 : item.X + metrics.TextWidth(item.Font, item.Text);
      EXPECT_LE(right, width) << item.Text;
    }
    EXPECT_GT(sink.pages.size(), 1u);
  }
}

TEST(PrintLayout, APageThatCannotBeginEndsThePrintout) {
  FixedMetrics metrics;
  RecordingSink sink;
  sink.failFrom = 2;
  TPrintLayout layout(metrics, sink, kPortraitWidth, 70, false);
  ASSERT_TRUE(layout.Start());
  for (int i = 0; i < 20; ++i) layout.PrintColumnLine("x");
  EXPECT_TRUE(layout.Stopped());
  EXPECT_EQ(sink.pages, (std::vector<int>{1, 2}));
  EXPECT_EQ(Texts(sink).size(), 6u);

  RecordingSink none;
  none.failFrom = 1;
  TPrintLayout never(metrics, none, kPortraitWidth, 70, false);
  EXPECT_FALSE(never.Start());
  never.PrintWrapped("x");
  EXPECT_TRUE(none.items.empty());
}

TEST(PrintLayout, RepeatsOfATitleBecomeOneLineWithAllTheirTimes) {
  struct Case {
    const char* name;
    std::vector<TPrintProgramme> in;
    std::vector<std::string> lines;  // time text + " " + title
  } const cases[] = {
      {"three in a row",
       {{"9:00", "Mult"}, {"12:00", "Mult"}, {"15:00", "Mult"}},
       {"9:00, 12:00, 15:00 Mult"}},
      {"separated", {{"9:00", "Mult"}, {"10:00", "News"}, {"11:00", "Mult"}}, {"9:00 Mult", "10:00 News", "11:00 Mult"}},
      {"case differs", {{"9:00", "Mult"}, {"10:00", "MULT"}}, {"9:00 Mult", "10:00 MULT"}},
      {"two runs",
       {{"1:00", "A"}, {"2:00", "A"}, {"3:00", "B"}, {"4:00", "B"}, {"5:00", "A"}},
       {"1:00, 2:00 A", "3:00, 4:00 B", "5:00 A"}},
      {"empty", {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<TPrintProgramme> items = c.in;
    MergeRepeats(items);
    std::vector<std::string> lines;
    for (const TPrintProgramme& p : items) lines.push_back(p.TimeText + " " + p.Title);
    EXPECT_EQ(lines, c.lines);
  }
}

TEST(PrintLayout, TextsOfThePrintout) {
  // Wednesday 13 March 2024.
  TDateTime date = 0;
  ASSERT_TRUE(plat::TryEncodeDate(2024, 3, 13, date));
  EXPECT_EQ(U8(PrintDayHeader(date)), "Среда. 13 марта 2024");
  EXPECT_EQ(U8(PrintPageStatus(3)), "Печать страницы 3...");
  EXPECT_EQ(U8(PrintJobTitle(W("11.03.2024 – 17.03.2024"))), "ТВ программа (11.03.2024 – 17.03.2024)");
}
