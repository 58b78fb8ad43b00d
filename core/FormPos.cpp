/*
 * Stores window places in an ini file and fits a stored place to the screens at hand. Reading goes
 * through DesktopCfgFileToRead, which may fall back to the default package, while writing goes to
 * the current package's own file. Both use FormPosSection, so a window finds its values under the
 * same section name. FitFormPosToScreens touches no file: it picks a screen, cuts the size to it,
 * then moves the framed window inside. The order matters, because the move relies on the size
 * already cut.
 */
#include "FormPos.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "Folders.h"
#include "IniFile.h"
#include "Paths.h"
#include "Settings.h"

namespace {

constexpr const char* kDefaultDesktopCfg = "Data\\Default\\desktop.cfg";

void ReadKey(const plat::TIniFile& ini, const std::string& section, const char* key, int& value) {
  // The caller's value is also the default, so text that is no number leaves it unchanged.
  if (ini.ValueExists(section, key)) value = ini.ReadInteger(section, key, value);
}

// Overlap area of two rectangles (0 when they do not meet).
std::int64_t Overlap(std::int64_t l1, std::int64_t t1, std::int64_t w1, std::int64_t h1, const TScreenRect& s) {
  const std::int64_t w = std::min(l1 + w1, std::int64_t{s.Left} + s.Width) - std::max(l1, std::int64_t{s.Left});
  const std::int64_t h = std::min(t1 + h1, std::int64_t{s.Top} + s.Height) - std::max(t1, std::int64_t{s.Top});
  // Both sides must be positive: for rectangles apart on both axes the product of two negatives
  // would look like an area.
  return w > 0 && h > 0 ? w * h : 0;
}

// Distance between a rectangle and a screen along one axis (0 when their spans meet).
std::int64_t Gap(std::int64_t start, std::int64_t size, std::int64_t screenStart, std::int64_t screenSize) {
  if (start + size <= screenStart) return screenStart - (start + size);
  if (start >= screenStart + screenSize) return start - (screenStart + screenSize);
  return 0;
}

// Puts [start, start + size) inside the screen's span, its start edge winning when it cannot fit.
std::int64_t Clamp(std::int64_t start, std::int64_t size, std::int64_t screenStart, std::int64_t screenSize) {
  // When the size exceeds the screen, maxStart falls before screenStart and the outer max brings
  // the start edge back.
  const std::int64_t maxStart = screenStart + screenSize - std::max<std::int64_t>(size, 0);
  return std::max(std::min(start, maxStart), screenStart);
}

// A size cut to the room a screen of screenSize leaves beside the frame; -1 (no value) stays.
int FitSize(int size, std::int64_t frame, int screenSize) {
  if (size == -1) return -1;
  // With a frame of 16 on a screen of 1920 the room is 1904, so 2000 and -5 both give 1904; a
  // frame wider than the screen gives 0.
  const std::int64_t room = std::max<std::int64_t>(0, screenSize - frame);
  return size < 0 || size > room ? static_cast<int>(room) : size;
}

}  // namespace

std::string DesktopCfgFile() {
  std::string folder = Ini.DirOfData;
  AddPathDelimiter(folder, 1);
  return folder + "desktop.cfg";
}

std::string DesktopCfgFileToRead() {
  std::string file = DesktopCfgFile();
  if (plat::FileExists(file)) return file;
  if (plat::FileExists(kDefaultDesktopCfg)) return kDefaultDesktopCfg;
  return {};
}

std::string FormPosSection(const std::string& Name) {
  std::string section;
  for (const char c : Name)
    if (c != '/' && c != '\\') section += c;
  return section;
}

void ReadFormPos(const std::string& Name, TFormPos& Pos) {
  // Set before the early return, so the flag is cleared even when there is no file to read.
  Pos.Maximized = false;
  const std::string section = FormPosSection(Name);
  const std::string file = DesktopCfgFileToRead();
  if (file.empty()) return;
  const plat::TIniFile ini(file);
  if (ini.ValueExists(section, "Maximized")) Pos.Maximized = ini.ReadInteger(section, "Maximized", 0) != 0;
  ReadKey(ini, section, "Left", Pos.Left);
  ReadKey(ini, section, "Top", Pos.Top);
  ReadKey(ini, section, "Height", Pos.Height);
  ReadKey(ini, section, "Width", Pos.Width);
}

void WriteFormPos(const std::string& Name, const TFormPos& Pos, bool WithSize, bool Maximized) {
  const std::string section = FormPosSection(Name);
  plat::TIniFile ini(DesktopCfgFile());
  const bool singleSize = Pos.Left == -1 && Pos.Top == -1 && ((Pos.Height == -1) != (Pos.Width == -1));
  if (!singleSize) ini.WriteBool(section, "Maximized", Maximized);
  // A maximized window leaves the stored place and size as they were, so its normal place is kept.
  if (!Maximized) {
    if (Pos.Left != -1) ini.WriteInteger(section, "Left", Pos.Left);
    if (Pos.Top != -1) ini.WriteInteger(section, "Top", Pos.Top);
    if (WithSize) {
      if (Pos.Height != -1) ini.WriteInteger(section, "Height", Pos.Height);
      if (Pos.Width != -1) ini.WriteInteger(section, "Width", Pos.Width);
    }
  }
  ini.UpdateFile();
}

TFormPos FitFormPosToScreens(const TFormPos& Pos, const std::vector<TScreenRect>& Screens, const TFrameMargins& Frame) {
  if (Screens.empty()) return Pos;
  TFormPos out = Pos;
  // A single -1 is a real coordinate here: Left -1 with Top 40 counts as a place.
  const bool placed = !(Pos.Left == -1 && Pos.Top == -1);
  const std::int64_t frameLeft = std::max(Frame.Left, 0);
  const std::int64_t frameTop = std::max(Frame.Top, 0);
  const std::int64_t frameWidth = frameLeft + std::max(Frame.Right, 0);
  const std::int64_t frameHeight = frameTop + std::max(Frame.Bottom, 0);
  // The framed window as the place would put it; a size with no value counts as nothing.
  const std::int64_t left = std::int64_t{Pos.Left} - frameLeft;
  const std::int64_t top = std::int64_t{Pos.Top} - frameTop;
  const std::int64_t w = (Pos.Width > 0 ? Pos.Width : 0) + frameWidth;
  const std::int64_t h = (Pos.Height > 0 ? Pos.Height : 0) + frameHeight;

  std::size_t best = 0;
  if (placed) {
    std::int64_t bestOverlap = 0;
    // Squared in floating point: stored places far off every screen must not overflow.
    double bestGap = std::numeric_limits<double>::max();
    for (std::size_t i = 0; i < Screens.size(); ++i) {
      const TScreenRect& s = Screens[i];
      // A size of 0 still marks a point, which counts as inside a screen that holds it.
      const std::int64_t overlap = Overlap(left, top, std::max<std::int64_t>(w, 1), std::max<std::int64_t>(h, 1), s);
      const std::int64_t gx = Gap(left, w, s.Left, s.Width);
      const std::int64_t gy = Gap(top, h, s.Top, s.Height);
      const double gap = static_cast<double>(gx) * static_cast<double>(gx) + static_cast<double>(gy) * static_cast<double>(gy);
      // Any overlap beats any distance, and gaps count only while no screen has overlapped. Strict
      // comparisons let the earlier screen win a tie.
      if (overlap > bestOverlap || (bestOverlap == 0 && overlap == 0 && gap < bestGap)) {
        best = i;
        bestOverlap = std::max(bestOverlap, overlap);
        bestGap = gap;
      }
    }
  }
  const TScreenRect& screen = Screens[best];

  out.Width = FitSize(Pos.Width, frameWidth, screen.Width);
  out.Height = FitSize(Pos.Height, frameHeight, screen.Height);
  if (!placed) return out;

  const std::int64_t fittedW = (out.Width > 0 ? out.Width : 0) + frameWidth;
  const std::int64_t fittedH = (out.Height > 0 ? out.Height : 0) + frameHeight;
  // Clamping works on the outer frame, then the margin is added back. With margins of 8, Left 1800
  // and Width 400 on a screen 0 to 1920, the frame starts at 1792 and is 416 wide; it moves to
  // 1504, so Left becomes 1512.
  out.Left = static_cast<int>(Clamp(left, fittedW, screen.Left, screen.Width) + frameLeft);
  out.Top = static_cast<int>(Clamp(top, fittedH, screen.Top, screen.Height) + frameTop);
  return out;
}
