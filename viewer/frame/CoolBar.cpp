/*
 * Arranges movable bands in rows and lets the user drag them about. The order of FBands and the
 * Break and Visible flags decide the rows: Rows() derives them, and Relayout() turns them into
 * widget geometry and FRowRects. A band translates mouse events into DragTo, DragDone and
 * SetBandWidth calls on the bar; DropPlaceAt reads the last geometry to find a target, and
 * DropBand rewrites the order from it. A change to the bands therefore needs a Relayout(), and an
 * updateGeometry() where the height may differ, since the bar's height is fixed to its size hint.
 */
#include "CoolBar.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleFactory>
#include <algorithm>

#include "QtText.h"

namespace {

constexpr int kGripWidth = 9;      // the dotted grip at a band's left
constexpr int kCaptionGap = 6;     // between the caption and the control
constexpr int kEdgeWidth = 5;      // a band's right edge, where it is resized
constexpr int kMinControl = 16;    // what is left of a control in the narrowest band
constexpr int kMinRowHeight = 22;
constexpr int kRowGap = 1;         // the line between two rows
constexpr int kBorderLeft = 2;
constexpr int kBorderTop = 2;
constexpr int kBorderBottom = 2;
constexpr int kMaxBandWidth = 4000;

}  // namespace

// One band: grip, caption and control. It only draws itself and hands the user's dragging
// to the bar, which decides.
class TCoolBand : public QWidget {
 public:
  explicit TCoolBand(TCoolBar* bar) : QWidget(bar), FBar(bar) {
    // Without tracking, moves arrive just while a button is held, and the cursor could not change
    // over the grip and the right edge beforehand.
    setMouseTracking(true);
    setAttribute(Qt::WA_Hover);
    FCaption = new QLabel(this);
    FCaption->setObjectName(QStringLiteral("lBandCaption"));
    FCaption->setTextFormat(Qt::PlainText);
    FCaption->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Presses on the caption pass through to the band, so the caption drags it as the grip does.
    FCaption->setAttribute(Qt::WA_TransparentForMouseEvents);
  }

  QLabel* Caption() const { return FCaption; }
  QWidget* Control() const { return FControl; }
  // Null empties the band but leaves the old control's parent alone; the bar's SetBandControl
  // gives it a new one. The show() is needed because setParent hides a widget.
  void SetControl(QWidget* control) {
    FControl = control;
    if (control) {
      control->setParent(this);
      control->show();
    }
    PlaceChildren();
  }
  void SetShowText(bool show) {
    // The result depends on the text too, so this has to run again after the caption changes, as
    // SetBandText does.
    FCaption->setVisible(show && !FCaption->text().isEmpty());
    PlaceChildren();
  }
  int CaptionWidth() const {
    // isHidden() looks at the caption's own flag. isVisible() would also be false while the bar is
    // not on screen yet, and the caption would get no room.
    if (FCaption->isHidden() || FCaption->text().isEmpty()) return 0;
    return FCaption->fontMetrics().horizontalAdvance(FCaption->text()) + kCaptionGap;
  }
  int ControlLeft() const { return kGripWidth + CaptionWidth(); }
  // With a caption text 40 pixels wide the control starts at 9 + 40 + 6 = 55, so the minimum is 55
  // + 16 + 5 = 76.
  int MinWidth() const { return ControlLeft() + (FControl ? kMinControl : 0) + kEdgeWidth; }
  // What the band is never laid out below: a control that asks for a least width (the date
  // panel, for the date it shows) keeps it. Stored widths are not raised to it, since the
  // control's wish changes with what it shows.
  int LeastWidth() const {
    return ControlLeft() + (FControl ? std::max(kMinControl, FControl->minimumWidth()) : 0) + kEdgeWidth;
  }
  // The width at which the whole control shows: a tool bar with all its buttons.
  int WantedWidth() const {
    // A plain widget without a layout reports a hint of -1, which counts as 0 here.
    return ControlLeft() + (FControl ? std::max(FControl->sizeHint().width(), 0) : 0) + kEdgeWidth;
  }
  int ContentHeight() const {
    int h = FCaption->sizeHint().height();
    if (FControl) h = std::max(h, FControl->sizeHint().height());
    // Leaves one pixel above and one below the control, which PlaceChildren centres.
    return h + 2;
  }
  void PlaceChildren() {
    const int captionWidth = CaptionWidth();
    // The gap is part of CaptionWidth() but not of the label. A hidden caption has width 0, and
    // the max keeps 0 - 6 from becoming a negative width.
    FCaption->setGeometry(kGripWidth, 0, std::max(0, captionWidth - kCaptionGap), height());
    if (!FControl) return;
    // In a band of 200 by 24 with a caption width of 46, the control starts at 55 and gets 200 -
    // 55 - 5 = 140 pixels; with a hint height of 22 it sits at y 1.
    const int left = kGripWidth + captionWidth;
    const int h = std::min(FControl->sizeHint().height(), height());
    FControl->setGeometry(left, (height() - h) / 2, std::max(0, width() - left - kEdgeWidth), std::max(h, 0));
  }

 protected:
  bool event(QEvent* event) override {
    // A control whose size hint changed (a tool bar got buttons) asks its parent to lay out.
    if (event->type() == QEvent::LayoutRequest) {
      // The new hint feeds the wanted width and the row height, so the whole bar is laid out
      // again; updateGeometry() then passes a changed height on to the bar's parent.
      FBar->Relayout();
      FBar->updateGeometry();
    }
    return QWidget::event(event);
  }
  void resizeEvent(QResizeEvent*) override { PlaceChildren(); }
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    // The grip: a column of small dots, and a hairline edge between neighbouring bands.
    QColor dot = palette().color(QPalette::WindowText);
    dot.setAlpha(FHover ? 150 : 90);
    // At a height of 22 the dots start at y 5, 9 and 13; one at 17 would end below the limit of
    // 18.
    for (int y = 5; y + 2 <= height() - 4; y += 4) p.fillRect(3, y, 2, 2, dot);
    // The first band of a row starts exactly at kBorderLeft and has no left neighbour to be set
    // off from.
    if (x() > kBorderLeft) {
      QColor edge = palette().color(QPalette::WindowText);
      edge.setAlpha(40);
      p.fillRect(0, 3, 1, std::max(0, height() - 6), edge);
    }
  }
  void enterEvent(QEnterEvent*) override { SetHover(true); }
  void leaveEvent(QEvent*) override {
    SetHover(false);
    unsetCursor();
  }
  void mousePressEvent(QMouseEvent* e) override {
    if (e->button() != Qt::LeftButton) return QWidget::mousePressEvent(e);
    const int x = static_cast<int>(e->position().x());
    FPressAt = e->position().toPoint();
    // A press on the grip or caption is not a drag yet: Mode::Press waits in mouseMoveEvent for
    // enough movement, so a plain click moves nothing.
    if (x < ControlLeft()) {
      FMode = Mode::Press;
    } else if (x >= width() - kEdgeWidth) {
      FMode = Mode::Resize;
      FStartWidth = width();
    } else {
      return QWidget::mousePressEvent(e);
    }
    e->accept();
  }
  void mouseMoveEvent(QMouseEvent* e) override {
    const QPoint pos = e->position().toPoint();
    switch (FMode) {
      case Mode::None:
        if (pos.x() >= width() - kEdgeWidth)
          setCursor(Qt::SizeHorCursor);
        else if (pos.x() < ControlLeft())
          setCursor(Qt::SizeAllCursor);
        else
          unsetCursor();
        return;
      case Mode::Press:
        // Once the threshold is passed, the same event falls through to Move, so the drop mark
        // appears without waiting for another one.
        if ((pos - FPressAt).manhattanLength() < QApplication::startDragDistance()) return;
        FMode = Mode::Move;
        [[fallthrough]];
      case Mode::Move:
        // DropPlaceAt compares with row and band rectangles in the bar's coordinates, hence the
        // mapping.
        FBar->DragTo(Index(), mapTo(FBar, pos));
        return;
      case Mode::Resize:
        // Measured from the press, not from the previous move: a start width of 200, a press at x
        // 197 and a pointer now at 227 give 230. If the width hits a limit, the edge meets the
        // pointer again on the way back.
        FBar->SetBandWidth(Index(), FStartWidth + pos.x() - FPressAt.x());
        return;
    }
  }
  void mouseReleaseEvent(QMouseEvent* e) override {
    if (e->button() != Qt::LeftButton || FMode == Mode::None) return QWidget::mouseReleaseEvent(e);
    const Mode mode = FMode;
    // Reset before the bar is told, so whatever BandsChanged sets off finds the drag finished. A
    // release still in Mode::Press matches neither case below and does nothing.
    FMode = Mode::None;
    if (mode == Mode::Move) FBar->DragDone(Index(), mapTo(FBar, e->position().toPoint()), true);
    // SetBandWidth does not signal by itself, so a resize is reported once, at its end, and not
    // for the moves in between.
    if (mode == Mode::Resize && width() != FStartWidth) Q_EMIT FBar->BandsChanged();
  }

 private:
  enum class Mode { None, Press, Move, Resize };

  int Index() const {
    // Looked up on demand because DropBand reorders FBands, which would make a remembered position
    // stale. The bar's Valid() turns down the -1.
    for (int i = 0; i < FBar->BandCount(); ++i)
      if (FBar->FBands[static_cast<std::size_t>(i)].Widget == this) return i;
    return -1;
  }
  void SetHover(bool hover) {
    FHover = hover;
    update();
  }

  TCoolBar* FBar;
  QLabel* FCaption = nullptr;
  QPointer<QWidget> FControl;
  Mode FMode = Mode::None;
  QPoint FPressAt;
  int FStartWidth = 0;
  bool FHover = false;
};

TCoolBar::TCoolBar(QWidget* parent) : QFrame(parent) {
  setObjectName(QStringLiteral("cbMain"));
  setFrameShape(QFrame::NoFrame);
  // With a fixed vertical policy the layout takes the height from sizeHint(), so a changed row
  // count or row height shows after updateGeometry().
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  FIndicator = new QWidget(this);
  FIndicator->setObjectName(QStringLiteral("DropIndicator"));
  FIndicator->setAutoFillBackground(true);
  FIndicator->setBackgroundRole(QPalette::Highlight);
  FIndicator->setAttribute(Qt::WA_TransparentForMouseEvents);
  FIndicator->hide();
}

// The bands are child widgets, so Qt deletes them with the bar; the pointers in FBands do not own
// them.
TCoolBar::~TCoolBar() = default;

// QProxyStyle takes ownership of the style it is given, so it gets a new instance and not the
// application's own style object.
TBandToolBarStyle::TBandToolBarStyle() : QProxyStyle(QStyleFactory::create(QApplication::style()->name())) {}

int TBandToolBarStyle::pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const {
  switch (metric) {
    case PM_ToolBarFrameWidth:
    case PM_ToolBarItemMargin:
      return 0;
    case PM_ToolBarItemSpacing:
      return 1;
    default:
      return QProxyStyle::pixelMetric(metric, option, widget);
  }
}

void TBandToolBarStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                                    const QWidget* widget) const {
  // Painting nothing here and for PE_PanelToolBar lets the band behind the tool bar show through.
  if (element == CE_ToolBar) return;
  QProxyStyle::drawControl(element, option, painter, widget);
}

void TBandToolBarStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                                      const QWidget* widget) const {
  if (element == PE_PanelToolBar) return;
  QProxyStyle::drawPrimitive(element, option, painter, widget);
}

int TCoolBar::AddBand(QWidget* control, const QString& text, int width, bool newRow) {
  TBandItem item;
  item.Widget = new TCoolBand(this);
  item.Break = newRow;
  // Limited to 0..4000 alone: a width below the band's minimum is stored as given, and the layout
  // gets the least width beside it.
  item.Width = std::clamp(width, 0, kMaxBandWidth);
  item.Widget->Caption()->setText(text);
  item.Widget->SetShowText(FShowText);
  FBands.push_back(item);
  const int band = BandCount() - 1;
  // Works by position, so the band must already be in FBands. With a null control it returns early
  // without a layout, which is why Relayout() follows below as well.
  SetBandControl(band, control);
  item.Widget->show();
  Relayout();
  updateGeometry();
  return band;
}

QWidget* TCoolBar::BandControl(int band) const { return Valid(band) ? FBands[static_cast<std::size_t>(band)].Widget->Control() : nullptr; }
QString TCoolBar::BandText(int band) const { return Valid(band) ? FBands[static_cast<std::size_t>(band)].Widget->Caption()->text() : QString(); }
bool TCoolBar::BandVisible(int band) const { return Valid(band) && FBands[static_cast<std::size_t>(band)].Visible; }
bool TCoolBar::BandBreak(int band) const { return Valid(band) && FBands[static_cast<std::size_t>(band)].Break; }
int TCoolBar::BandWidth(int band) const { return Valid(band) ? FBands[static_cast<std::size_t>(band)].Width : 0; }

void TCoolBar::SetBandVisible(int band, bool visible) {
  if (!Valid(band)) return;
  FBands[static_cast<std::size_t>(band)].Visible = visible;
  Relayout();
  updateGeometry();
}

void TCoolBar::SetBandText(int band, const QString& text) {
  if (!Valid(band)) return;
  TCoolBand* w = FBands[static_cast<std::size_t>(band)].Widget;
  w->Caption()->setText(text);
  w->SetShowText(FShowText);
  Relayout();
}

void TCoolBar::SetBandBreak(int band, bool newRow) {
  if (!Valid(band)) return;
  FBands[static_cast<std::size_t>(band)].Break = newRow;
  Relayout();
  updateGeometry();
}

void TCoolBar::SetBandWidth(int band, int width) {
  if (!Valid(band)) return;
  // A stored width may be anything; the band is never narrower than its grip and caption.
  FBands[static_cast<std::size_t>(band)].Width = std::clamp(width, MinBandWidth(band), kMaxBandWidth);
  Relayout();
  updateGeometry();
}

void TCoolBar::SetBandControl(int band, QWidget* control) {
  if (!Valid(band)) return;
  TCoolBand* target = FBands[static_cast<std::size_t>(band)].Widget;
  if (target->Control() == control) return;
  if (control) {
    // Remembered for good, so FindControl can still reach a control that no band holds. The list
    // keeps one entry for a control that moves between bands.
    if (std::find(FControls.begin(), FControls.end(), control) == FControls.end()) FControls.emplace_back(control);
    // The former band merely lets go; the control is moved to its new parent by
    // target->SetControl() below.
    for (TBandItem& item : FBands)
      if (item.Widget != target && item.Widget->Control() == control) item.Widget->SetControl(nullptr);
  }
  if (QWidget* old = target->Control()) {
    // The control stays the bar's, out of sight, until a band takes it again.
    old->hide();
    old->setParent(this);
  }
  target->SetControl(control);
  Relayout();
  updateGeometry();
}

int TCoolBar::BandOfControl(const QString& name) const {
  // Widgets have an empty objectName by default, so an empty name would match the first unnamed
  // control.
  if (name.isEmpty()) return -1;
  for (int i = 0; i < BandCount(); ++i) {
    const QWidget* c = BandControl(i);
    if (c && c->objectName() == name) return i;
  }
  return -1;
}

QWidget* TCoolBar::FindControl(const QString& name) const {
  if (name.isEmpty()) return nullptr;
  for (const QPointer<QWidget>& c : FControls)
    if (c && c->objectName() == name) return c;
  return nullptr;
}

void TCoolBar::SetShowText(bool show) {
  FShowText = show;
  for (TBandItem& item : FBands) item.Widget->SetShowText(show);
  Relayout();
  updateGeometry();
}

TBands TCoolBar::Layout() const {
  TBands bands;
  for (int i = 0; i < BandCount(); ++i) {
    const QWidget* c = BandControl(i);
    // Records the stored width, not the one on screen, so a narrow window leaves no trace in the
    // record. A control needs a distinct objectName to come back, since ApplyLayout reads an empty
    // name as no control.
    bands.push_back({c ? FromQ(c->objectName()) : std::string(), BandVisible(i), BandBreak(i), BandWidth(i), FromQ(BandText(i))});
  }
  return bands;
}

void TCoolBar::ApplyLayout(const TBands& bands) {
  // The previous state is put back at the end, so a caller that had switched painting off does not
  // find it on again.
  const bool updates = updatesEnabled();
  setUpdatesEnabled(false);
  // Makes the Relayout() calls inside the setters return at once; a single one runs after the
  // loop.
  FUpdating = true;
  const std::size_t count = std::min(bands.size(), FBands.size());
  for (std::size_t n = 0; n < count; ++n) {
    const TBand& b = bands[n];
    const int band = static_cast<int>(n);
    // Controls may trade places. With A in band 0 and B in band 1 and records naming B, A: the
    // first step takes B out of band 1 and parks A under the bar, and the second finds A in
    // FControls and puts it into band 1.
    SetBandControl(band, b.Control.empty() ? nullptr : FindControl(ToQ(b.Control)));
    FBands[n].Visible = b.Visible;
    FBands[n].Break = b.Break;
    SetBandText(band, ToQ(b.Text));
    // Comes after the control and the text, because the lower limit applied to the width depends
    // on both.
    SetBandWidth(band, b.Width);
  }
  FUpdating = false;
  Relayout();
  updateGeometry();
  setUpdatesEnabled(updates);
}

std::vector<std::vector<int>> TCoolBar::Rows() const {
  std::vector<std::vector<int>> rows;
  for (int i = 0; i < BandCount(); ++i) {
    const TBandItem& item = FBands[static_cast<std::size_t>(i)];
    if (!item.Visible) continue;
    // The first visible band opens a row whatever its Break says, and the Break of a hidden band
    // has no effect: with band 2 hidden and no Break on bands 1 and 3, bands 0, 1 and 3 share one
    // row.
    if (rows.empty() || item.Break) rows.emplace_back();
    rows.back().push_back(i);
  }
  return rows;
}

int TCoolBar::MinBandWidth(int band) const { return Valid(band) ? FBands[static_cast<std::size_t>(band)].Widget->MinWidth() : 0; }

int TCoolBar::RowHeight(const std::vector<int>& row) const {
  int h = kMinRowHeight;
  for (const int b : row) h = std::max(h, FBands[static_cast<std::size_t>(b)].Widget->ContentHeight());
  return h;
}

QRect TCoolBar::BandRect(int band) const {
  if (!BandVisible(band)) return {};
  return FBands[static_cast<std::size_t>(band)].Widget->geometry();
}

QRect TCoolBar::GripRect(int band) const {
  const QRect r = BandRect(band);
  if (r.isEmpty()) return {};
  return QRect(r.left(), r.top(), FBands[static_cast<std::size_t>(band)].Widget->ControlLeft(), r.height());
}

QRect TCoolBar::SizeRect(int band) const {
  const QRect r = BandRect(band);
  if (r.isEmpty()) return {};
  // QRect's right() is the last pixel inside. A band at x 2 with width 200 ends at 201, and its
  // resize strip covers 197 to 201, the same pixels mousePressEvent accepts.
  return QRect(r.right() + 1 - kEdgeWidth, r.top(), kEdgeWidth, r.height());
}

void TCoolBar::Relayout() {
  if (FUpdating) return;
  const std::vector<std::vector<int>> rows = Rows();
  const int available = std::max(0, width() - kBorderLeft);
  FRowRects.clear();
  int y = kBorderTop;
  for (const std::vector<int>& row : rows) {
    const int h = RowHeight(row);
    std::vector<TRowBand> bands;
    for (const int b : row) {
      const TCoolBand* w = FBands[static_cast<std::size_t>(b)].Widget;
      bands.push_back({BandWidth(b), w->LeastWidth(), w->WantedWidth()});
    }
    // One width per band is expected, in the order of the row, since the loop below pairs them by
    // k.
    const std::vector<int> widths = LayoutBandRow(bands, available);
    int x = kBorderLeft;
    for (std::size_t k = 0; k < row.size(); ++k) {
      TCoolBand* w = FBands[static_cast<std::size_t>(row[k])].Widget;
      w->setGeometry(x, y, widths[k], h);
      w->show();
      x += widths[k];
    }
    // One rect per row, in the order of Rows(); DropPlaceAt, ShowIndicator and paintEvent use the
    // row number as its index. Heights of 24 and 30 put the rows at y 2 and 2 + 24 + 1 = 27.
    FRowRects.emplace_back(kBorderLeft, y, available, h);
    y += h + kRowGap;
  }
  for (const TBandItem& item : FBands)
    if (!item.Visible) item.Widget->hide();
  update();
}

QSize TCoolBar::sizeHint() const {
  int w = 0;
  int h = kBorderTop + kBorderBottom;
  const std::vector<std::vector<int>> rows = Rows();
  for (const std::vector<int>& row : rows) {
    int rowWidth = 0;
    for (const int b : row) rowWidth += std::max(BandWidth(b), MinBandWidth(b));
    w = std::max(w, rowWidth);
    h += RowHeight(row);
  }
  // The gap lies between rows, so two rows of 24 and 30 need 2 + 24 + 1 + 30 + 2 = 59 pixels.
  if (!rows.empty()) h += kRowGap * static_cast<int>(rows.size() - 1);
  return {kBorderLeft + w, h};
}

QSize TCoolBar::minimumSizeHint() const {
  // Every band of a row keeps its least width inside the window: a band pushed past the
  // window's edge would show a fragment of its control (the middle of the date).
  int w = 0;
  for (const std::vector<int>& row : Rows()) {
    int rowWidth = 0;
    for (const int b : row) rowWidth += FBands[static_cast<std::size_t>(b)].Widget->LeastWidth();
    w = std::max(w, rowWidth);
  }
  return {kBorderLeft + w, sizeHint().height()};
}

void TCoolBar::resizeEvent(QResizeEvent* event) {
  QFrame::resizeEvent(event);
  Relayout();
}

void TCoolBar::changeEvent(QEvent* event) {
  QFrame::changeEvent(event);
  if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
    // A new font changes the caption's width even where the band keeps its size. No resizeEvent
    // would come then, so the children are placed explicitly.
    for (TBandItem& item : FBands) item.Widget->PlaceChildren();
    Relayout();
    updateGeometry();
  }
}

void TCoolBar::paintEvent(QPaintEvent* event) {
  QFrame::paintEvent(event);
  QPainter p(this);
  QColor line = palette().color(QPalette::WindowText);
  line.setAlpha(35);
  // Hairlines along the top, between rows and along the bottom; no line at the right.
  p.fillRect(0, 0, width(), 1, line);
  // Row 0 is skipped as it has no gap above it. A second row at y 27 gets its line at 26, the free
  // pixel under the first.
  for (std::size_t r = 1; r < FRowRects.size(); ++r) p.fillRect(kBorderLeft, FRowRects[r].top() - kRowGap, width(), 1, line);
  p.fillRect(0, height() - 1, width(), 1, line);
  p.fillRect(0, 0, 1, height(), line);
}

TCoolBar::TDropPlace TCoolBar::DropPlaceAt(QPoint pos) const {
  const std::vector<std::vector<int>> rows = Rows();
  TDropPlace place;
  // Without a rect for each row the point cannot be matched, so that case gives a new row at the
  // top, like a point above the first row. The check also guards the indexing further down.
  if (rows.empty() || FRowRects.size() != rows.size() || pos.y() < FRowRects.front().top()) {
    place.NewRow = true;
    return place;
  }
  if (pos.y() > FRowRects.back().bottom() + kRowGap) {
    place.NewRow = true;
    place.Row = static_cast<int>(rows.size());
    return place;
  }
  // The gap pixel belongs to the row below it: with rows at y 2 and 27, y 25 is still row 0 and y
  // 26 is row 1.
  std::size_t r = 0;
  while (r + 1 < rows.size() && pos.y() >= FRowRects[r + 1].top() - kRowGap) ++r;
  place.Row = static_cast<int>(r);
  // A band's middle decides the side. With bands at 2..201 and 202..401 the centres are 101 and
  // 301, so x 150 gives a place before the second and x 350 leaves Before at -1, the row's end.
  for (const int b : rows[r]) {
    if (pos.x() < BandRect(b).center().x()) {
      place.Before = b;
      break;
    }
  }
  return place;
}

bool TCoolBar::DropBand(int band, const TDropPlace& place) {
  // A hidden band stands in no row, and the search below relies on finding one.
  if (!BandVisible(band)) return false;
  std::vector<std::vector<int>> rows = Rows();
  TDropPlace to = place;

  // Take the band out of its row; the band after it then starts that row.
  std::size_t from = 0;
  while (std::find(rows[from].begin(), rows[from].end(), band) == rows[from].end()) ++from;
  auto at = std::find(rows[from].begin(), rows[from].end(), band);
  // In front of itself means staying put, but the band is about to leave the row, so its successor
  // becomes the mark: in 3, 4, 5 a drop of 4 before 4 turns into before 5.
  if (!to.NewRow && to.Before == band) to.Before = at + 1 == rows[from].end() ? -1 : *(at + 1);
  rows[from].erase(at);
  if (rows[from].empty()) {
    rows.erase(rows.begin() + static_cast<std::ptrdiff_t>(from));
    if (!to.NewRow && to.Row == static_cast<int>(from)) {
      to.NewRow = true;  // dropped on its own row, which it held alone
    } else if (to.Row > static_cast<int>(from)) {
      // The place was given with the old row still counted. Moving the band of row 0 out of three
      // single-band rows to a new row 3 becomes row 2 of the two left, which is again the end.
      --to.Row;
    }
  }
  to.Row = std::clamp(to.Row, 0, static_cast<int>(rows.size()));
  if (!to.NewRow && to.Row == static_cast<int>(rows.size())) to.NewRow = true;

  if (to.NewRow) {
    rows.insert(rows.begin() + to.Row, std::vector<int>{band});
  } else {
    std::vector<int>& row = rows[static_cast<std::size_t>(to.Row)];
    // For -1, or a band that is not in this row, find gives end() and the band is appended.
    auto before = std::find(row.begin(), row.end(), to.Before);
    row.insert(before, band);
  }

  // Hidden bands stay behind the visible band they followed (the moved one aside).
  const int n = BandCount();
  // For a hidden band this holds the visible band it follows, or -1 if it comes before them all;
  // -2 marks visible bands, which follow nothing. With bands 1 and 3 hidden, moving 2 to a new top
  // row anchors both to 0, and the order becomes 2, 0, 1, 3.
  std::vector<int> anchor(static_cast<std::size_t>(n), -2);
  int last = -1;
  for (int i = 0; i < n; ++i) {
    if (FBands[static_cast<std::size_t>(i)].Visible) {
      if (i != band) last = i;
    } else {
      anchor[static_cast<std::size_t>(i)] = last;
    }
  }
  std::vector<int> order;
  std::vector<bool> breaks(static_cast<std::size_t>(n), false);
  auto followers = [&](int of) {
    for (int i = 0; i < n; ++i)
      if (anchor[static_cast<std::size_t>(i)] == of) order.push_back(i);
  };
  followers(-1);
  for (const std::vector<int>& row : rows) {
    for (std::size_t k = 0; k < row.size(); ++k) {
      order.push_back(row[k]);
      breaks[static_cast<std::size_t>(row[k])] = k == 0;
      followers(row[k]);
    }
  }

  std::vector<TBandItem> moved;
  bool changed = false;
  for (int i = 0; i < n; ++i) {
    TBandItem item = FBands[static_cast<std::size_t>(order[static_cast<std::size_t>(i)])];
    // order and breaks both use old positions. Hidden bands keep their own Break for when they are
    // shown again.
    if (item.Visible) item.Break = breaks[static_cast<std::size_t>(order[static_cast<std::size_t>(i)])];
    const TBandItem& old = FBands[static_cast<std::size_t>(i)];
    changed = changed || item.Widget != old.Widget || item.Break != old.Break;
    moved.push_back(item);
  }
  // A drop that changes neither order nor breaks returns false, so DragDone sends no signal for
  // it.
  if (!changed) return false;
  FBands = std::move(moved);
  Relayout();
  updateGeometry();
  return true;
}

void TCoolBar::ShowIndicator(const TDropPlace& place) {
  if (place.NewRow) {
    int y = kBorderTop;
    // A new row is marked at the upper edge of the row it goes before, or under the last row. The
    // clamp below keeps the two-pixel line inside the bar.
    if (!FRowRects.empty()) y = place.Row < static_cast<int>(FRowRects.size()) ? FRowRects[static_cast<std::size_t>(place.Row)].top() - 1 : FRowRects.back().bottom() + 1;
    FIndicator->setGeometry(kBorderLeft, std::clamp(y - 1, 0, std::max(0, height() - 2)), width() - kBorderLeft, 2);
  } else {
    const QRect row = FRowRects[static_cast<std::size_t>(place.Row)];
    int x = row.right();
    if (place.Before >= 0) x = BandRect(place.Before).left();
    FIndicator->setGeometry(std::max(0, x - 1), row.top(), 2, row.height());
  }
  FIndicator->show();
  // The bands are siblings created after the indicator and would cover it otherwise.
  FIndicator->raise();
}

void TCoolBar::DragTo(int band, QPoint pos) {
  if (!BandVisible(band)) return;
  // Nothing moves during the drag but the mark; the bands are rearranged on release.
  ShowIndicator(DropPlaceAt(pos));
}

void TCoolBar::DragDone(int band, QPoint pos, bool drop) {
  FIndicator->hide();
  // The place is worked out anew from the release point, not taken from the last mark. With drop
  // false the mark just goes away.
  if (drop && DropBand(band, DropPlaceAt(pos))) Q_EMIT BandsChanged();
}
