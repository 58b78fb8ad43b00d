#include "PrintLayout.h"

#include <algorithm>
#include <utility>

#include "Dates.h"
#include "Encoding.h"
#include "Trim.h"

void MergeRepeats(std::vector<TPrintProgramme>& items) {
  // One pass gives what rescanning from the start after every merge gives: only
  // neighbours with equal titles ever join, and a joined item keeps its title.
  std::vector<TPrintProgramme> merged;
  merged.reserve(items.size());
  for (TPrintProgramme& item : items) {
    if (!merged.empty() && merged.back().Title == item.Title)
      merged.back().TimeText += ", " + item.TimeText;
    else
      merged.push_back(std::move(item));
  }
  items = std::move(merged);
}

TPrintLayout::TPrintLayout(const IPrintMetrics& metrics, IPrintSink& sink, int pageWidth, int pageHeight,
                           bool landscape)
    : FMetrics(metrics),
      FSink(sink),
      FPageHeight(pageHeight),
      FColumnWidth(landscape ? (pageWidth - 30) / 3 : (pageWidth - 20) / 2),
      FColumns(landscape ? 3 : 2) {}

bool TPrintLayout::Start() {
  FStopped = !FSink.BeginPage(FPage);
  return !FStopped;
}

std::size_t TPrintLayout::LongestFittingStart(std::string_view t) const {
  // A start never gets narrower when a character is added to it, so the longest start that
  // fits is found by doubling the measured length, then halving the step between the last
  // start that fitted and the first that did not. Only starts up to twice a line's length
  // are measured: a line costs as much whether the rest of the text is short or thousands
  // of letters long. A text of a line or so is measured whole first, which settles a line
  // that fits with one measurement.
  constexpr std::size_t kFirstProbe = 128;
  if (t.empty()) return 0;
  const auto fits = [&](std::size_t n) { return FMetrics.TextWidth(FFont, t.substr(0, n)) <= LineWidth(); };
  std::size_t fit = 0;
  std::size_t over = 0;
  for (std::size_t probe = std::min(t.size(), kFirstProbe);; probe = std::min(t.size(), probe * 2)) {
    if (!fits(probe)) {
      over = probe;
      break;
    }
    fit = probe;
    if (probe == t.size()) return fit;
  }
  while (over - fit > 1) {
    const std::size_t middle = fit + (over - fit) / 2;
    (fits(middle) ? fit : over) = middle;
  }
  return fit;
}

int TPrintLayout::BreakAfter(std::string_view t, std::size_t fitting) {
  std::size_t cut = fitting;
  while (cut > 0 && t[cut - 1] != ' ') --cut;
  if (cut > 0) return static_cast<int>(cut);
  // No blank to break at: the word is broken where the column ends.
  return static_cast<int>(std::max<std::size_t>(fitting, 1));
}

int TPrintLayout::FitInColumn(const std::string& t) const { return BreakAfter(t, LongestFittingStart(t)); }

void TPrintLayout::PrintWrapped(const std::string& s) {
  std::string_view t = s;
  while (!FStopped && !t.empty()) {
    const std::size_t fitting = LongestFittingStart(t);
    if (fitting == t.size()) break;  // the rest is no wider than a line
    const auto n = static_cast<std::size_t>(BreakAfter(t, fitting));
    const std::string_view line = plat::TrimView(t.substr(0, n));
    if (!line.empty()) PrintColumnLine(std::string(line));
    t = plat::TrimView(t.substr(n));
  }
  if (!t.empty()) PrintColumnLine(std::string(t));
}

void TPrintLayout::PrintColumnLine(const std::string& l) {
  if (FStopped) return;
  const int height = FMetrics.TextHeight(FFont, l);
  const bool full = FY >= FPageHeight - 20 || (FY > 10 && FY + height > FPageHeight);
  if (full) {
    if (FColumn < FColumns - 1) {
      ++FColumn;
      FX += FColumnWidth + 10;
    } else {
      ++FPage;
      if (!FSink.BeginPage(FPage)) {
        FStopped = true;
        return;
      }
      FColumn = 0;
      FX = 10;
    }
    FY = 10;
  }
  TPrintItem item;
  item.Kind = TPrintItem::TKind::Text;
  item.Page = FPage;
  item.Column = FColumn;
  item.X = FX;
  item.Y = FY;
  item.Font = FFont;
  item.Text = l;
  FSink.Place(item);
  FY += height + 5;
}

void TPrintLayout::PrintRule() {
  if (FStopped) return;
  TPrintItem item;
  item.Kind = TPrintItem::TKind::Rule;
  item.Page = FPage;
  item.Column = FColumn;
  item.X = FX;
  item.Y = FY;
  item.Font = FFont;
  item.X2 = FX + FColumnWidth - 20;
  item.Thickness = 3;
  FSink.Place(item);
  FY += 5;
}

void PrintWeek(TPrintLayout& layout, const TWeekDates& weekDates, const TChannelList& channels,
               TDayStore& store) {
  for (const TDateTime date : weekDates) {
    if (layout.Stopped()) return;
    layout.SetFont(TPrintFont::DayHeader);
    layout.PrintWrapped(PrintDayHeader(date));
    layout.PrintRule();
    for (std::size_t c = 1; c < channels.size(); ++c) {
      std::vector<TPrintProgramme> items;
      {
        // One channel's day at a time.
        TDayList day;
        store.ReadD(static_cast<int>(c), day, date);
        items.reserve(day.Count());
        for (std::size_t i = 0; i < day.Count(); ++i) items.push_back({day.Data(i).FTimeText, day.Data(i).FTitle});
      }
      MergeRepeats(items);
      if (items.empty()) continue;
      layout.SetFont(TPrintFont::Channel);
      layout.PrintWrapped(channels[c].name);
      layout.SetFont(TPrintFont::Programme);
      for (const TPrintProgramme& item : items) layout.PrintWrapped(item.TimeText + " " + item.Title + ".");
    }
  }
}

std::string PrintDayHeader(TDateTime date) { return DayNames(DayOfWeekMon(date) + 1) + ". " + FormatDateKind(2, date); }

std::string PrintPageStatus(int page) { return W1251("Печать страницы ") + std::to_string(page) + "..."; }

std::string PrintJobTitle(const std::string& weekText) { return W1251("ТВ программа (") + weekText + ")"; }
