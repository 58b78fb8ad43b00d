#pragma once
// Whether a window is laid out so that a person can read it: every caption of its labels,
// check boxes, radio buttons, buttons and group boxes has the width its text needs in the
// window's font (the text's advance plus the room the style keeps around it), no control
// covers another or sticks out of its box, and the window is wide enough for its caption in
// the title bar. Each check returns one line per fault ("cbAllWeek: caption needs 78 px, has
// 41"), so a failing test names what to mend; empty when there is nothing to mend.
#include <QSize>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QWidget;

// Lets shown, moved and resized windows settle: handles pending events, and on a real
// window system (a test run on a display) waits until the window manager has acted on what
// it was asked (WaitForWindowManager).
void SettleWindows();

// Shows the window (offscreen under the tests) at the size it has, which for a window just
// made is its opening size, and lets it lay itself out.
void ShowForFit(QWidget& window);

// The captions of the window's controls that are narrower (or lower) than their text needs.
// A label whose width the window leaves to the layout on purpose (horizontal size policy
// Ignored: a status line that cuts long texts) is not checked for width.
std::vector<std::string> CutCaptions(const QWidget& window);

// Controls that overlap a control beside them, or stick out of the window or box that holds
// them.
std::vector<std::string> CrowdedControls(const QWidget& window);

// The window's width against its caption as the common desktops draw title bars: the caption
// bold and two points larger than the program's text, centred between an icon and the
// buttons its window flags ask for, 24 pixels each, which may all sit on one side.
std::vector<std::string> CutTitle(const QWidget& window);

// All three, as the window is now.
std::vector<std::string> FitFaults(const QWidget& window);

// One window of a table of windows checked the same way: its name for the report and how
// to make it (at its opening size, filled as a user first sees it).
struct TWindowFitCase {
  const char* name;
  std::function<std::unique_ptr<QWidget>()> make;
};
