#pragma once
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
