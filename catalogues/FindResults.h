#pragma once
// The advanced search's result list as a model over the search's week list: a row is a
// programme's index there with what matching found, and a cell's text is made only when the
// view asks for it, so a result of thousands of rows is shown in one step and only the
// painted cells cost a text.
#include <QAbstractTableModel>
#include <QColor>
#include <QFont>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "AdvFind.h"

class TImageList;

// How the main list draws a cell, on top of the result list's own look.
struct TFindCellLook {
  QFont Font;
  QColor Background;  // invalid: the list's own
  QColor Text;        // invalid: the list's own
};
// The look of a cell from the list's font, the row's level (-1..2), whether the programme
// has notes and whether the cell is the title cell.
using TFindLookOf = std::function<TFindCellLook(const QFont& base, int level, bool hasNotes, bool titleCell)>;

class TFindResultModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  enum : int { colPicture = 0, colChannel, colDay, colTime, colTitle, ColumnCount };

  // find: the search the rows come from, which the model keeps for as long as it lives (a
  // view may ask a model for cells until the model itself goes). pictures and lookOf may be
  // null or empty; pictures, and whatever lookOf refers to, must outlive the model.
  TFindResultModel(std::shared_ptr<const TAdvFind> find, const TImageList* pictures, TFindLookOf lookOf,
                   QObject* parent = nullptr);

  // The font the looks start from: the list's.
  void SetBaseFont(const QFont& font) {
    FBaseFont = font;
    FLookRow = -1;
  }
  // Replaces every row (one reset). The rows keep the category list and the time template
  // of the run that found them (copied), so a category edited meanwhile changes no row
  // until the next run; now is the minute of the programme day their times count from.
  void SetRows(std::vector<TFindRow> rows, const TFindRules& rules, int now);
  // Reorders the rows by a header click (one reset); see lvResultCompare.
  void Sort(int column);

  const std::vector<TFindRow>& Rows() const { return FRows; }
  int Count() const { return static_cast<int>(FRows.size()); }
  // What a row shows.
  TFindTexts Texts(int row) const;

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

 private:
  std::shared_ptr<const TAdvFind> FFind;
  const TImageList* FPictures;
  TFindLookOf FLookOf;
  QFont FBaseFont;
  std::vector<TFindRow> FRows;
  std::vector<TType> FTypes;
  TFindRules FRules;  // its Types view FTypes
  int FNow = 0;
  // The texts of the row painted last: a row's cells are painted one after the other.
  mutable int FTextsRow = -1;
  mutable TFindTexts FTexts;
  // The look of the cell painted last: the view asks for its font and its two colours one
  // after the other, and the cells of a row other than the title share one look.
  mutable int FLookRow = -1;
  mutable bool FLookTitle = false;
  mutable TFindCellLook FLook;

  const TFindTexts& CachedTexts(int row) const;
  const TFindCellLook& LookOf(int row, int column) const;
};
