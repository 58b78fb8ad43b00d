#include "ChannelBox.h"

#include <QPainter>
#include <QStandardItemModel>

namespace {
constexpr int kPictureRole = Qt::UserRole + 1;
}

TChannelBox::TChannelBox(QWidget* parent) : TOwnerDrawComboBox(kItemHeight, kDropDownCount, parent) {
  setSizeAdjustPolicy(QComboBox::AdjustToContentsOnFirstShow);
  SetDrawItem([this](QPainter& painter, const QRect& rect, int index) {
    cbChannelDrawItem(painter, rect, itemText(index), Picture(index));
  });
}

void TChannelBox::AddChannel(const QString& name, const QPixmap& picture) {
  addItem(name);
  setItemData(count() - 1, picture, kPictureRole);
}

void TChannelBox::AddChannels(const std::vector<std::pair<QString, QPixmap>>& channels) {
  auto* items = qobject_cast<QStandardItemModel*>(model());
  if (!items) {
    for (const auto& [name, picture] : channels) AddChannel(name, picture);
    return;
  }
  // Each entry added alone would have the box and its list take in one more row, a thousand
  // times over for a large channel list.
  QList<QStandardItem*> rows;
  rows.reserve(static_cast<qsizetype>(channels.size()));
  for (const auto& [name, picture] : channels) {
    auto* item = new QStandardItem(name);
    item->setData(picture, kPictureRole);
    rows.append(item);
  }
  items->invisibleRootItem()->appendRows(rows);
}

QPixmap TChannelBox::Picture(int index) const { return itemData(index, kPictureRole).value<QPixmap>(); }

void TChannelBox::SetPicture(int index, const QPixmap& picture) { setItemData(index, picture, kPictureRole); }

void TChannelBox::cbChannelDrawItem(QPainter& painter, const QRect& rect, const QString& text, const QPixmap& picture) {
  const QRect textRect(rect.left() + kTextLeft, rect.top() + kTextTop, std::max(0, rect.width() - kTextLeft),
                       std::max(0, rect.height() - kTextTop));
  painter.drawText(textRect, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text);
  if (!picture.isNull()) painter.drawPixmap(rect.topLeft(), picture);
}
