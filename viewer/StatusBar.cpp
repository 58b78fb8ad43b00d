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
  // The last panel's text may take room from the others.
  if (index == PanelCount() - 1) {
    updateGeometry();
    update();
  } else {
    update(PanelRect(index));
  }
}

void TStatusBar::SetPanelWidth(int index, int width) {
  if (index < 0 || index >= PanelCount()) return;
  auto& panel = FPanels[static_cast<std::size_t>(index)];
  if (panel.Width == width) return;
  panel.Width = std::max(0, width);
  update();
}

namespace {

// A panel's frame is drawn one pixel inside its rectangle at the left and top and two at the
// right and bottom; its text keeps a small margin inside the frame.
QRect FrameRect(const QRect& panel) { return panel.adjusted(1, 1, -2, -2); }
QRect TextRectIn(const QRect& frame) { return frame.adjusted(3, 1, -2, 0); }
constexpr int kTextRoom = 8;  // the panel's width less its text's room

}  // namespace

int TStatusBar::WidthForText(const QString& text) const { return TextWidth(text) + kTextRoom; }

std::vector<int> TStatusBar::ShownWidths() const {
  std::vector<int> widths;
  for (const TPanel& panel : FPanels) widths.push_back(panel.Width);
  if (widths.empty()) return widths;
  const TPanel& lastPanel = FPanels.back();
  int& last = widths.back();
  if (!lastPanel.OwnerDraw) last = std::max(last, WidthForText(lastPanel.Text));
  int others = 0;
  for (std::size_t i = 0; i + 1 < widths.size(); ++i) others += widths[i];
  // The last panel's text is what the bar is read for at a glance (the number of programmes
  // listed); the panels before it give way, the nearest first, down to nothing.
  for (std::size_t i = widths.size() - 1; i-- > 0 && others + last > width();) {
    const int cut = std::min(widths[i], others + last - width());
    widths[i] -= cut;
    others -= cut;
  }
  // As in any status bar, the last panel reaches the bar's right end.
  last = std::max(last, width() - others);
  return widths;
}

QRect TStatusBar::PanelRect(int index) const {
  if (index < 0 || index >= PanelCount()) return {};
  const std::vector<int> widths = ShownWidths();
  int left = 0;
  for (int i = 0; i < index; ++i) left += widths[static_cast<std::size_t>(i)];
  return QRect(left, 0, widths[static_cast<std::size_t>(index)], height());
}

QRect TStatusBar::TextRect(int index) const {
  if (index < 0 || index >= PanelCount()) return {};
  return TextRectIn(FrameRect(PanelRect(index)));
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

QSize TStatusBar::minimumSizeHint() const {
  const int last = FPanels.empty() || FPanels.back().OwnerDraw ? 0 : WidthForText(FPanels.back().Text);
  return {last, sizeHint().height()};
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
  const std::vector<int> widths = ShownWidths();
  int left = 0;
  for (int i = 0; i < PanelCount(); ++i) {
    const QRect r = FrameRect(QRect(left, 0, widths[static_cast<std::size_t>(i)], height()));
    left += widths[static_cast<std::size_t>(i)];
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
      // A panel that gave way shows the start of its text, marked as cut.
      const QRect text = TextRectIn(r);
      p.drawText(text, panel.Alignment | Qt::AlignVCenter | Qt::TextSingleLine,
                 fontMetrics().elidedText(panel.Text, Qt::ElideRight, text.width()));
    }
    p.restore();
  }
}

void TStatusBar::mouseMoveEvent(QMouseEvent* event) {
  if (OnMouseMove) OnMouseMove(static_cast<int>(event->position().x()));
  QWidget::mouseMoveEvent(event);
}
