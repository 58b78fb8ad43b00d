#pragma once
// The programme list's model and cell look. The rows are made beforehand by the list
// builder as indices into the day list; the model makes a cell's text only when the view
// asks for it, so a day of thousands of programmes resets in one step and only the cells
// painted cost a text.
#include <QAbstractTableModel>
#include <QColor>
#include <QString>
#include <QStringList>
#include <QStyledItemDelegate>
#include <array>
#include <vector>

#include "ListBuilder.h"
#include "Settings.h"

class QHeaderView;
class QTableView;
class TImageList;

// The columns of the two layouts. The header's sort key of each is its Tag.
struct TColumnLayout {
  bool AllChannels = false;
  int Count() const { return AllChannels ? 4 : 3; }
  int PictureColumn() const { return 0; }
  int ChannelColumn() const { return AllChannels ? 1 : -1; }
  int TimeColumn() const { return AllChannels ? 2 : 1; }
  int TitleColumn() const { return AllChannels ? 3 : 2; }
  // The sort key of a header click: picture 0, channel 2, time 1, title 3.
  int Tag(int column) const;
  // The index into Ini.ColWidth that keeps a column's width; the title keeps one per layout.
  int WidthSlot(int column) const;
};

// How one cell is drawn on top of the list's own look.
struct TCellLook {
  QColor Background;     // invalid: the list's own
  QString FontName;      // empty: the list's font
  QColor FontColor;      // invalid: the list's own
  bool HasStyle = false;
  TFontStyles Style = 0;  // replaces the font's style when HasStyle
};

// A column's width on the first start, before the user has given it one: room for the widest
// of its texts (in a bold face, as favourite rows may be drawn) plus padding, and never below
// least nor above most.
int FitColumnWidth(const QFont& font, const QStringList& texts, int padding, int least, int most);

// The installed font family a stored font name names (letter case ignored), found once per
// name; empty when none has that name, so the list's own font is used.
QString InstalledFontFamily(const std::string& name);

// The look of a cell: the notes font on the title cell of a programme with notes, then the
// look of the row's favourite level (0..2) on every cell of the row.
TCellLook DataDrawSubItem(int favorLevel, bool hasNotes, bool titleCell,
                          const std::array<TFontStyles, 3>& favorStyle, TFontStyles noteStyle);
// The font a look gives, starting from the list's font.
QFont LookFont(const QFont& base, const TCellLook& look);

class TProgrammeModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  enum Roles : int { FavorLevelRole = Qt::UserRole + 1, HasNotesRole, DataIndexRole };

  TProgrammeModel(const TImageList& images, QObject* parent = nullptr);

  // Replaces every row (one reset).
  void SetRows(TBuiltRows rows, bool allChannels);
  // No rows; the columns of a layout.
  void Clear(const TDayList* list, bool allChannels);
  // Reorders the rows by a sort key (one reset).
  void Sort(int key);
  int Count() const { return static_cast<int>(FRows.size()); }
  const TRow& Row(int row) const { return FRows.at(static_cast<std::size_t>(row)); }
  // A row's level changed (its favourite mark): the row repaints.
  void SetFavorLevel(int row, int level);
  // The row with its texts.
  TListRow RowWithTexts(int row) const;
  // Every row with its texts, made when first asked for after a change.
  const std::vector<TListRow>& Rows() const;
  const std::vector<TRow>& RowIndices() const { return FRows; }
  const TColumnLayout& Layout() const { return FLayout; }

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

 private:
  const TImageList& FImages;
  std::vector<TRow> FRows;
  TRowContext FContext;
  TColumnLayout FLayout;
  mutable std::vector<TListRow> FTexts;
  mutable bool FTextsMade = false;
};

// Applies DataDrawSubItem to the cells of a programme list.
class TProgrammeDelegate : public QStyledItemDelegate {
  Q_OBJECT
 public:
  TProgrammeDelegate(const std::array<TFontStyles, 3>& favorStyle, const TFontStyles& noteStyle,
                     QObject* parent = nullptr)
      : QStyledItemDelegate(parent), FFavorStyle(favorStyle), FNoteStyle(noteStyle) {}

 protected:
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;

 private:
  const std::array<TFontStyles, 3>& FFavorStyle;
  const TFontStyles& FNoteStyle;
};

// Lets the last column of a list reach the list's right edge, as the last column of a report
// list does: it shows at least its own width and takes whatever the other columns leave of
// the list's width, so a wide window has no empty strip at the right. Its own width is the
// one a user (or the stored layout) gave it, and changes only by such a resize, never by the
// filling; the other columns are never touched.
class TLastColumnFill : public QObject {
  Q_OBJECT
 public:
  explicit TLastColumnFill(QTableView* view);

  int OwnWidth() const { return FOwnWidth; }
  // The width given to the last column, for the layout being built.
  void SetOwnWidth(int width);
  // Widens or narrows the last column to the list's edge again.
  void Fill();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void SectionResized(int column, int newSize);

  QWidget* FViewport;
  QHeaderView* FHeader;
  int FOwnWidth = 0;
  bool FFilling = false;
};
