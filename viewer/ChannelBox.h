#pragma once
// The channel box: every entry drawn with its channel's logo at the left and the name beside
// it, in rows of fixed height, the closed box drawn the same way.
#include <QPixmap>
#include <QString>
#include <utility>
#include <vector>

#include "OwnerDrawComboBox.h"

class TChannelBox : public TOwnerDrawComboBox {
  Q_OBJECT
 public:
  static constexpr int kItemHeight = 17;  // the least row height
  static constexpr int kDropDownCount = 19;
  static constexpr int kTextLeft = 30;
  // The closed box is wide enough for the longest channel name, up to this many average
  // characters.
  static constexpr int kMostNameChars = 32;
  // Clear pixels above and below a logo, and between a logo and the name.
  static constexpr int kPictureGap = 1;

  explicit TChannelBox(QWidget* parent = nullptr);

  // Adds an entry; a null picture draws no logo.
  void AddChannel(const QString& name, const QPixmap& picture);
  // Adds the entries in this order, in one insertion however many there are.
  void AddChannels(const std::vector<std::pair<QString, QPixmap>>& channels);
  QPixmap Picture(int index) const;
  // Gives entry index another picture.
  void SetPicture(int index, const QPixmap& picture);

  // The row height for the box's font: a channel logo with a clear pixel above and below, so
  // that the logos of neighbouring rows never touch, and a line of the name.
  int RowHeight() const;
  // Where the logo of that size goes in a row: at the left edge, centred in the row's height
  // within its clear pixels, and cut to the room left of the name.
  static QRect PictureRect(const QRect& row, const QSize& picture);
  // Where the name goes: 30 pixels right of the row's left edge, centred in its height.
  static QRect TextRect(const QRect& row);

  // Draws one entry into rect (background already filled): the name and the logo where the
  // two routines above put them.
  static void cbChannelDrawItem(QPainter& painter, const QRect& rect, const QString& text, const QPixmap& picture);

 protected:
  void changeEvent(QEvent* event) override;
};
