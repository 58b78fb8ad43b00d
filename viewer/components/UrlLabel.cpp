/*
 * Turns a plain label into a link by changing its palette and font as the pointer enters, leaves
 * or presses. Mouse handlers feed FollowPointer, which keeps FMouseIn in step and calls the enter
 * and leave methods only on a change. FOrgColor, taken by Loaded at the first polish, is the
 * colour restored afterwards. A left press and release over the label ends in Click.
 */
#include "UrlLabel.h"

#include <QEvent>
#include <QMouseEvent>
#include <utility>

#include "QtColor.h"
#include "Shell.h"

void THotTracking::Assign(const THotTracking& Source) {
  ClickColor = Source.ClickColor;
  TrackColor = Source.TrackColor;
  Underline = Source.Underline;
}

TUrlLabel::TUrlLabel(QWidget* parent) : QLabel(parent), FHotTracking(std::make_unique<THotTracking>()) {
  // A caption is shown as it is written: no markup, no links of Qt's own.
  setTextFormat(Qt::PlainText);
  setTextInteractionFlags(Qt::NoTextInteraction);
  setCursor(Qt::PointingHandCursor);
  FBrowserState = wsNormal;
  SetFontColor(tcolor::clBlue);
  // The colour to return to is the blue of a new label until the window's layout is read.
  FOrgColor = tcolor::clBlue;
  FHotTracking->ClickColor = tcolor::clFuchsia;
  FHotTracking->TrackColor = tcolor::clRed;
  FHotTracking->Underline = utTrack;
}

TUrlLabel::~TUrlLabel() = default;

void TUrlLabel::SetHotTracking(const THotTracking& value) {
  FHotTracking->Assign(value);
  SetUnderline(FHotTracking->Underline == utEver);
}

TColor TUrlLabel::FontColor() const { return TColorFromColor(palette().color(QPalette::WindowText)); }

void TUrlLabel::SetFontColor(TColor color) {
  QColor qcolor = ColorFromTColor(color, palette());
  // A colour that does not convert falls back to the application's default text colour.
  if (!qcolor.isValid()) qcolor = QPalette().color(QPalette::WindowText);
  QPalette pal = palette();
  pal.setColor(QPalette::WindowText, qcolor);
  setPalette(pal);
}

void TUrlLabel::SetUnderline(bool on) {
  QFont f = font();
  if (f.underline() == on) return;
  f.setUnderline(on);
  setFont(f);
}

void TUrlLabel::Loaded() {
  FLoaded = true;
  FOrgColor = FontColor();
}

// The font and its colour stay as they are; the copied colours show from the next enter or press.
void TUrlLabel::Assign(const TUrlLabel& Source) {
  FBrowserState = Source.FBrowserState;
  FHotTracking->Assign(*Source.FHotTracking);
  FURL = Source.FURL;
}

void TUrlLabel::Click() {
  // Emitted before the URL is read, so a directly connected slot can still change it.
  Q_EMIT clicked();
  // Trimming serves only the blank test: a URL of spaces gives way to the caption, while other
  // text is passed on unchanged.
  const QString Target = FURL.trimmed().isEmpty() ? text() : FURL;
  // The desktop decides how the opened window is shown; every BrowserState opens.
  if (!Target.trimmed().isEmpty()) plat::ShellOpen(Target);
}

bool TUrlLabel::event(QEvent* event) {
  // Polish arrives before the first show, when the palette still holds the normal colour and not a
  // hover one.
  if (event->type() == QEvent::Polish && !FLoaded) Loaded();
  return QLabel::event(event);
}

void TUrlLabel::CMMouseEnter() {
  FMouseIn = true;
  if (FHotTracking->Underline == utTrack) SetUnderline(true);
  SetFontColor(FHotTracking->TrackColor);
}

void TUrlLabel::CMMouseLeave() {
  FMouseIn = false;
  if (FHotTracking->Underline == utTrack) SetUnderline(false);
  SetFontColor(FOrgColor);
}

// While a button is held the label keeps the mouse and gets no leave event, so dragging out and
// back is detected from the position.
void TUrlLabel::FollowPointer(const QPointF& pos) {
  const bool inside = rect().contains(pos.toPoint());
  if (inside && !FMouseIn) CMMouseEnter();
  else if (!inside && FMouseIn) CMMouseLeave();
}

void TUrlLabel::enterEvent(QEnterEvent* event) {
  QLabel::enterEvent(event);
  if (!FMouseIn) CMMouseEnter();
}

void TUrlLabel::leaveEvent(QEvent* event) {
  QLabel::leaveEvent(event);
  if (FMouseIn) CMMouseLeave();
}

void TUrlLabel::mousePressEvent(QMouseEvent* event) {
  // Goes first, since entering sets the track colour, which would overwrite the click colour.
  FollowPointer(event->position());
  if (event->button() == Qt::LeftButton) {
    SetFontColor(FHotTracking->ClickColor);
    FClicked = true;
  }
  QLabel::mousePressEvent(event);
}

void TUrlLabel::mouseMoveEvent(QMouseEvent* event) {
  FollowPointer(event->position());
  QLabel::mouseMoveEvent(event);
}

void TUrlLabel::mouseReleaseEvent(QMouseEvent* event) {
  FollowPointer(event->position());
  const bool left = event->button() == Qt::LeftButton;
  if (left) SetFontColor(FMouseIn ? FHotTracking->TrackColor : FOrgColor);
  QLabel::mouseReleaseEvent(event);
  // The exchange comes before the position test, so a release outside also ends the press and
  // cannot count towards a later click.
  if (left && std::exchange(FClicked, false) && rect().contains(event->position().toPoint())) Click();
}
