#pragma once
// The hover panel: a captioned panel with a hand cursor whose bevel follows the mouse
// (raised while the pointer is over it, lowered while the left button is down). The main
// window's date panel is one.
#include <QLabel>

enum TPanelBevel { bvNone, bvLowered, bvRaised, bvSpace };

class TQVPanel : public QLabel {
  Q_OBJECT
 public:
  explicit TQVPanel(QWidget* parent = nullptr);

  TPanelBevel BevelOuter() const { return FBevelOuter; }
  void SetBevelOuter(TPanelBevel value);
  TPanelBevel BevelInner() const { return FBevelInner; }
  void SetBevelInner(TPanelBevel value);
  bool MouseIn() const { return FMouseIn; }

 Q_SIGNALS:
  // A left click: pressed and released over the panel.
  void clicked();

 protected:
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  void CMMouseEnter();
  void CMMouseLeave();
  // The pointer is seen at pos: an enter or leave that the button grab kept back is
  // handled now, so the panel reacts as if it had been told at once.
  void FollowPointer(const QPointF& pos);

  bool FMouseIn = false;
  bool FClicked = false;  // the left button went down over the panel
  TPanelBevel FBevelOuter = bvRaised;
  TPanelBevel FBevelInner = bvNone;
};
