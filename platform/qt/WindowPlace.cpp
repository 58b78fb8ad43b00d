#include "WindowPlace.h"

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

void ReadColumnWidths(QHeaderView* header, const std::string& prefix) {
  for (int i = 0; i < header->count(); ++i) {
    TFormPos pos;
    pos.Width = header->sectionSize(i);
    ReadFormPos(prefix + std::to_string(i), pos);
    if (pos.Width > 0) header->resizeSection(i, pos.Width);
  }
}

void WriteColumnWidths(const QHeaderView* header, const std::string& prefix) {
  for (int i = 0; i < header->count(); ++i) {
    TFormPos pos;
    pos.Width = header->sectionSize(i);
    WriteFormPos(prefix + std::to_string(i), pos, true, false);
  }
}
