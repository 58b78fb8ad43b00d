#pragma once
// The hyperlink label: a blue, hand-cursor caption that opens its URL (or, without one, its
// own caption) with the desktop's application when clicked, and changes colour and
// underline while the mouse is over it or pressed. The about window's links are two.
#include <QLabel>
#include <QString>
#include <cstdint>
#include <memory>

using TColor = std::int32_t;  // a colour in the Windows layout, $00BBGGRR

enum TUnderlineTracking { utNever = 0, utTrack = 1, utEver = 2 };

enum TWindowState { wsNormal, wsMinimized, wsMaximized };

// The colours and underline of a label while the mouse is over it or pressed.
class THotTracking {
 public:
  TColor ClickColor = 0;
  TColor TrackColor = 0;
  TUnderlineTracking Underline = utNever;

  void Assign(const THotTracking& Source);
};

class TUrlLabel : public QLabel {
  Q_OBJECT
  Q_PROPERTY(QString URL READ URL WRITE SetURL)
  Q_PROPERTY(int FontColor READ FontColor WRITE SetFontColor)

 public:
  explicit TUrlLabel(QWidget* parent = nullptr);
  ~TUrlLabel() override;

  TWindowState BrowserState() const { return FBrowserState; }
  void SetBrowserState(TWindowState value) { FBrowserState = value; }
  // The label's own settings; changing them here, as a stored layout does, leaves the
  // font alone.
  THotTracking& HotTracking() { return *FHotTracking; }
  const THotTracking& HotTracking() const { return *FHotTracking; }
  // Takes the three values and underlines the font exactly when Underline is utEver.
  void SetHotTracking(const THotTracking& value);
  const QString& URL() const { return FURL; }
  void SetURL(const QString& value) { FURL = value; }

  // The font colour, as a TColor.
  TColor FontColor() const;
  void SetFontColor(TColor color);
  bool Underlined() const { return font().underline(); }
  bool MouseIn() const { return FMouseIn; }

  // Takes the font colour as the one the label returns to. Runs by itself before the
  // label is first shown, once its window has been set up; a window may call it earlier.
  void Loaded();
  // Copies BrowserState, the three HotTracking values and URL.
  void Assign(const TUrlLabel& Source);
  // Reports the click, then opens the URL, or the caption when the URL is blank; nothing
  // when both are blank. A failure to open is not reported.
  virtual void Click();

 Q_SIGNALS:
  void clicked();

 protected:
  bool event(QEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  void CMMouseEnter();
  void CMMouseLeave();
  void FollowPointer(const QPointF& pos);
  void SetUnderline(bool on);

  TColor FOrgColor;
  bool FMouseIn = false;
  bool FClicked = false;  // the left button went down over the label
  bool FLoaded = false;
  TWindowState FBrowserState = wsNormal;
  std::unique_ptr<THotTracking> FHotTracking;
  QString FURL;
};
