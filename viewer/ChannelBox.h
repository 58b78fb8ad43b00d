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
  static constexpr int kItemHeight = 17;
  static constexpr int kDropDownCount = 19;
  static constexpr int kTextLeft = 30;
  static constexpr int kTextTop = 2;

  explicit TChannelBox(QWidget* parent = nullptr);

  // Adds an entry; a null picture draws no logo.
  void AddChannel(const QString& name, const QPixmap& picture);
  // Adds the entries in this order, in one insertion however many there are.
  void AddChannels(const std::vector<std::pair<QString, QPixmap>>& channels);
  QPixmap Picture(int index) const;
  // Gives entry index another picture.
  void SetPicture(int index, const QPixmap& picture);

  // Draws one entry into rect (background already filled): the name 30 pixels right of and
  // 2 pixels below the top-left corner, the logo at that corner in its own size.
  static void cbChannelDrawItem(QPainter& painter, const QRect& rect, const QString& text, const QPixmap& picture);
};
