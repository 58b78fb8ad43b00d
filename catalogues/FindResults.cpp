/*
 * Serves the rows of a finished search to a Qt view: SetRows and Sort change the rows inside a
 * model reset, and data() makes the texts, pictures, fonts and colours cell by cell. Texts and
 * looks each go through a cache of one entry keyed by row number. Code that replaces or reorders
 * the rows must therefore set FTextsRow and FLookRow back to -1, or a cell would show what another
 * programme left there. The const methods write to these caches without a lock, so the model
 * belongs to one thread.
 */
#include "FindResults.h"

#include "ImageList.h"
#include "QtText.h"

TFindResultModel::TFindResultModel(std::shared_ptr<const TAdvFind> find, const TImageList* pictures,
                                   TFindLookOf lookOf, QObject* parent)
    : QAbstractTableModel(parent), FFind(std::move(find)), FPictures(pictures), FLookOf(std::move(lookOf)) {}

void TFindResultModel::SetRows(std::vector<TFindRow> rows, const TFindRules& rules, int now) {
  beginResetModel();
  FRows = std::move(rows);
  FTypes.assign(rules.Types.begin(), rules.Types.end());
  FRules = rules;
  // FRules was copied with a view of the caller's category list; it is turned to FTypes so that
  // texts made later do not depend on how long that list lives.
  FRules.Types = FTypes;
  FNow = now;
  FTextsRow = -1;
  FLookRow = -1;
  endResetModel();
}

// A row number means another programme after this, so both caches are emptied. The reset also
// makes a view drop its selection and current cell; a caller that wants them kept has to restore
// them.
void TFindResultModel::Sort(int column) {
  beginResetModel();
  SortResults(FRows, *FFind, column);
  FTextsRow = -1;
  FLookRow = -1;
  endResetModel();
}

TFindTexts TFindResultModel::Texts(int row) const {
  if (row < 0 || row >= Count()) return {};
  return CachedTexts(row);
}

// The row must be in range, as only the callers check it. The reference shows another row's texts
// after the next call for a different row, which is why Texts() returns a copy.
const TFindTexts& TFindResultModel::CachedTexts(int row) const {
  if (row != FTextsRow) {
    FTexts = FFind->RowTexts(FRows[static_cast<std::size_t>(row)], FRules, FNow);
    FTextsRow = row;
  }
  return FTexts;
}

const TFindCellLook& TFindResultModel::LookOf(int row, int column) const {
  const bool title = column == colTitle;
  // The title flag is part of the key: painting row 7 from left to right asks FLookOf once for
  // columns 0 to 3 and once more for column 4.
  if (row != FLookRow || title != FLookTitle) {
    const TFindRow& r = FRows[static_cast<std::size_t>(row)];
    const bool hasNotes = !FFind->Data(static_cast<std::size_t>(r.Data.FDataIndex)).FNotes.empty();
    FLook = FLookOf(FBaseFont, r.Data.FFavorLevel, hasNotes, title);
    FLookRow = row;
    FLookTitle = title;
  }
  return FLook;
}

int TFindResultModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : Count(); }

int TFindResultModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : ColumnCount; }

QVariant TFindResultModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= Count()) return {};
  const int row = index.row();
  const int column = index.column();
  switch (role) {
    case Qt::DisplayRole: {
      // The picture column is too narrow for the category title: it shows as the hint.
      const TFindTexts& texts = CachedTexts(row);
      switch (column) {
        case colChannel: return ToQ(texts.Channel);
        case colDay: return ToQ(texts.Day);
        case colTime: return ToQ(texts.Time);
        case colTitle: return ToQ(texts.Title);
        default: return {};
      }
    }
    case Qt::ToolTipRole:
      if (column == colPicture) return ToQ(CachedTexts(row).Caption);
      return {};
    case Qt::DecorationRole: {
      const int image = FRows[static_cast<std::size_t>(row)].ImageIndex;
      if (column == colPicture && image >= 0 && FPictures) return FPictures->Icon(image);
      return {};
    }
    case Qt::FontRole:
      if (FLookOf) return LookOf(row, column).Font;
      return {};
    case Qt::BackgroundRole:
      if (FLookOf) {
        const QColor color = LookOf(row, column).Background;
        // An invalid colour becomes an empty variant, which leaves the view's own colour in place.
        if (color.isValid()) return color;
      }
      return {};
    case Qt::ForegroundRole:
      if (FLookOf) {
        const QColor color = LookOf(row, column).Text;
        if (color.isValid()) return color;
      }
      return {};
    default:
      return {};
  }
}

QVariant TFindResultModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
  switch (section) {
    case colChannel: return QStringLiteral("Канал");
    case colDay: return QStringLiteral("День");
    case colTime: return QStringLiteral("Время");
    case colTitle: return QStringLiteral("Название передачи");
    default: return QString();
  }
}

Qt::ItemFlags TFindResultModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}
