/*
 * Turns stored cool bar bands into shown widths, and moves the band list to and from the ini file
 * while keeping the menu items tied to it. The built-in tables supply the starting bands, the
 * control names and the menu order. TieToolBarItems gives the first ties, ReadBands then updates
 * bands and ties together, and ToolBarClick follows a tie to its band. The state belongs to the
 * caller and is passed by reference, so the same bands and ties must go to both ReadBands and
 * ToolBarClick.
 */
#include "BandLayout.h"

#include <algorithm>

#include "Encoding.h"
#include "FormPos.h"
#include "IniFile.h"
#include "Paths.h"
#include "Settings.h"

namespace {

std::string Section(std::size_t band) { return "ToolBar" + std::to_string(band); }

}  // namespace

std::vector<int> LayoutBandRow(const std::vector<TRowBand>& row, int available) {
  std::vector<int> widths;
  if (row.empty()) return widths;
  int used = 0;
  for (const TRowBand& b : row) {
    widths.push_back(std::max(b.Width, b.Least));
    used += widths.back();
  }
  // Stored 100 and 80, wanting 150 and 80, in 260 pixels: the first grows by 50 to 150, the second
  // needs nothing, and the last 30 pixels widen it to 110.
  for (std::size_t k = 0; k < row.size() && used < available; ++k) {
    const int grow = std::min(available - used, row[k].Wants - widths[k]);
    if (grow <= 0) continue;
    widths[k] += grow;
    used += grow;
  }
  if (used < available) widths.back() += available - used;
  // The padding above is not added to used, so this can be negative, which skips the loop below.
  int overflow = used - available;
  // With widths 100 and 80, leasts 50 and 40 and 120 pixels, the last gives up 40 and the first
  // 20, leaving 80 and 40. If every band reaches its least first, the result stays wider than
  // available.
  for (std::size_t k = row.size(); k-- > 0 && overflow > 0;) {
    const int cut = std::min(overflow, widths[k] - std::max(0, row[k].Least));
    if (cut <= 0) continue;
    widths[k] -= cut;
    overflow -= cut;
  }
  return widths;
}

const TBands& BuiltInBands() {
  static const TBands bands = {
      {"tbDayOfWeek", true, true, 450, W1251("День")},
      {"cbWeek", true, false, 180, W1251("Неделя")},
      {"cbChannel", true, true, 221, W1251("Канал")},
      {"tbTools", true, false, 262, ""},
      {"stDate", true, false, 145, W1251("Сегодня")},
      {"tbTypes", true, true, 421, ""},
      {"tbIssue", true, false, 209, ""},
  };
  return bands;
}

const std::vector<std::string>& BandControls() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> out;
    for (const TBand& band : BuiltInBands()) out.push_back(band.Control);
    return out;
  }();
  return names;
}

const std::vector<TToolBarItem>& ToolBarItems() {
  static const std::vector<TToolBarItem> items = {
      {W1251("День недели"), "tbDayOfWeek"}, {W1251("Неделя"), "cbWeek"},   {W1251("Канал"), "cbChannel"},
      {W1251("Типы передач"), "tbTypes"},    {W1251("Макросы"), "tbTools"}, {W1251("Передача"), "tbIssue"},
      {W1251("Дата"), "stDate"},
  };
  return items;
}

int BandOfControl(const TBands& bands, std::string_view control) {
  // Bands without a control store an empty name, so an empty search would otherwise match one of
  // them.
  if (control.empty()) return -1;
  for (std::size_t i = 0; i < bands.size(); ++i)
    if (bands[i].Control == control) return static_cast<int>(i);
  return -1;
}

TToolBarTies TieToolBarItems(const TBands& bands) {
  TToolBarTies ties;
  // Menu order differs from band order: with the built-in bands, item 3 (tbTypes) gets Tag 5.
  for (const TToolBarItem& item : ToolBarItems()) ties.push_back({BandOfControl(bands, item.Hint), true});
  return ties;
}

bool WriteBands(const TBands& bands) {
  if (!plat::DirectoryExists(Ini.DirOfData)) return false;
  plat::TIniFile ini(DesktopCfgFile());
  for (std::size_t n = 0; n < bands.size(); ++n) {
    const std::string section = Section(n);
    const TBand& band = bands[n];
    ini.WriteBool(section, "Visible", band.Visible);
    ini.WriteString(section, "Name", band.Control);
    ini.WriteBool(section, "Break", band.Break);
    ini.WriteInteger(section, "Width", band.Width);
    // Removing the key keeps an earlier caption from coming back at the next read.
    if (band.Text.empty())
      ini.DeleteKey(section, "Text");
    else
      ini.WriteString(section, "Text", band.Text);
  }
  return ini.UpdateFile();
}

bool ReadBands(TBands& bands, TToolBarTies& ties, const std::vector<std::string>& controls) {
  const std::string file = DesktopCfgFile();
  if (!plat::FileExists(file)) return false;
  const plat::TIniFile ini(file);
  const std::vector<TToolBarItem>& items = ToolBarItems();
  // Ties are indexed by menu item below, so a short list is filled up with untied entries first.
  if (ties.size() < items.size()) ties.resize(items.size());
  for (std::size_t n = 0; n < bands.size(); ++n) {
    const std::string section = Section(n);
    if (!ini.SectionExists(section)) continue;
    const std::string name = ini.ReadString(section, "Name", "");
    TBand& band = bands[n];
    band.Visible = ini.ReadBool(section, "Visible", true);
    for (std::size_t i = 0; i < items.size(); ++i)
      if (items[i].Hint == name) ties[i] = {static_cast<int>(n), band.Visible};

    const bool known = !name.empty() && std::find(controls.begin(), controls.end(), name) != controls.end();
    // When two sections name the same control, the later one keeps it, and its tie also points
    // there.
    if (known) {
      // A control sits in one band only.
      for (TBand& other : bands)
        if (&other != &band && other.Control == name) other.Control.clear();
    }
    band.Control = known ? name : std::string();
    band.Break = ini.ReadBool(section, "Break", true);
    band.Width = ini.ReadInteger(section, "Width", 0);
    band.Text = ini.ReadString(section, "Text", "");
  }
  return true;
}

int ToolBarClick(TBands& bands, TToolBarTies& ties, std::size_t item) {
  if (item >= ties.size()) return -1;
  TToolBarTie& tie = ties[item];
  tie.Checked = !tie.Checked;
  if (tie.Tag < 0 || tie.Tag >= static_cast<int>(bands.size())) return -1;
  TBand& band = bands[static_cast<std::size_t>(tie.Tag)];
  // Both flags are inverted separately, so they agree afterwards only if they agreed before the
  // click.
  band.Visible = !band.Visible;
  return tie.Tag;
}
