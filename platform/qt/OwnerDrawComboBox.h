#pragma once
// A drop-down list whose entries, and the chosen entry in the closed box, are drawn by one
// routine of its owner, in rows of a fixed height.
#include <QComboBox>
#include <QStyledItemDelegate>
#include <functional>

class TOwnerDrawComboBox : public QComboBox {
  Q_OBJECT
 public:
  // Draws entry `index` into rect; the painter's pen is already the text colour.
  using TDrawItem = std::function<void(QPainter& painter, const QRect& rect, int index)>;

  TOwnerDrawComboBox(int itemHeight, int dropDownCount, QWidget* parent = nullptr);
  // As a form creates it: rows of 16 pixels and 19 lines until SetItemHeight and
  // setMaxVisibleItems say otherwise.
  explicit TOwnerDrawComboBox(QWidget* parent = nullptr) : TOwnerDrawComboBox(16, 19, parent) {}

  void SetDrawItem(TDrawItem draw) { FDrawItem = std::move(draw); }
  int ItemHeight() const { return FItemHeight; }
  void SetItemHeight(int height) { FItemHeight = height; }
  // Paints one entry as the list and the closed box do: background, then the owner's drawing.
  void PaintItem(QPainter& painter, const QRect& rect, int index, const QPalette& palette, bool selected) const;

  // The box asks for the width that shows its widest entry whole in the closed box, the
  // owner drawing an entry's text TextLeft pixels into its row; no wider, though, than
  // MostChars average characters of its font, so one very long entry does not crowd out
  // everything beside the box. Entries added or renamed later, and a new font, count too.
  void FitWidestEntry(int textLeft, int mostChars);
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void MeasureEntries();

  TDrawItem FDrawItem;
  int FItemHeight;
  int FTextLeft = -1;  // -1: the box asks for QComboBox's own width
  int FMostChars = 0;
  int FWidestEntry = 0;
};

class TOwnerDrawItemDelegate : public QStyledItemDelegate {
  Q_OBJECT
 public:
  explicit TOwnerDrawItemDelegate(TOwnerDrawComboBox* box) : QStyledItemDelegate(box), FBox(box) {}
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

 private:
  TOwnerDrawComboBox* FBox;
};
