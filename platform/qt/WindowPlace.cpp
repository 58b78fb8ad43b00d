#include "WindowPlace.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QHeaderView>
#include <QScreen>
#include <QWindow>
#include <QWidget>
#include <algorithm>

std::vector<TScreenRect> ScreenRects() {
  // Qt lists the primary screen first.
  std::vector<TScreenRect> rects;
  for (const QScreen* screen : QGuiApplication::screens()) {
    const QRect r = screen->availableGeometry();
    rects.push_back({r.x(), r.y(), r.width(), r.height()});
  }
  return rects;
}

namespace {

// Neither maximised, minimised nor full-screen: the window is at its normal place.
bool IsNormal(const QWidget* window) {
  return !(window->windowState() & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen));
}

}  // namespace

TFormPos WindowFormPos(const QWidget* window) {
  const QRect inside = IsNormal(window) ? window->geometry() : window->normalGeometry();
  TFormPos pos;
  pos.Left = inside.x();
  pos.Top = inside.y();
  pos.Width = inside.width();
  pos.Height = inside.height();
  pos.Maximized = window->isMaximized();
  return pos;
}

namespace {

// The frame as the window system has it. The widget's own copy is renewed only when the
// window moves or is resized, so it may not know a frame drawn after the window was shown.
TFrameMargins FrameOf(const QWidget* window) {
  const QWindow* handle = window->windowHandle();
  if (handle == nullptr) return {};
  const QMargins m = handle->frameMargins();
  return {m.left(), m.top(), m.right(), m.bottom()};
}

bool HasFrame(const TFrameMargins& m) { return m.Left > 0 || m.Top > 0 || m.Right > 0 || m.Bottom > 0; }

// A window the window system draws a frame around: a main window or a dialog.
bool Framed(const QWidget* window) {
  const Qt::WindowType type = window->windowType();
  return (type == Qt::Window || type == Qt::Dialog) && !(window->windowFlags() & Qt::FramelessWindowHint);
}

// The frame the window system will draw around the window: its own once it is shown, else
// that of another shown window of the program, since the window manager draws them alike;
// none while no window is shown (the window's first show then tells, see TFrameFit).
TFrameMargins ExpectedFrame(const QWidget* window) {
  if (!Framed(window)) return {};
  if (window->isVisible()) return FrameOf(window);
  for (const QWidget* other : QApplication::topLevelWidgets()) {
    if (other == window || !other->isVisible() || !Framed(other)) continue;
    const TFrameMargins frame = FrameOf(other);
    if (HasFrame(frame)) return frame;
  }
  return {};
}

// The window's inside put at pos, brought with its frame onto the screens: with WithSize the
// stored size, else the window's own, within the window's limits either way. The size a
// window cannot go below may still stick out; its left and top edges then stay on screen.
void PutOnScreens(QWidget* window, TFormPos pos, bool withSize, const TFrameMargins& frame) {
  const std::vector<TScreenRect> screens = ScreenRects();
  if (!withSize) {
    pos.Width = window->width();
    pos.Height = window->height();
  } else {
    if (pos.Width == -1) pos.Width = window->width();
    if (pos.Height == -1) pos.Height = window->height();
  }
  TFormPos fitted = FitFormPosToScreens(pos, screens, frame);
  QSize size = withSize ? QSize(fitted.Width, fitted.Height) : window->size();
  size = size.expandedTo(window->minimumSize()).boundedTo(window->maximumSize());
  // The place for the size the window takes.
  pos.Width = size.width();
  pos.Height = size.height();
  fitted = FitFormPosToScreens(pos, screens, frame);
  // setGeometry places the inside; move() would place the frame, which the window system
  // may take for the inside's place while it does not know the frame yet.
  if (pos.Left != -1 && pos.Top != -1)
    window->setGeometry(fitted.Left, fitted.Top, size.width(), size.height());
  else
    window->resize(size);
}

// Until a window is shown its frame is not known, so a place put before its first show may
// leave the title bar or the bottom border off the screen. Once the window is shown and the
// window system tells its frame, this brings the whole framed window onto the screens, once,
// and goes away; a window that needs no moving is left exactly where it was put. A window
// system that draws no frame tells none: this then goes when the window is hidden.
class TFrameFit : public QObject {
 public:
  explicit TFrameFit(QWidget* window) : QObject(window), FWindow(window) { FWindow->installEventFilter(this); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (FDone) return QObject::eventFilter(watched, event);
    QWindow* handle = FWindow->windowHandle();
    if (watched == FWindow && event->type() == QEvent::Show && handle != nullptr) {
      handle->installEventFilter(this);
    } else if (watched == FWindow && event->type() == QEvent::Hide) {
      Done();
    } else if (watched == handle && handle->isExposed() &&
               (event->type() == QEvent::Expose || event->type() == QEvent::Move || event->type() == QEvent::Resize)) {
      // The frame becomes known once the window manager has framed the window, which may be
      // told only after the window is first shown.
      const TFrameMargins frame = FrameOf(FWindow);
      if (HasFrame(frame)) {
        if (IsNormal(FWindow)) {
          const TFormPos now = WindowFormPos(FWindow);
          const TFormPos fitted = FitFormPosToScreens(now, ScreenRects(), frame);
          if (fitted != now) PutOnScreens(FWindow, now, true, frame);
        }
        Done();
      }
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  void Done() {
    if (FDone) return;
    FDone = true;
    if (QWindow* handle = FWindow->windowHandle()) handle->removeEventFilter(this);
    FWindow->removeEventFilter(this);
    // Out of the window's children at once, so a place put again arms a new one.
    setParent(nullptr);
    deleteLater();
  }

  QWidget* FWindow;
  bool FDone = false;
};

bool HasFrameFit(const QWidget* window) {
  for (const QObject* child : window->children())
    if (dynamic_cast<const TFrameFit*>(child) != nullptr) return true;
  return false;
}

}  // namespace

void ApplyFormPos(QWidget* window, TFormPos pos, bool withSize) {
  const bool maximized = pos.Maximized;
  PutOnScreens(window, pos, withSize, ExpectedFrame(window));
  if (maximized) window->setWindowState(window->windowState() | Qt::WindowMaximized);
  if (!window->isVisible() && Framed(window) && !HasFrameFit(window))
    new TFrameFit(window);
}

void ReadWindowPlace(QWidget* window, const std::string& name, bool withSize) {
  TFormPos pos;
  pos.Width = window->width();
  pos.Height = window->height();
  ReadFormPos(name, pos);
  ApplyFormPos(window, pos, withSize);
}

void WriteWindowPlace(const QWidget* window, const std::string& name, bool withSize, bool withMaximized) {
  const TFormPos pos = WindowFormPos(window);
  WriteFormPos(name, pos, withSize, withMaximized && pos.Maximized);
}

bool ReadColumnWidths(QHeaderView* header, const std::string& prefix) {
  bool stored = false;
  for (int i = 0; i < header->count(); ++i) {
    TFormPos pos;
    ReadFormPos(prefix + std::to_string(i), pos);
    if (pos.Width <= 0) continue;
    header->resizeSection(i, pos.Width);
    stored = true;
  }
  return stored;
}

void WriteColumnWidths(const QHeaderView* header, const std::string& prefix) {
  for (int i = 0; i < header->count(); ++i) {
    TFormPos pos;
    pos.Width = header->sectionSize(i);
    WriteFormPos(prefix + std::to_string(i), pos, true, false);
  }
}

TWindowPlaceKeeper::TWindowPlaceKeeper(QWidget* window, std::string name, bool withSize, bool withMaximized)
    : QObject(window), FWindow(window), FName(std::move(name)), FWithSize(withSize), FWithMaximized(withMaximized) {
  ReadWindowPlace(FWindow, FName, FWithSize);
  FShown = FWindow->isVisible();
  FWindow->installEventFilter(this);
  if (QCoreApplication* app = QCoreApplication::instance())
    connect(app, &QCoreApplication::aboutToQuit, this, [this] {
      if (FWindow->isVisible()) Write();
    });
}

bool TWindowPlaceKeeper::KeepColumns(QHeaderView* header, std::string prefix) {
  const bool stored = ReadColumnWidths(header, prefix);
  FColumns.emplace_back(header, std::move(prefix));
  return stored;
}

void TWindowPlaceKeeper::Write() {
  TFormPos pos = WindowFormPos(FWindow);
  if (FAdjust) FAdjust(pos);
  WriteFormPos(FName, pos, FWithSize, FWithMaximized && pos.Maximized);
  for (const auto& [header, prefix] : FColumns)
    if (header) WriteColumnWidths(header, prefix);
  FShown = FWindow->isVisible();
}

bool TWindowPlaceKeeper::eventFilter(QObject* watched, QEvent* event) {
  if (watched == FWindow) {
    if (event->type() == QEvent::Show) {
      FShown = true;
    } else if (event->type() == QEvent::Hide && FShown) {
      Write();
      FShown = false;
      // Given as the inside's place, the next show puts the window exactly here.
      if (IsNormal(FWindow) && !event->spontaneous()) FWindow->setGeometry(FWindow->geometry());
    }
  }
  return QObject::eventFilter(watched, event);
}

TWindowPlaceKeeper* KeepWindowPlace(QWidget* window, const std::string& name, bool withSize, bool withMaximized) {
  return new TWindowPlaceKeeper(window, name, withSize, withMaximized);
}
