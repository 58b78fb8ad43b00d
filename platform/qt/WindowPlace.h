#pragma once
// Window places on the screen. A window reads its place (with its size when it can be
// resized, and the widths of its lists' columns) from its section of desktop.cfg when it is
// created, and writes them back whenever it goes away (FormPos.h keeps the file). A window
// has a TWindowPlaceKeeper do both, so no way of closing it loses a move or a resize.
//
// The record holds the window's inside (Left, Top, Width, Height of the client area), never
// a mix of the frame's place with the inside's size: how thick the window system draws the
// frame, and whether it puts the frame or the inside where a program asks, differs from one
// window system to the next and is known only once the window is shown. The inside is put
// exactly where it is asked on all of them, so a place written and read back puts the
// window exactly where it was, however often it is opened, shown or not.
#include <QObject>
#include <QPointer>
#include <functional>
#include <string>
#include <vector>

#include "FormPos.h"

class QHeaderView;
class QWidget;

// The available area of each screen, the primary screen first.
std::vector<TScreenRect> ScreenRects();

// The window's normal place (the one it returns to from maximised) as it is stored.
// Maximized tells whether the window is maximised now.
TFormPos WindowFormPos(const QWidget* window);

// Puts the window's inside at the place: Left and Top when both have a value, and with
// WithSize also Width and Height (never below the window's minimum, never above its maximum;
// -1 keeps the window's value); Maximized maximises it. The whole window, its frame included,
// is kept on a screen (FitFormPosToScreens): moved onto it, and with WithSize made smaller
// when it is still too large. A window not shown yet has its frame guessed from the
// program's other windows, and is brought onto the screen once more, smaller if need be,
// when its first show tells the real frame.
void ApplyFormPos(QWidget* window, TFormPos pos, bool withSize);

// Section Name read over the window's current place and size, then applied. A window whose
// place is not stored keeps the one it has (the window system's, or one its creator gave it).
void ReadWindowPlace(QWidget* window, const std::string& name, bool withSize);
// The window's place written to section Name: its size only WithSize, and as maximised only
// WithMaximized when it is maximised (a maximised window leaves the place stored before).
void WriteWindowPlace(const QWidget* window, const std::string& name, bool withSize, bool withMaximized);

// The widths of a list's columns, each in a section of its own named Prefix followed by
// the column's index ("Channels\Section" gives Channels\Section0, Channels\Section1, ...).
// A column whose width is not stored, or is not positive, keeps its width. True when some
// column took a stored width (a window may size its columns itself until the user has).
bool ReadColumnWidths(QHeaderView* header, const std::string& prefix);
void WriteColumnWidths(const QHeaderView* header, const std::string& prefix);

// Keeps one window's place in its section for the life of the window. Made (as a child of
// the window, so it goes with it), it reads the place at once, like ReadWindowPlace. It
// writes the place, and the column widths it keeps, each time the window is hidden after it
// was shown, whatever hid it: the title bar's close button, Esc, the window's own buttons,
// the main window hiding its windows, the window's destruction; and when the application
// leaves its event loop with the window shown (File > Exit, a termination signal).
//
// A hidden window is also pinned to its inside's place: a window that was centred over its
// owner when first shown would otherwise be put by some window managers with its frame
// where its inside was: a title bar lower when it is shown again.
class TWindowPlaceKeeper : public QObject {
  Q_OBJECT
 public:
  TWindowPlaceKeeper(QWidget* window, std::string name, bool withSize, bool withMaximized);

  // A list's column widths kept with the place, in sections Prefix<i>; read at once, as
  // ReadColumnWidths, whose answer it gives.
  bool KeepColumns(QHeaderView* header, std::string prefix);
  // A change to the place just before it is written (a size that counts only at times). It
  // may run while the window is being destroyed, so it reaches the window's child widgets
  // (through QPointer), never the window's own members.
  void SetAdjust(std::function<void(TFormPos&)> adjust) { FAdjust = std::move(adjust); }
  // Writes the place and the columns now.
  void Write();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget* FWindow;
  std::string FName;
  bool FWithSize;
  bool FWithMaximized;
  bool FShown = false;  // shown since the place was last written
  std::vector<std::pair<QPointer<QHeaderView>, std::string>> FColumns;
  std::function<void(TFormPos&)> FAdjust;
};

// A keeper for the window (see above); the window owns it.
TWindowPlaceKeeper* KeepWindowPlace(QWidget* window, const std::string& name, bool withSize, bool withMaximized);
