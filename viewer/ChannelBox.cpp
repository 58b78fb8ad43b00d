/*
 * A combo box whose entries carry a name and, under a role of their own, a logo. The base class
 * calls the draw routine set in the constructor, which fetches both by index and passes them to
 * the static cbChannelDrawItem. Row height depends on the font, so it is set at construction and
 * again on each font change.
 */
#include "ChannelBox.h"

#include <QEvent>
#include <QPainter>
#include <QStandardItemModel>
#include <algorithm>

#include "ImageLibs.h"

namespace {
// Qt::UserRole itself is the default role of itemData, so the picture takes the next one and
// leaves that free.
constexpr int kPictureRole = Qt::UserRole + 1;
}

TChannelBox::TChannelBox(QWidget* parent) : TOwnerDrawComboBox(kItemHeight, kDropDownCount, parent) {
  setSizeAdjustPolicy(QComboBox::AdjustToContentsOnFirstShow);
  SetDrawItem([this](QPainter& painter, const QRect& rect, int index) {
    cbChannelDrawItem(painter, rect, itemText(index), Picture(index));
  });
  SetItemHeight(RowHeight());
  // Long enough for the names of most channel lists; a longer one is cut in the closed box.
  FitWidestEntry(kTextLeft, kMostNameChars);
}

int TChannelBox::RowHeight() const {
  // The tallest need wins: a 16 pixel logo asks for 18 and a 14 pixel font for 16, so with the
  // least height of 17 the row gets 18.
  const int logo = ImageKindSize(ikChannel).height() + 2 * kPictureGap;
  return std::max({kItemHeight, logo, fontMetrics().height() + 2 * kPictureGap});
}

void TChannelBox::changeEvent(QEvent* event) {
  TOwnerDrawComboBox::changeEvent(event);
  if (event->type() == QEvent::FontChange) SetItemHeight(RowHeight());
}

void TChannelBox::AddChannel(const QString& name, const QPixmap& picture) {
  addItem(name);
  // addItem appends, so the new entry is the last one.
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
  // The model takes ownership of the items here.
  items->invisibleRootItem()->appendRows(rows);
}

QPixmap TChannelBox::Picture(int index) const { return itemData(index, kPictureRole).value<QPixmap>(); }

void TChannelBox::SetPicture(int index, const QPixmap& picture) { setItemData(index, picture, kPictureRole); }

QRect TChannelBox::PictureRect(const QRect& row, const QSize& picture) {
  // A row 200 by 18 at (0, 0) leaves the logo 29 by 16 from (0, 1). A 24 by 12 logo then goes to
  // (0, 3); one of 40 by 20 is cut to 29 by 16.
  const QRect room(row.left(), row.top() + kPictureGap, kTextLeft - kPictureGap, row.height() - 2 * kPictureGap);
  const QSize shown = picture.boundedTo(room.size());
  return {QPoint(room.left(), room.top() + (room.height() - shown.height()) / 2), shown};
}

QRect TChannelBox::TextRect(const QRect& row) {
  return {row.left() + kTextLeft, row.top(), std::max(0, row.width() - kTextLeft), row.height()};
}

void TChannelBox::cbChannelDrawItem(QPainter& painter, const QRect& rect, const QString& text, const QPixmap& picture) {
  painter.drawText(TextRect(rect), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
  if (picture.isNull()) return;
  const QRect at = PictureRect(rect, picture.size());
  // The source rectangle has the size of the target, so a large logo loses its right and bottom
  // parts and is not scaled.
  painter.drawPixmap(at.topLeft(), picture, QRect(QPoint(0, 0), at.size()));
}
