#pragma once
// Windows laid out to fit the fonts of the machine: a window's smallest and opening sizes
// come from its layout at the current font, never below the sizes the window's form gives,
// and wide enough for the title bar to show its caption whole.
#include <QSize>

class QTreeView;
class QWidget;

// The width a title bar needs to show the window's caption whole beside the icon and the
// buttons its window flags ask for. The window manager draws it, so this is an estimate
// on the safe side.
int TitleFitWidth(const QWidget* window);

// Lays the window out at the current font and sets its smallest size to what the layout
// needs, and at least Least; then gives it its opening size: the size its layout prefers,
// at least Opening and Least, and wide enough for its caption. A window without a layout
// keeps its size hint as what it prefers.
void FitWindowToLayout(QWidget* window, QSize least, QSize opening = QSize());

// The width a list's first column needs to show a row's check box and picture whole, with
// no text beside them, in the list's style, font and picture size: a column of a fixed
// width cut the picture off where the next column's text begins.
int CheckAndPictureWidth(const QTreeView* view);
