/*
 * Paints a label with up to two nested one-pixel bevels and turns raw mouse events into hover
 * state and a click. The event handlers bring FMouseIn up to date first, directly or through
 * FollowPointer, and then set the inner bevel. The setters ask for a repaint when the value
 * differs, and paintEvent draws the bevels over the label's own output.
 */
#include "qvCtrls.h"

#include <QMouseEvent>
#include <QPainter>
#include <utility>

namespace {

// One bevel line of 1 pixel round rect, which then shrinks by that pixel.
void Frame3D(QPainter& painter, QRect& rect, const QColor& topLeft, const QColor& bottomRight) {
  // QRect's right() is left + width - 1, so the lines fall inside the rect: 80 by 20 at 0,0 is
  // drawn along x 0 and 79 and y 0 and 19, and leaves 78 by 18 at 1,1.
  if (rect.width() <= 0 || rect.height() <= 0) return;
  painter.setPen(topLeft);
  painter.drawLine(rect.left(), rect.bottom(), rect.left(), rect.top());
  painter.drawLine(rect.left(), rect.top(), rect.right(), rect.top());
  painter.setPen(bottomRight);
  painter.drawLine(rect.right(), rect.top(), rect.right(), rect.bottom());
  painter.drawLine(rect.right(), rect.bottom(), rect.left(), rect.bottom());
  rect.adjust(1, 1, -1, -1);
}

void DrawBevel(QPainter& painter, QRect& rect, TPanelBevel bevel, const QPalette& palette) {
  switch (bevel) {
    case bvNone: return;
    case bvRaised: Frame3D(painter, rect, palette.color(QPalette::Light), palette.color(QPalette::Dark)); return;
    case bvLowered: Frame3D(painter, rect, palette.color(QPalette::Dark), palette.color(QPalette::Light)); return;
    case bvSpace: Frame3D(painter, rect, palette.color(QPalette::Button), palette.color(QPalette::Button)); return;
  }
}

}  // namespace

TQVPanel::TQVPanel(QWidget* parent) : QLabel(parent) {
  setTextFormat(Qt::PlainText);
  setAlignment(Qt::AlignCenter);
  // Room for both bevels, so the caption never runs under them.
  setContentsMargins(2, 2, 2, 2);
  FMouseIn = false;
  setCursor(Qt::PointingHandCursor);
  SetBevelOuter(bvNone);
}

void TQVPanel::SetBevelOuter(TPanelBevel value) {
  if (FBevelOuter == value) return;
  FBevelOuter = value;
  update();
}

void TQVPanel::SetBevelInner(TPanelBevel value) {
  if (FBevelInner == value) return;
  FBevelInner = value;
  update();
}

void TQVPanel::CMMouseEnter() {
  FMouseIn = true;
  SetBevelInner(bvRaised);
}

void TQVPanel::CMMouseLeave() {
  FMouseIn = false;
  SetBevelInner(bvNone);
}

void TQVPanel::FollowPointer(const QPointF& pos) {
  const bool inside = rect().contains(pos.toPoint());
  if (inside && !FMouseIn) CMMouseEnter();
  else if (!inside && FMouseIn) CMMouseLeave();
}

void TQVPanel::enterEvent(QEnterEvent* event) {
  QLabel::enterEvent(event);
  // A press may already have noted the entry through FollowPointer; entering again would turn its
  // lowered bevel back to raised.
  if (!FMouseIn) CMMouseEnter();
}

void TQVPanel::leaveEvent(QEvent* event) {
  QLabel::leaveEvent(event);
  if (FMouseIn) CMMouseLeave();
}

void TQVPanel::mousePressEvent(QMouseEvent* event) {
  FollowPointer(event->position());
  if (event->button() == Qt::LeftButton) {
    // Set after FollowPointer, whose late enter would make the bevel raised.
    SetBevelInner(bvLowered);
    FClicked = true;
  }
  QLabel::mousePressEvent(event);
}

void TQVPanel::mouseMoveEvent(QMouseEvent* event) {
  FollowPointer(event->position());
  QLabel::mouseMoveEvent(event);
}

void TQVPanel::mouseReleaseEvent(QMouseEvent* event) {
  FollowPointer(event->position());
  const bool left = event->button() == Qt::LeftButton;
  if (left) SetBevelInner(FMouseIn ? bvRaised : bvNone);
  QLabel::mouseReleaseEvent(event);
  // The flag is cleared even when the release falls outside, so a later release cannot reuse this
  // press. The signal comes last, after the bevel and the base class are done.
  if (left && std::exchange(FClicked, false) && rect().contains(event->position().toPoint())) Q_EMIT clicked();
}

void TQVPanel::paintEvent(QPaintEvent* event) {
  QLabel::paintEvent(event);
  QPainter painter(this);
  QRect r = rect();
  DrawBevel(painter, r, FBevelOuter, palette());
  DrawBevel(painter, r, FBevelInner, palette());
}
