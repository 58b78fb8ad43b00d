/*
 * Supplies the programme table with its contents, its cell looks and its column widths. The model
 * keeps the built rows with the context they were built from, and turns them into texts only when
 * asked. Notes are looked up in the context's day list through each row's FDataIndex, so that list
 * must stay alive and in step with the rows. The delegate fetches the favourite level and notes
 * flag through the model's own roles and turns them into a font and colours. A separate helper
 * watches the viewport and header to stretch the last column over free space.
 */
#include "ProgrammeList.h"

#include <QEvent>
#include <QFont>
#include <QHeaderView>
#include <QTableView>
#include <QFontDatabase>
#include <QPalette>
#include <algorithm>
#include <unordered_map>

#include "ImageList.h"
#include "QtColor.h"
#include "QtText.h"

// The number follows what a column holds, not its position, and differs from WidthSlot: time is 1
// here and 2 there, so the two must not be mixed.
int TColumnLayout::Tag(int column) const {
  if (column == PictureColumn()) return 0;
  if (column == ChannelColumn()) return 2;
  if (column == TimeColumn()) return 1;
  if (column == TitleColumn()) return 3;
  return -1;
}

// The title has two slots, 3 for one channel and 4 for all channels, so each layout keeps its own
// title width.
int TColumnLayout::WidthSlot(int column) const {
  if (column == PictureColumn()) return 0;
  if (column == ChannelColumn()) return 1;
  if (column == TimeColumn()) return 2;
  if (column == TitleColumn()) return AllChannels ? 4 : 3;
  return -1;
}

// Measured in bold, since a cell may be drawn bold and that is usually wider. With a widest text
// of 80, padding 12 and limits 40 to 60, the result is 60. The inner max keeps the limits in
// order, as std::clamp requires: least 50 with most 30 gives 50.
int FitColumnWidth(const QFont& font, const QStringList& texts, int padding, int least, int most) {
  QFont bold = font;
  bold.setBold(true);
  const QFontMetrics metrics(bold);
  int widest = 0;
  for (const QString& text : texts) widest = std::max(widest, metrics.horizontalAdvance(text));
  return std::clamp(widest + padding, least, std::max(least, most));
}

QString InstalledFontFamily(const std::string& name) {
  // Every cell of every paint asks; a name that is no installed family would otherwise be
  // matched against all fonts of the machine each time.
  static std::unordered_map<std::string, QString> resolved;
  if (name.empty()) return {};
  if (const auto found = resolved.find(name); found != resolved.end()) return found->second;
  if (resolved.size() >= 16) resolved.clear();  // the settings name four fonts at most
  QString family;
  const QString wanted = ToQ(name).trimmed();
  for (const QString& installed : QFontDatabase::families()) {
    if (installed.compare(wanted, Qt::CaseInsensitive) == 0) {
      family = installed;
      break;
    }
  }
  // A name that matched nothing is stored too, as an empty family, so it costs one search and not
  // one per cell.
  resolved.emplace(name, family);
  return family;
}

// Notes are applied first and the favourite level over them. For a title with notes at level 1,
// the note's font name stays if the favourite's is not installed and its colour stays if the
// favourite's is clNone, but the style is always the favourite's. A level outside 0 to 2 adds
// nothing.
TCellLook DataDrawSubItem(int favorLevel, bool hasNotes, bool titleCell,
                          const std::array<TFontStyles, 3>& favorStyle, TFontStyles noteStyle) {
  TCellLook look;
  if (titleCell && hasNotes) {
    look.FontName = InstalledFontFamily(Ini.NoteInfo.FontName);
    if (Ini.NoteInfo.FontColor != clNone) look.FontColor = ColorFromTColor(Ini.NoteInfo.FontColor);
    look.HasStyle = true;
    look.Style = noteStyle;
  }
  if (favorLevel >= 0 && favorLevel <= 2) {
    const TFavoritInfo& info = Ini.FavoritInfo[static_cast<std::size_t>(favorLevel)];
    look.Background = ColorFromTColor(info.Color);
    if (const QString family = InstalledFontFamily(info.FontName); !family.isEmpty()) look.FontName = family;
    if (info.FontColor != clNone) look.FontColor = ColorFromTColor(info.FontColor);
    look.HasStyle = true;
    look.Style = favorStyle[static_cast<std::size_t>(favorLevel)];
  }
  return look;
}

QFont LookFont(const QFont& base, const TCellLook& look) {
  QFont font = base;
  if (!look.FontName.isEmpty()) font.setFamily(look.FontName);
  // All four flags are set, not added: an italic-only style on a bold base gives plain italic.
  // Without HasStyle the base keeps its own.
  if (look.HasStyle) {
    font.setBold(look.Style & fsBold);
    font.setItalic(look.Style & fsItalic);
    font.setUnderline(look.Style & fsUnderline);
    font.setStrikeOut(look.Style & fsStrikeOut);
  }
  return font;
}

TProgrammeModel::TProgrammeModel(const TImageList& images, QObject* parent)
    : QAbstractTableModel(parent), FImages(images) {}

// Rows, context and layout change within one reset, because the column count depends on the layout
// and the view must not see a mix.
void TProgrammeModel::SetRows(TBuiltRows rows, bool allChannels) {
  beginResetModel();
  FRows = std::move(rows.Rows);
  FContext = std::move(rows.Context);
  FLayout.AllChannels = allChannels;
  FTexts.clear();
  FTextsMade = false;
  endResetModel();
}

void TProgrammeModel::Clear(const TDayList* list, bool allChannels) {
  TBuiltRows none;
  none.Context.List = list;
  none.Context.AllChannels = allChannels;
  SetRows(std::move(none), allChannels);
}

// Reorders the rows themselves, so row numbers taken earlier no longer fit, and the reset drops
// the view's selection and current cell.
void TProgrammeModel::Sort(int key) {
  if (!FContext.List) return;
  beginResetModel();
  SortRows(FRows, *FContext.List, key);
  FTextsMade = false;
  endResetModel();
}

// Reports the whole row, since the favourite look covers every cell; without a reset the selection
// stays.
void TProgrammeModel::SetFavorLevel(int row, int level) {
  if (row < 0 || row >= Count()) return;
  FRows[static_cast<std::size_t>(row)].Data.FFavorLevel = level;
  FTextsMade = false;
  Q_EMIT dataChanged(index(row, 0), index(row, columnCount() - 1));
}

TListRow TProgrammeModel::RowWithTexts(int row) const {
  if (row < 0 || row >= Count()) return {};
  return RowTexts(FContext, FRows[static_cast<std::size_t>(row)]);
}

// The texts are made on the first call after a change and then reused. The reference is to the
// cache itself, whose contents a later change replaces.
const std::vector<TListRow>& TProgrammeModel::Rows() const {
  if (!FTextsMade) {
    FTexts.clear();
    FTexts.reserve(FRows.size());
    for (const TRow& row : FRows) FTexts.push_back(RowTexts(FContext, row));
    FTextsMade = true;
  }
  return FTexts;
}

int TProgrammeModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(FRows.size());
}

int TProgrammeModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : FLayout.Count(); }

QVariant TProgrammeModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount()) return {};
  const TRow& row = FRows[static_cast<std::size_t>(index.row())];
  const int column = index.column();
  switch (role) {
    case Qt::DisplayRole:
      if (column == FLayout.PictureColumn()) return ToQ(RowCaption(FContext, row));
      if (column == FLayout.ChannelColumn()) return ToQ(RowChannel(FContext, row));
      if (column == FLayout.TimeColumn()) return ToQ(RowTime(FContext, row));
      if (column == FLayout.TitleColumn()) return ToQ(RowTitle(FContext, row));
      return {};
    case Qt::DecorationRole:
      if (column == FLayout.PictureColumn() && row.ImageIndex >= 0) return FImages.Pixmap(row.ImageIndex);
      return {};
    case FavorLevelRole:
      return row.Data.FFavorLevel;
    case HasNotesRole: {
      const TDayList* list = FContext.List;
      if (!list || row.Data.FDataIndex < 0 || static_cast<std::size_t>(row.Data.FDataIndex) >= list->Count())
        return false;
      return !list->Data(static_cast<std::size_t>(row.Data.FDataIndex)).FNotes.empty();
    }
    case DataIndexRole:
      return row.Data.FDataIndex;
    default:
      return {};
  }
}

QVariant TProgrammeModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
  if (section == FLayout.ChannelColumn()) return QStringLiteral("Канал");
  if (section == FLayout.TimeColumn()) return QStringLiteral("Время");
  if (section == FLayout.TitleColumn()) return QStringLiteral("Название передачи");
  return QString();
}

Qt::ItemFlags TProgrammeModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

// The base call comes first because it fills the option from the model; after the changes below it
// would overwrite them.
void TProgrammeDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const {
  QStyledItemDelegate::initStyleOption(option, index);
  const auto* model = qobject_cast<const TProgrammeModel*>(index.model());
  const bool titleCell = model && index.column() == model->Layout().TitleColumn();
  const TCellLook look = DataDrawSubItem(index.data(TProgrammeModel::FavorLevelRole).toInt(),
                                         index.data(TProgrammeModel::HasNotesRole).toBool(), titleCell,
                                         FFavorStyle, FNoteStyle);
  if (look.Background.isValid()) option->backgroundBrush = look.Background;
  option->font = LookFont(option->font, look);
  if (look.FontColor.isValid()) option->palette.setColor(QPalette::Text, look.FontColor);
}

TLastColumnFill::TLastColumnFill(QTableView* view)
    : QObject(view), FViewport(view->viewport()), FHeader(view->horizontalHeader()) {
  FViewport->installEventFilter(this);
  connect(FHeader, &QHeaderView::sectionResized, this,
          [this](int column, int, int newSize) { SectionResized(column, newSize); });
  connect(FHeader, &QHeaderView::sectionCountChanged, this, [this] { Fill(); });
}

void TLastColumnFill::SetOwnWidth(int width) {
  FOwnWidth = std::max(width, FHeader->minimumSectionSize());
  Fill();
}

// With a viewport of 800, other columns taking 300 and an own width of 400, the last column gets
// 500; at 600 it keeps 400 and the table is wider than its viewport.
void TLastColumnFill::Fill() {
  const int last = FHeader->count() - 1;
  if (last < 0 || FFilling) return;
  int others = 0;
  for (int column = 0; column < last; ++column)
    if (!FHeader->isSectionHidden(column)) others += FHeader->sectionSize(column);
  const int width = std::max(FOwnWidth, FViewport->width() - others);
  if (FHeader->sectionSize(last) == width) return;
  // resizeSection calls SectionResized through the header's signal. Without the flag the stretched
  // 500 would be stored as the own width, and the column could not shrink back.
  FFilling = true;
  FHeader->resizeSection(last, width);
  FFilling = false;
}

bool TLastColumnFill::eventFilter(QObject* watched, QEvent* event) {
  // The viewport is compared as kept: the list is asked nothing here, since its viewport
  // still has events while the list is being destroyed.
  if (watched == FViewport && event->type() == QEvent::Resize) Fill();
  return QObject::eventFilter(watched, event);
}

void TLastColumnFill::SectionResized(int column, int newSize) {
  if (FFilling) return;
  // A resize of the last column that the filling did not make is the user's (or the stored
  // layout's): it becomes the column's own width.
  if (column == FHeader->count() - 1) FOwnWidth = newSize;
  // Narrowing the last column below the free space stretches it again at once, but the smaller own
  // width counts when space gets short.
  Fill();
}
