#include "StatusBar.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>

TStatusBar::TStatusBar(QWidget* parent) : QWidget(parent) {
  setMouseTracking(true);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void TStatusBar::SetPanels(std::vector<TPanel> panels) {
  FPanels = std::move(panels);
  update();
}

void TStatusBar::SetPanelText(int index, const QString& text) {
  if (index < 0 || index >= PanelCount()) return;
  auto& panel = FPanels[static_cast<std::size_t>(index)];
  if (panel.Text == text) return;
  panel.Text = text;
  update(PanelRect(index));
}

void TStatusBar::SetPanelWidth(int index, int width) {
  if (index < 0 || index >= PanelCount()) return;
  auto& panel = FPanels[static_cast<std::size_t>(index)];
  if (panel.Width == width) return;
  panel.Width = std::max(0, width);
  update();
}

QRect TStatusBar::PanelRect(int index) const {
  if (index < 0 || index >= PanelCount()) return {};
  int left = 0;
  for (int i = 0; i < index; ++i) left += FPanels[static_cast<std::size_t>(i)].Width;
  int width = FPanels[static_cast<std::size_t>(index)].Width;
  // As in any status bar, the last panel reaches the bar's right end.
  if (index == PanelCount() - 1) width = std::max(width, this->width() - left);
  return QRect(left, 0, width, height());
}

int TStatusBar::PanelAt(int x) const {
  for (int i = 0; i < PanelCount(); ++i) {
    const QRect r = PanelRect(i);
    if (x > r.left() && x < r.left() + r.width()) return i;
  }
  return -1;
}

int TStatusBar::TextWidth(const QString& text) const { return fontMetrics().horizontalAdvance(text); }

void TStatusBar::SetSimplePanel(bool simple) {
  if (FSimple == simple) return;
  FSimple = simple;
  update();
}

void TStatusBar::SetSimpleText(const QString& text) {
  FSimpleText = text;
  if (FSimple) update();
}

QSize TStatusBar::sizeHint() const {
  int width = 0;
  for (const auto& panel : FPanels) width += panel.Width;
  return {width, fontMetrics().height() + 6};
}

void TStatusBar::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), palette().window());
  const QColor dark = palette().color(QPalette::Mid);
  const QColor light = palette().color(QPalette::Light);
  auto frame = [&](const QRect& r) {
    p.setPen(dark);
    p.drawLine(r.topLeft(), r.topRight());
    p.drawLine(r.topLeft(), r.bottomLeft());
    p.setPen(light);
    p.drawLine(r.bottomLeft(), r.bottomRight());
    p.drawLine(r.topRight(), r.bottomRight());
  };
  p.setPen(palette().color(QPalette::WindowText));
  if (FSimple) {
    const QRect r = rect().adjusted(1, 1, -2, -2);
    frame(r);
    p.setPen(palette().color(QPalette::WindowText));
    p.drawText(r.adjusted(3, 0, -3, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, FSimpleText);
    return;
  }
  for (int i = 0; i < PanelCount(); ++i) {
    const QRect r = PanelRect(i).adjusted(1, 1, -2, -2);
    if (r.width() <= 0) continue;
    frame(r);
    const auto& panel = FPanels[static_cast<std::size_t>(i)];
    const QRect inner = r.adjusted(1, 1, 0, 0);
    p.save();
    p.setClipRect(inner);
    p.setPen(palette().color(QPalette::WindowText));
    if (panel.OwnerDraw) {
      if (OnDrawPanel) OnDrawPanel(p, i, inner);
    } else {
      p.drawText(inner.adjusted(2, 0, -2, 0), panel.Alignment | Qt::AlignVCenter | Qt::TextSingleLine, panel.Text);
    }
    p.restore();
  }
}

void TStatusBar::mouseMoveEvent(QMouseEvent* event) {
  if (OnMouseMove) OnMouseMove(static_cast<int>(event->position().x()));
  QWidget::mouseMoveEvent(event);
}
