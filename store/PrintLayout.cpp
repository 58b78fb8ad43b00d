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

int TPrintLayout::FitInColumn(const std::string& t) const {
  std::size_t n = t.size();
  while (n > 0 && FMetrics.TextWidth(FFont, std::string_view(t).substr(0, n)) > LineWidth()) --n;
  std::size_t cut = n;
  while (cut > 0 && t[cut - 1] != ' ') --cut;
  if (cut > 0) return static_cast<int>(cut);
  // No blank to break at: the word is broken where the column ends.
  return static_cast<int>(std::max<std::size_t>(n, 1));
}

void TPrintLayout::PrintWrapped(const std::string& s) {
  std::string t = s;
  while (!FStopped && !t.empty() && FMetrics.TextWidth(FFont, t) > LineWidth()) {
    const auto n = static_cast<std::size_t>(FitInColumn(t));
    const std::string line = plat::Trim(std::string_view(t).substr(0, n));
    if (!line.empty()) PrintColumnLine(line);
    t = plat::Trim(std::string_view(t).substr(n));
  }
  if (!t.empty()) PrintColumnLine(t);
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
               const TDayStore& store) {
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
