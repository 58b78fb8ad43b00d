#include "OwnerDrawComboBox.h"

#include <QPainter>
#include <QStyle>
#include <QStylePainter>

TOwnerDrawComboBox::TOwnerDrawComboBox(int itemHeight, int dropDownCount, QWidget* parent)
    : QComboBox(parent), FItemHeight(itemHeight) {
  setItemDelegate(new TOwnerDrawItemDelegate(this));
  setMaxVisibleItems(dropDownCount);
}

void TOwnerDrawComboBox::PaintItem(QPainter& painter, const QRect& rect, int index, const QPalette& palette,
                                   bool selected) const {
  painter.fillRect(rect, selected ? palette.highlight() : palette.base());
  painter.setPen(palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
  if (FDrawItem) FDrawItem(painter, rect, index);
}

void TOwnerDrawComboBox::paintEvent(QPaintEvent*) {
  QStylePainter p(this);
  QStyleOptionComboBox opt;
  initStyleOption(&opt);
  opt.currentText.clear();
  opt.currentIcon = QIcon();
  p.drawComplexControl(QStyle::CC_ComboBox, opt);
  if (currentIndex() < 0) return;
  const QRect edit = style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, this);
  // The closed box shows the chosen entry as the list draws it, in a row of the list's height.
  const QRect row(edit.left(), edit.top() + (edit.height() - FItemHeight) / 2, edit.width(), FItemHeight);
  p.save();
  p.setClipRect(edit);
  QPalette palette = this->palette();
  if (!isEnabled()) palette.setCurrentColorGroup(QPalette::Disabled);
  PaintItem(p, row, currentIndex(), palette, false);
  p.restore();
}

void TOwnerDrawItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                   const QModelIndex& index) const {
  FBox->PaintItem(*painter, option.rect, index.row(), option.palette, option.state & QStyle::State_Selected);
}

QSize TOwnerDrawItemDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
  const int width = option.fontMetrics.horizontalAdvance(index.data(Qt::DisplayRole).toString()) + 40;
  return {width, FBox->ItemHeight()};
}
