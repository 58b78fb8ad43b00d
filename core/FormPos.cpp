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
  if (ini.ValueExists(section, key)) value = ini.ReadInteger(section, key, value);
}

// Overlap area of two rectangles (0 when they do not meet).
std::int64_t Overlap(std::int64_t l1, std::int64_t t1, std::int64_t w1, std::int64_t h1, const TScreenRect& s) {
  const std::int64_t w = std::min(l1 + w1, std::int64_t{s.Left} + s.Width) - std::max(l1, std::int64_t{s.Left});
  const std::int64_t h = std::min(t1 + h1, std::int64_t{s.Top} + s.Height) - std::max(t1, std::int64_t{s.Top});
  return w > 0 && h > 0 ? w * h : 0;
}

// Distance between a rectangle and a screen along one axis (0 when their spans meet).
std::int64_t Gap(std::int64_t start, std::int64_t size, std::int64_t screenStart, std::int64_t screenSize) {
  if (start + size <= screenStart) return screenStart - (start + size);
  if (start >= screenStart + screenSize) return start - (screenStart + screenSize);
  return 0;
}

// Puts [start, start + size) inside the screen's span, its start edge winning when it cannot fit.
int Clamp(int start, int size, int screenStart, int screenSize) {
  const std::int64_t maxStart = std::int64_t{screenStart} + screenSize - std::max(size, 0);
  std::int64_t v = std::min<std::int64_t>(start, maxStart);
  v = std::max<std::int64_t>(v, screenStart);
  return static_cast<int>(v);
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

TFormPos FitFormPosToScreens(const TFormPos& Pos, const std::vector<TScreenRect>& Screens) {
  if (Screens.empty()) return Pos;
  TFormPos out = Pos;
  const bool placed = !(Pos.Left == -1 && Pos.Top == -1);
  // A size with no value counts as nothing when looking for the screen.
  const int w = Pos.Width > 0 ? Pos.Width : 0;
  const int h = Pos.Height > 0 ? Pos.Height : 0;

  std::size_t best = 0;
  if (placed) {
    std::int64_t bestOverlap = 0;
    // Squared in floating point: stored places far off every screen must not overflow.
    double bestGap = std::numeric_limits<double>::max();
    for (std::size_t i = 0; i < Screens.size(); ++i) {
      const TScreenRect& s = Screens[i];
      // A size of 0 still marks a point, which counts as inside a screen that holds it.
      const std::int64_t overlap = Overlap(Pos.Left, Pos.Top, std::max(w, 1), std::max(h, 1), s);
      const std::int64_t gx = Gap(Pos.Left, w, s.Left, s.Width);
      const std::int64_t gy = Gap(Pos.Top, h, s.Top, s.Height);
      const double gap = static_cast<double>(gx) * static_cast<double>(gx) + static_cast<double>(gy) * static_cast<double>(gy);
      if (overlap > bestOverlap || (bestOverlap == 0 && overlap == 0 && gap < bestGap)) {
        best = i;
        bestOverlap = std::max(bestOverlap, overlap);
        bestGap = gap;
      }
    }
  }
  const TScreenRect& screen = Screens[best];

  bool cutWidth = false;
  bool cutHeight = false;
  if (Pos.Width != -1 && (Pos.Width < 0 || Pos.Width > screen.Width)) {
    out.Width = screen.Width;
    cutWidth = true;
  }
  if (Pos.Height != -1 && (Pos.Height < 0 || Pos.Height > screen.Height)) {
    out.Height = screen.Height;
    cutHeight = true;
  }
  if (!placed) return out;

  const int nw = out.Width > 0 ? out.Width : 0;
  const int nh = out.Height > 0 ? out.Height : 0;
  const bool onScreen = std::any_of(Screens.begin(), Screens.end(), [&](const TScreenRect& s) {
    return Overlap(out.Left, out.Top, std::max(nw, 1), std::max(nh, 1), s) > 0;
  });
  if (!onScreen || cutWidth) out.Left = Clamp(out.Left, nw, screen.Left, screen.Width);
  if (!onScreen || cutHeight) out.Top = Clamp(out.Top, nh, screen.Top, screen.Height);
  return out;
}
