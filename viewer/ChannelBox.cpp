#include "ChannelBox.h"

#include <QAbstractItemView>
#include <QPainter>
#include <QStyle>
#include <QStylePainter>

namespace {
constexpr int kPictureRole = Qt::UserRole + 1;
}

TChannelBox::TChannelBox(QWidget* parent) : QComboBox(parent) {
  setItemDelegate(new TChannelItemDelegate(this));
  setMaxVisibleItems(kDropDownCount);
  setSizeAdjustPolicy(QComboBox::AdjustToContentsOnFirstShow);
}

void TChannelBox::AddChannel(const QString& name, const QPixmap& picture) {
  addItem(name);
  setItemData(count() - 1, picture, kPictureRole);
}

QPixmap TChannelBox::Picture(int index) const { return itemData(index, kPictureRole).value<QPixmap>(); }

void TChannelBox::cbChannelDrawItem(QPainter& painter, const QRect& rect, const QString& text, const QPixmap& picture,
                                    const QPalette& palette, bool selected) {
  painter.fillRect(rect, selected ? palette.highlight() : palette.base());
  painter.setPen(selected ? palette.color(QPalette::HighlightedText) : palette.color(QPalette::Text));
  const QRect textRect(rect.left() + kTextLeft, rect.top() + kTextTop, std::max(0, rect.width() - kTextLeft),
                       std::max(0, rect.height() - kTextTop));
  painter.drawText(textRect, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text);
  if (!picture.isNull()) painter.drawPixmap(rect.topLeft(), picture);
}

void TChannelBox::paintEvent(QPaintEvent*) {
  QStylePainter p(this);
  QStyleOptionComboBox opt;
  initStyleOption(&opt);
  opt.currentText.clear();
  opt.currentIcon = QIcon();
  p.drawComplexControl(QStyle::CC_ComboBox, opt);
  const QRect edit = style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, this);
  if (currentIndex() < 0) return;
  // The closed box shows the chosen entry as the list draws it, in a row of the list's height.
  QRect row(edit.left(), edit.top() + (edit.height() - kItemHeight) / 2, edit.width(), kItemHeight);
  p.save();
  p.setClipRect(edit);
  cbChannelDrawItem(p, row, currentText(), Picture(currentIndex()), palette(), false);
  p.restore();
}

void TChannelItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  const bool selected = option.state & QStyle::State_Selected;
  TChannelBox::cbChannelDrawItem(*painter, option.rect, index.data(Qt::DisplayRole).toString(),
                                 index.data(kPictureRole).value<QPixmap>(), option.palette, selected);
}

QSize TChannelItemDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
  const int width = TChannelBox::kTextLeft + option.fontMetrics.horizontalAdvance(index.data(Qt::DisplayRole).toString()) + 4;
  return {width, TChannelBox::kItemHeight};
}
