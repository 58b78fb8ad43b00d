#include "WholeFrame.h"

#include <QAbstractScrollArea>
#include <QEvent>
#include <QFrame>
#include <QPainter>

namespace {

// Paints the panel's lines over what the field painted, in place of the frame Qt no longer
// draws for it.
class TWholePanel : public QObject {
 public:
  TWholePanel(QFrame* field, bool sunken) : QObject(field), FSunken(sunken) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::Paint) return QObject::eventFilter(watched, event);
    auto* field = static_cast<QFrame*>(watched);
    // The field paints what it shows first; the lines then go over its edges.
    static_cast<QObject*>(field)->event(event);
    const QPalette::ColorGroup group = !field->isEnabled()        ? QPalette::Disabled
                                       : field->isActiveWindow() ? QPalette::Active
                                                                 : QPalette::Inactive;
    const QColor dark = field->palette().color(group, QPalette::Dark);
    const QColor light = field->palette().color(group, QPalette::Light);
    const QColor& topLeft = FSunken ? dark : light;
    const QColor& bottomRight = FSunken ? light : dark;
    // Each line fills a whole pixel of the field, which covers at least one pixel of the
    // screen inside the field at any scale. As Qt draws them, the corners at the top right
    // and bottom left take the lower right colour.
    const QRect r = field->rect();
    QPainter painter(field);
    painter.fillRect(QRect(r.left(), r.top(), r.width(), 1), topLeft);
    painter.fillRect(QRect(r.left(), r.top(), 1, r.height()), topLeft);
    painter.fillRect(QRect(r.left(), r.bottom(), r.width(), 1), bottomRight);
    painter.fillRect(QRect(r.right(), r.top(), 1, r.height()), bottomRight);
    return true;
  }

 private:
  bool FSunken;
};

}  // namespace

void KeepFrameWhole(QAbstractScrollArea* box) {
  if (!box) return;
  box->setBackgroundRole(QPalette::Base);
  box->setAutoFillBackground(true);
  box->viewport()->setAutoFillBackground(false);
}

void KeepPanelWhole(QFrame* field) {
  if (!field || field->frameShape() != QFrame::Panel || field->lineWidth() != 1 ||
      field->frameShadow() == QFrame::Plain)
    return;
  const bool sunken = field->frameShadow() == QFrame::Sunken;
  // The text keeps its place inside the one-pixel lines.
  field->setFrameShape(QFrame::NoFrame);
  field->setContentsMargins(1, 1, 1, 1);
  field->installEventFilter(new TWholePanel(field, sunken));
}
