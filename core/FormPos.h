#pragma once
// Window places: every window keeps its place and size, and the widths of its list columns,
// in desktop.cfg of the current data package, one section per window.
#include <string>
#include <vector>

// -1 in Left, Top, Height or Width means "no value": it is never stored.
struct TFormPos {
  int Left = -1;
  int Top = -1;
  int Height = -1;
  int Width = -1;
  bool Maximized = false;
  friend bool operator==(const TFormPos&, const TFormPos&) = default;
};

// The file windows write their places to: <DirOfData>desktop.cfg.
std::string DesktopCfgFile();
// The file they read from: that one, or Data\Default\desktop.cfg when the package has none;
// empty when neither exists.
std::string DesktopCfgFileToRead();
// The section of a window name: the name without "/" and "\" ("Reminder\Item" → ReminderItem).
std::string FormPosSection(const std::string& Name);

// Pos.Maximized := false, then each of Maximized, Left, Top, Height, Width whose key exists
// in the section overwrites the caller's value (a value that is no number keeps it).
void ReadFormPos(const std::string& Name, TFormPos& Pos);
// Writes Maximized (unless the record carries a single size: Left and Top -1 and exactly one
// of Height and Width -1); when not Maximized, also Left and Top, and with WithSize Height and
// Width, each only when it is not -1. Pos.Maximized is not used.
void WriteFormPos(const std::string& Name, const TFormPos& Pos, bool WithSize, bool Maximized);

// A screen's available area.
struct TScreenRect {
  int Left = 0;
  int Top = 0;
  int Width = 0;
  int Height = 0;
};

// The frame the window system draws around a window's inside (title bar, borders), in pixels.
struct TFrameMargins {
  int Left = 0;
  int Top = 0;
  int Right = 0;
  int Bottom = 0;
};

// Brings a stored place (the window's inside) back onto the screens so that the whole window,
// its frame included, lies on one screen: the screen the framed window overlaps most, else the
// nearest one. The window is moved onto that screen, and a window still too large for it is
// made as large as the screen holds; a negative size (other than -1, "no value") counts as too
// large. A record without a place (Left and Top -1) has only its size fitted, to the first
// screen. Nothing changes when no screen is given.
TFormPos FitFormPosToScreens(const TFormPos& Pos, const std::vector<TScreenRect>& Screens,
                             const TFrameMargins& Frame = {});
