#pragma once
// The printed week laid out on pages: for each of the seven days a header and a rule, then
// for every channel of the list its name and its programmes as wrapped lines, in
// newspaper-like columns (two per portrait page, three per landscape page). The layout only
// measures (through IPrintMetrics) and decides where each text and rule goes; whoever
// receives the placed items (IPrintSink) draws them. All sizes are printer pixels.
#include <string>
#include <string_view>
#include <vector>

#include "Catalogues.h"
#include "DayList.h"
#include "WeekStore.h"

// The three fonts of the printout, all of the face "Arial".
enum class TPrintFont {
  DayHeader,  // bold 12 point
  Channel,    // bold 10 point
  Programme,  // regular 8 point
};

// Text sizes in printer pixels. Texts are Windows-1251, one byte per character.
class IPrintMetrics {
 public:
  virtual ~IPrintMetrics() = default;
  virtual int TextWidth(TPrintFont font, std::string_view text) const = 0;
  virtual int TextHeight(TPrintFont font, std::string_view text) const = 0;
};

// One thing placed on a page: a line of text with its top left corner at (X, Y), or a rule
// from (X, Y) to (X2, Y) Thickness pixels thick.
struct TPrintItem {
  enum class TKind { Text, Rule };
  TKind Kind = TKind::Text;
  int Page = 1;
  int Column = 0;
  int X = 0;
  int Y = 0;
  TPrintFont Font = TPrintFont::Programme;
  std::string Text;
  int X2 = 0;
  int Thickness = 0;
};

class IPrintSink {
 public:
  virtual ~IPrintSink() = default;
  // A page begins (1 for the first); false when it cannot, which ends the printout.
  virtual bool BeginPage(int page) = 0;
  virtual void Place(const TPrintItem& item) = 0;
};

// One programme line before wrapping.
struct TPrintProgramme {
  std::string TimeText;
  std::string Title;
};

// A run of neighbouring programmes with equal titles (compared exactly) becomes one item
// whose time text lists all their times, joined by ", ".
void MergeRepeats(std::vector<TPrintProgramme>& items);

class TPrintLayout {
 public:
  // pageWidth and pageHeight: the printable area of the page.
  TPrintLayout(const IPrintMetrics& metrics, IPrintSink& sink, int pageWidth, int pageHeight, bool landscape);

  // Begins the first page; false when the printer cannot.
  bool Start();

  void SetFont(TPrintFont font) { FFont = font; }
  // S broken at blanks into lines no wider than the column less 20 pixels; continuation
  // lines start at the column's left edge.
  void PrintWrapped(const std::string& s);
  // How many leading characters of t go on one line: the longest start no wider than the
  // column less 20 pixels, cut back after its last blank. A start without a blank is
  // broken where it fits, and at least one character always goes, so every text ends.
  int FitInColumn(const std::string& t) const;
  // One line at the current place. A line whose whole height does not fit under the
  // current one goes to the top of the next column, after the last column of a page to a
  // new page; the first line of a column is always written.
  void PrintColumnLine(const std::string& l);
  // A 3-pixel line across the column less 20 pixels; it does not move to another column.
  void PrintRule();

  // A page could not be begun: nothing more is placed.
  bool Stopped() const { return FStopped; }
  int ColumnWidth() const { return FColumnWidth; }
  int Columns() const { return FColumns; }
  int Page() const { return FPage; }
  int X() const { return FX; }
  int Y() const { return FY; }

 private:
  const IPrintMetrics& FMetrics;
  IPrintSink& FSink;
  int FPageHeight;
  int FColumnWidth;
  int FColumns;
  TPrintFont FFont = TPrintFont::Programme;
  int FX = 10;
  int FY = 10;
  int FColumn = 0;
  int FPage = 1;
  bool FStopped = false;

  int LineWidth() const { return FColumnWidth - 20; }
  // The most leading characters of t that are no wider than a line (0 when not even one is).
  std::size_t LongestFittingStart(std::string_view t) const;
  // FitInColumn's cut of t, given the longest start that fits.
  static int BreakAfter(std::string_view t, std::size_t fitting);
};

// The week as the printout lists it: for each of the seven dates its header and rule, then
// every real channel of the list (those left out of the all-channels view too) that has
// programmes that day, in file order with repeats merged.
void PrintWeek(TPrintLayout& layout, const TWeekDates& weekDates, const TChannelList& channels,
               TDayStore& store);

// "<weekday>. <D month YYYY>": the header of a day.
std::string PrintDayHeader(TDateTime date);
// "Печать страницы <n>..."
std::string PrintPageStatus(int page);
// "ТВ программа (<week box text>)"
std::string PrintJobTitle(const std::string& weekText);
