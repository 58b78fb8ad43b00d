#pragma once
#include <filesystem>
#include <string>

// Waiting for the window system rather than for a time. On an X display a window manager
// frames, places, moves and resizes windows in its own time, so what a test reads of a window
// right after showing or moving it may be the program's request, not the outcome.

// Runs the event loop until every shown top-level window is mapped (a window manager maps a
// window only once it has framed and placed it) and the window manager has answered every
// request made of it so far, its answers handled here. A round trip: the manager is asked for
// the frame extents of a window it does not manage (_NET_REQUEST_FRAME_EXTENTS) and answers
// in turn, after whatever it was asked before. Returns at once off an X display, and after the
// mapping alone when no manager that answers such a request runs. False when the wait reached
// its limit.
bool WaitForWindowManager();

class QPoint;
class QWidget;
// A click of the left mouse button at a point of the screen (global coordinates) as the user
// makes it, through the X server's test extension: the window manager sees it as it sees a
// real one (and, on a window, focuses and raises it as a click does). False off an X display
// or when the server has no such extension.
bool ClickOnScreen(const QPoint& global);
// A click, as the user makes it (ClickOnScreen), on a free spot of `window` that `cover` (a
// window over it) leaves in sight, once `cover` has come up with the focus: the window's own
// background or the empty room of a list, where a click does nothing but focus and raise the
// window; then waits for the window manager (WaitForWindowManager). False, with a failure of
// the test, when there is no such spot or the click could not be made.
bool ClickBeside(QWidget& window, const QWidget& cover);
// The whole screen as the user sees it, every shown window painted first, into
// folder/<name>-<DPI>dpi-<step>.png (the folder made when missing); false, with a failure of
// the test, when the file could not be written.
bool SaveScreen(const std::filesystem::path& folder, const std::string& name, const std::string& step);
// Whether the window manager stacks upper's window (with its frame) above lower's, as the
// display has them now. False off an X display, and when either is not shown.
bool IsStackedAbove(const QWidget* upper, const QWidget* lower);
// Whether the window manager has put upper above lower once it has handled what it was asked
// or told so far (a click is handled in more than one step): waits for it until a hang.
bool StaysStackedAbove(const QWidget* upper, const QWidget* lower);
