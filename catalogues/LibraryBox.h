#pragma once
// The editable box of logo names shared by the channel editor and the item dialog: it tells
// when its list is about to open, so the list can be refilled then, and Shift+Enter applies
// what is typed (Enter alone stays the window's OK).
#include <QComboBox>

class TLibraryBox : public QComboBox {
  Q_OBJECT
 public:
  explicit TLibraryBox(QWidget* parent = nullptr);
  void showPopup() override;

 Q_SIGNALS:
  void DroppedDown();
  void ShiftEnter();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
};
