#pragma once
// The bands of the main window's cool bar: which control each band holds, in which order,
// how wide, on which row, with which caption and whether it is shown; their place in
// desktop.cfg of the data package (sections "ToolBar0".."ToolBar6"); and the View menu's
// "Панели инструментов" items, each tied to the band of its control by the control's name.
//
// Bands are named by position, controls by name; a control moves between bands, so a menu
// item keeps the position of its control's band (its Tag) and is re-tied whenever the bands
// are read. Texts are Windows-1251.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

struct TBand {
  std::string Control;  // name of the control the band holds; empty: none
  bool Visible = true;
  bool Break = true;    // the band starts a new row
  int Width = 0;        // pixels, caption and grip included
  std::string Text;     // the caption; empty: none
  friend bool operator==(const TBand&, const TBand&) = default;
};
using TBands = std::vector<TBand>;

// One band of a row as the cool bar lays it out, in pixels.
struct TRowBand {
  int Width = 0;  // as stored
  int Least = 0;  // grip, caption and the least of its control
  int Wants = 0;  // grip, caption and the whole control (a tool bar with all its buttons)
};
// The shown widths of one row's bands in `available` pixels. Each band has its stored width,
// never below its least. While the row has room left, a band narrower than its control
// wants grows into that room, left to right, so no button waits behind an overflow arrow
// while there is space for it; the last band then takes whatever the row has left. A row
// too narrow for its bands gives way from the right, each band down to its least. Stored
// widths are not changed by any of this.
std::vector<int> LayoutBandRow(const std::vector<TRowBand>& row, int available);

// The window's own layout: seven bands, all visible.
const TBands& BuiltInBands();
// The names of the controls the cool bar holds, in built-in band order.
const std::vector<std::string>& BandControls();

// One item of the View menu's "Панели инструментов": its caption and, as its hint, the name
// of the control it shows and hides.
struct TToolBarItem {
  std::string Caption;
  std::string Hint;
};
// The seven items in menu order.
const std::vector<TToolBarItem>& ToolBarItems();

// An item's tie to its band: Tag the band's position (-1: none), Checked its check mark.
struct TToolBarTie {
  int Tag = -1;
  bool Checked = false;
  friend bool operator==(const TToolBarTie&, const TToolBarTie&) = default;
};
using TToolBarTies = std::vector<TToolBarTie>;  // parallel to ToolBarItems()

// The position of the band that holds the control, -1 when none does.
int BandOfControl(const TBands& bands, std::string_view control);
// Every item tied to the band holding its control, checked, as before any layout is read.
TToolBarTies TieToolBarItems(const TBands& bands);

// Stores the bands in <DirOfData>desktop.cfg; nothing (false) when the data package folder
// does not exist. False also when the file could not be written.
bool WriteBands(const TBands& bands);
// Restores the bands from <DirOfData>desktop.cfg; false, and nothing changed, when that file
// does not exist (the default package's file is not consulted). For each band position with
// a section: the control named there moves into the band (leaving the band it sat in
// without one; a name not among `controls` leaves the band without a control), the band
// takes Visible (default true), Break (true), Width (0) and Text (empty), and the menu item
// of that name is tied to the position with the band's visibility as its check mark. Bands
// without a section keep what they have.
bool ReadBands(TBands& bands, TToolBarTies& ties, const std::vector<std::string>& controls = BandControls());

// The item's check mark is inverted and the band at its Tag shown or hidden; the band's
// position, -1 when the item or its Tag names no band (then only the check mark flips).
int ToolBarClick(TBands& bands, TToolBarTies& ties, std::size_t item);
