/*
 * Paints the entries of a combo box through one callback and can size the box to its longest text.
 * The list reaches PaintItem through the delegate, the closed box through paintEvent, so both
 * share one background and pen rule. Width fitting is off until FitWidestEntry sets FTextLeft to
 * zero or more; from then on model and font changes run MeasureEntries, which caches the widest
 * text for sizeHint.
 */
#include "OwnerDrawComboBox.h"

#include <QEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <algorithm>

TOwnerDrawComboBox::TOwnerDrawComboBox(int itemHeight, int dropDownCount, QWidget* parent)
    : QComboBox(parent), FItemHeight(itemHeight) {
  // The box is the delegate's parent and so deletes it; the delegate's pointer back to the box
  // needs no clean-up of its own.
  setItemDelegate(new TOwnerDrawItemDelegate(this));
  setMaxVisibleItems(dropDownCount);
}

void TOwnerDrawComboBox::FitWidestEntry(int textLeft, int mostChars) {
  // FTextLeft is negative only before the first call, since the next line stores at least 0. Later
  // calls therefore change the limits without connecting the signals a second time.
  const bool first = FTextLeft < 0;
  FTextLeft = std::max(0, textLeft);
  FMostChars = std::max(1, mostChars);
  if (first) {
    QAbstractItemModel* entries = model();
    connect(entries, &QAbstractItemModel::rowsInserted, this, &TOwnerDrawComboBox::MeasureEntries);
    connect(entries, &QAbstractItemModel::rowsRemoved, this, &TOwnerDrawComboBox::MeasureEntries);
    connect(entries, &QAbstractItemModel::modelReset, this, &TOwnerDrawComboBox::MeasureEntries);
    connect(entries, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex&, const QModelIndex&, const QList<int>& roles) {
              // A picture or other data of an entry leaves its text, and so the width, alone.
              if (roles.isEmpty() || roles.contains(Qt::DisplayRole)) MeasureEntries();
            });
  }
  MeasureEntries();
}

void TOwnerDrawComboBox::MeasureEntries() {
  const QFontMetrics metrics = fontMetrics();
  int widest = 0;
  for (int i = 0; i < count(); ++i) widest = std::max(widest, metrics.horizontalAdvance(itemText(i)));
  // An unchanged width ends here, so edits to shorter entries cause no new layout.
  if (widest == FWidestEntry) return;
  FWidestEntry = widest;
  updateGeometry();
}

QSize TOwnerDrawComboBox::sizeHint() const {
  QSize hint = QComboBox::sizeHint();
  if (FTextLeft < 0) return hint;
  const int most = FMostChars * fontMetrics().averageCharWidth();
  // The style adds the frame and the drop-down button around what the entry needs, as it
  // does for a box that draws its entries itself. One pixel more for a text whose advance
  // has a fraction.
  QStyleOptionComboBox opt;
  initStyleOption(&opt);
  // With FTextLeft 20, a widest entry of 150 and a limit of 30 characters averaging 7 pixels, this
  // is 20 + 150 + 1 = 171; an entry of 400 is cut to 210 and gives 231.
  const QSize entry(FTextLeft + std::min(FWidestEntry, most) + 1, hint.height());
  hint.setWidth(std::max(hint.width(), style()->sizeFromContents(QStyle::CT_ComboBox, &opt, entry, this).width()));
  return hint;
}

void TOwnerDrawComboBox::changeEvent(QEvent* event) {
  QComboBox::changeEvent(event);
  if (FTextLeft >= 0 && event->type() == QEvent::FontChange) {
    // No measured width is negative, so -1 forces a new layout even when the widest text measures
    // the same in the new font: the limit in sizeHint depends on the font too.
    FWidestEntry = -1;
    MeasureEntries();
  }
}

void TOwnerDrawComboBox::PaintItem(QPainter& painter, const QRect& rect, int index, const QPalette& palette,
                                   bool selected) const {
  painter.fillRect(rect, selected ? palette.highlight() : palette.base());
  painter.setPen(palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
  if (FDrawItem) FDrawItem(painter, rect, index);
}

void TOwnerDrawComboBox::paintEvent(QPaintEvent*) {
  QStylePainter p(this);
  QStyleOptionComboBox opt;
  initStyleOption(&opt);
  // Without text and icon the style draws just the frame and button, and the entry is not painted
  // twice.
  opt.currentText.clear();
  opt.currentIcon = QIcon();
  p.drawComplexControl(QStyle::CC_ComboBox, opt);
  if (currentIndex() < 0) return;
  // The row is centred in the edit field: a field 20 high and rows of 16 leave 2 pixels above. In
  // a field 12 high the row starts 2 pixels above it, and the clip cuts off what sticks out.
  const QRect edit = style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, this);
  // The closed box shows the chosen entry as the list draws it, in a row of the list's height.
  const QRect row(edit.left(), edit.top() + (edit.height() - FItemHeight) / 2, edit.width(), FItemHeight);
  p.save();
  p.setClipRect(edit);
  QPalette palette = this->palette();
  if (!isEnabled()) palette.setCurrentColorGroup(QPalette::Disabled);
  PaintItem(p, row, currentIndex(), palette, false);
  p.restore();
}

void TOwnerDrawItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                   const QModelIndex& index) const {
  FBox->PaintItem(*painter, option.rect, index.row(), option.palette, option.state & QStyle::State_Selected);
}

QSize TOwnerDrawItemDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
  const int width = option.fontMetrics.horizontalAdvance(index.data(Qt::DisplayRole).toString()) + 40;
  return {width, FBox->ItemHeight()};
}
