#include "WindowPlace.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QHeaderView>
#include <QScreen>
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

TFormPos WindowFormPos(const QWidget* window) {
  const bool normal = !(window->windowState() & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen));
  const QRect inside = normal ? window->geometry() : window->normalGeometry();
  TFormPos pos;
  pos.Left = inside.x();
  pos.Top = inside.y();
  pos.Width = inside.width();
  pos.Height = inside.height();
  pos.Maximized = window->isMaximized();
  return pos;
}

void ApplyFormPos(QWidget* window, TFormPos pos, bool withSize) {
  pos = FitFormPosToScreens(pos, ScreenRects());
  QSize size = window->size();
  if (withSize) {
    size = QSize(pos.Width != -1 ? pos.Width : size.width(), pos.Height != -1 ? pos.Height : size.height())
               .expandedTo(window->minimumSize())
               .boundedTo(window->maximumSize());
  }
  // setGeometry places the inside; move() would place the frame, which the window system
  // may take for the inside's place while it does not know the frame yet.
  if (pos.Left != -1 && pos.Top != -1)
    window->setGeometry(pos.Left, pos.Top, size.width(), size.height());
  else
    window->resize(size);
  if (pos.Maximized) window->setWindowState(window->windowState() | Qt::WindowMaximized);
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
      const bool normal =
          !(FWindow->windowState() & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen));
      if (normal && !event->spontaneous()) FWindow->setGeometry(FWindow->geometry());
    }
  }
  return QObject::eventFilter(watched, event);
}

TWindowPlaceKeeper* KeepWindowPlace(QWidget* window, const std::string& name, bool withSize, bool withMaximized) {
  return new TWindowPlaceKeeper(window, name, withSize, withMaximized);
}
