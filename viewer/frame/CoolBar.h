#pragma once
// The band area above the programme list: rows of bands, each band a grip, an optional
// caption and one control (a tool bar, a combo box, the date panel). The user drags a band
// by its grip or caption to another place in its row, into another row or into a new row
// above or below the others, and drags a band's right edge to make it wider or narrower.
// While a row has room, a band whose control is cut (a tool bar with buttons behind its
// overflow arrow) grows to show it whole, and the last band of a row takes what is left of
// the row (LayoutBandRow).
//
// The bar does not decide anything about its layout's storage: Layout() reports the bands
// as plain records and ApplyLayout() takes them back, looking the controls up by their
// objectName among the controls the bar was given.
#include <QFrame>
#include <QPointer>
#include <QProxyStyle>
#include <QString>
#include <vector>

#include "BandLayout.h"

class QLabel;
class TCoolBand;

// The look of a tool bar inside a band: no frame and no panel of its own (the band is its
// frame), no margin, buttons one pixel apart. Given to the bar alone (QWidget::setStyle), so
// its buttons keep the program's style. A style sheet would give the same look, but makes
// each of the bar's buttons compute its look anew whenever the bar moves into a band.
class TBandToolBarStyle final : public QProxyStyle {
  Q_OBJECT
 public:
  // Over a style of the same kind as the program's.
  TBandToolBarStyle();
  int pixelMetric(PixelMetric metric, const QStyleOption* option = nullptr,
                  const QWidget* widget = nullptr) const override;
  void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                   const QWidget* widget = nullptr) const override;
  void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;
};

class TCoolBar : public QFrame {
  Q_OBJECT
 public:
  explicit TCoolBar(QWidget* parent = nullptr);
  ~TCoolBar() override;

  // Appends a band; the control (may be null) becomes the bar's. Returns its position.
  int AddBand(QWidget* control, const QString& text, int width, bool newRow);
  int BandCount() const { return static_cast<int>(FBands.size()); }

  QWidget* BandControl(int band) const;
  QString BandText(int band) const;
  bool BandVisible(int band) const;
  bool BandBreak(int band) const;
  int BandWidth(int band) const;
  // Out-of-range positions are ignored.
  void SetBandVisible(int band, bool visible);
  void SetBandText(int band, const QString& text);
  void SetBandBreak(int band, bool newRow);
  void SetBandWidth(int band, int width);
  // The control leaves any other band it sat in; null leaves the band empty.
  void SetBandControl(int band, QWidget* control);
  // The band of the control with that objectName, -1 when no band holds one.
  int BandOfControl(const QString& name) const;
  // The bar's control with that objectName, in a band or not; null when none.
  QWidget* FindControl(const QString& name) const;

  // Band captions shown (true) or hidden.
  bool ShowText() const { return FShowText; }
  void SetShowText(bool show);

  // The bands as stored records, in order.
  TBands Layout() const;
  // Takes records for the first bands (extra records are ignored, missing ones leave their
  // bands alone), all in one update. A control no band holds afterwards is hidden.
  void ApplyLayout(const TBands& bands);

  // Where a dragged band would go when dropped at a point of the bar.
  struct TDropPlace {
    bool NewRow = false;  // a row of its own: before row `Row` (Row == row count: at the end)
    int Row = 0;
    int Before = -1;      // in row `Row`: the band it goes in front of, -1 at the row's end
    friend bool operator==(const TDropPlace&, const TDropPlace&) = default;
  };
  TDropPlace DropPlaceAt(QPoint pos) const;
  // Moves the band to the place; true when the layout changed.
  bool DropBand(int band, const TDropPlace& place);

  // The visible bands row by row, as shown now.
  std::vector<std::vector<int>> Rows() const;
  // The band's rectangle in the bar, and the part of it that drags the band (grip and
  // caption) and the part that resizes it (its right edge); empty for a hidden band.
  QRect BandRect(int band) const;
  QRect GripRect(int band) const;
  QRect SizeRect(int band) const;
  // The smallest width the band is laid out with: grip, caption and a little of the control.
  int MinBandWidth(int band) const;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 Q_SIGNALS:
  // The user moved or resized a band.
  void BandsChanged();

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  friend class TCoolBand;
  struct TBandItem {
    TCoolBand* Widget = nullptr;
    bool Visible = true;
    bool Break = true;
    int Width = 0;
  };

  bool Valid(int band) const { return band >= 0 && band < BandCount(); }
  int RowHeight(const std::vector<int>& row) const;
  void Relayout();
  // Called by the bands while the user drags.
  void DragTo(int band, QPoint pos);
  void DragDone(int band, QPoint pos, bool drop);
  void ShowIndicator(const TDropPlace& place);

  std::vector<TBandItem> FBands;
  std::vector<QPointer<QWidget>> FControls;  // every control the bar was given
  std::vector<QRect> FRowRects;               // as laid out last
  QWidget* FIndicator = nullptr;
  bool FShowText = true;
  bool FUpdating = false;
};
