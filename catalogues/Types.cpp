/*
 * Lets the user edit a list of categories and, for the selected one, its key phrases. A category
 * row owns its record, while the phrases of the selected category live as rows in lvWords and go
 * back into the record as one string. FSelected names the row whose phrases are on show; when the
 * selection changes, the old row's phrases are stored before the new row's are loaded. Anything
 * that writes the list must first call UpdateTypeData, because Types() reads only the records and
 * the ticks. Code that deletes or swaps category rows has to hold the selection handler off, with
 * a signal blocker or FMoving, or phrases would land in the wrong record.
 */
#include "Types.h"

#include <QAction>
#include <QCheckBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalBlocker>
#include <QToolBar>
#include <QTreeWidget>
#include <algorithm>
#include <utility>

#include "Encoding.h"
#include "FileDialogs.h"
#include "ImageLibs.h"
#include "ImageLists.h"
#include "ItFavorWin.h"
#include "ItTypes.h"
#include "MessageBox.h"
#include "QtText.h"
#include "Settings.h"
#include "Strs.h"
#include "WindowFit.h"
#include "WindowPlace.h"
#include "ui_Types.h"

namespace {

constexpr char kTypesPlace[] = "Categories";
constexpr char kTypesColumns[] = "Categories\\TypesSection";
constexpr char kWordsColumns[] = "Categories\\WordsSection";
const QString kFilter = QStringLiteral("Список категорий (*.ctl)|*.ctl|Все файлы (*.*)|*.*");

// A row of the category list owns its record.
class TTypeRow : public QTreeWidgetItem {
 public:
  TType type;
};

// The title must be exactly "-"; "--" or "- " is an ordinary category.
bool IsSeparator(const TType& type) { return type.FTitle == "-"; }

std::string TextOf(const QTreeWidgetItem* row, int column) { return FromQ(row->text(column)); }

// A dot counts only after the last slash: in "C:\data.v2\list" the dot is at 7 and the last slash
// at 10, so the answer is false. A name that ends in a dot counts as having an extension.
bool HasExtension(const std::string& path) {
  const std::size_t slash = path.find_last_of("\\/");
  const std::size_t dot = path.find_last_of('.');
  return dot != std::string::npos && (slash == std::string::npos || dot > slash);
}

}  // namespace

// The signals are connected before the file is read, and no row is selected here; showEvent
// selects the first one, which loads its phrases.
TTypesWin::TTypesWin(TPhraseDialog phraseDialog, QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::TTypesWin>()), FPhraseDialog(std::move(phraseDialog)) {
  ui->setupUi(this);
  lvTypes = ui->lvTypes;
  lvWords = ui->lvWords;
  // These flags ask for a title, the system menu and a close button only, so there is no minimise
  // or maximise button. setWindowFlags hides a visible window, so it belongs before the first
  // show.
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);

  const QStringList pictures = ImageMainPaths();
  // value() gives an empty string for an index outside the list, so a missing picture leaves the
  // button without an icon instead of failing.
  const auto icon = [&](QAction* action, int index) { action->setIcon(QIcon(pictures.value(index))); };
  icon(ui->tbTypesAdd, imAdd);
  icon(ui->tbTypesDel, imDelete);
  icon(ui->tbTypesProp, imEdit);
  icon(ui->tbTypesLoad, imOpenWeek);
  icon(ui->tbTypesSave, imSaveWeek);
  icon(ui->tbSelAll, imSelectAll);
  icon(ui->tbClearSel, imClearSelection);
  icon(ui->tbTypesUp, imMoveUp);
  icon(ui->tbTypesDn, imMoveDown);
  icon(ui->tbWordsAdd, imAdd);
  icon(ui->tbWordsDel, imDelete);
  icon(ui->tbWordsProp, imEdit);
  icon(ui->tbWordsClear, imClearWeek);
  icon(ui->tbWordsUp, imMoveUp);
  icon(ui->tbWordsDn, imMoveDown);

  pmTypes = new QMenu(this);
  pmTypes->setObjectName(QStringLiteral("pmTypes"));
  mTypesAdd = pmTypes->addAction(QIcon(pictures.value(imAdd)), QStringLiteral("Добавить..."));
  mTypesAdd->setObjectName(QStringLiteral("mTypesAdd"));
  mTypesDel = pmTypes->addAction(QIcon(pictures.value(imDelete)), QStringLiteral("Удалить"));
  mTypesDel->setObjectName(QStringLiteral("mTypesDel"));
  pmTypes->addSeparator();
  mTypesEdit = pmTypes->addAction(QIcon(pictures.value(imEdit)), QStringLiteral("Свойства..."));
  mTypesEdit->setObjectName(QStringLiteral("mTypesEdit"));

  pmWords = new QMenu(this);
  pmWords->setObjectName(QStringLiteral("pmWords"));
  mWordsAdd = pmWords->addAction(QIcon(pictures.value(imAdd)), QStringLiteral("Добавить..."));
  mWordsAdd->setObjectName(QStringLiteral("mWordsAdd"));
  mWordsDel = pmWords->addAction(QIcon(pictures.value(imDelete)), QStringLiteral("Удалить"));
  mWordsDel->setObjectName(QStringLiteral("mWordsDel"));
  mWordsEdit = pmWords->addAction(QIcon(pictures.value(imEdit)), QStringLiteral("Свойства..."));
  mWordsEdit->setObjectName(QStringLiteral("mWordsEdit"));
  pmWords->addSeparator();
  mWordsClear = pmWords->addAction(QIcon(pictures.value(imClearWeek)), QStringLiteral("Очистить список"));
  mWordsClear->setObjectName(QStringLiteral("mWordsClear"));
  pmWords->addSeparator();
  mWordsMoveTo = pmWords->addMenu(QStringLiteral("Переместить в"));
  mWordsMoveTo->setObjectName(QStringLiteral("mWordsMoveTo"));
  // The submenu is rebuilt at each opening, because categories may have been added, moved or
  // renamed since the last one.
  connect(pmWords, &QMenu::aboutToShow, this, &TTypesWin::BuildMoveTo);

  // Insert and Delete reach the commands of the list that has the focus.
  const auto listKey = [](QAction* action, QKeySequence key, QWidget* list) {
    action->setShortcut(key);
    // Both lists use the same two keys. With the default window-wide context Qt would find each
    // key ambiguous and trigger neither action; the widget context needs the action added to the
    // list itself, as the next line does.
    action->setShortcutContext(Qt::WidgetShortcut);
    list->addAction(action);
  };
  listKey(mTypesAdd, QKeySequence(Qt::Key_Insert), lvTypes);
  listKey(mTypesDel, QKeySequence(Qt::Key_Delete), lvTypes);
  listKey(mWordsAdd, QKeySequence(Qt::Key_Insert), lvWords);
  listKey(mWordsDel, QKeySequence(Qt::Key_Delete), lvWords);

  // A toolbar button and its menu twin are bound to the same handler, so a command behaves alike
  // from both places.
  const auto on = [this](QAction* action, void (TTypesWin::*handler)()) {
    connect(action, &QAction::triggered, this, handler);
  };
  on(ui->tbTypesAdd, &TTypesWin::tbTypesAddClick);
  on(mTypesAdd, &TTypesWin::tbTypesAddClick);
  on(ui->tbTypesDel, &TTypesWin::tbTypesDelClick);
  on(mTypesDel, &TTypesWin::tbTypesDelClick);
  on(ui->tbTypesProp, &TTypesWin::tbTypesPropClick);
  on(mTypesEdit, &TTypesWin::tbTypesPropClick);
  on(ui->tbTypesLoad, &TTypesWin::tbTypesLoadClick);
  on(ui->tbTypesSave, &TTypesWin::tbTypesSaveClick);
  on(ui->tbSelAll, &TTypesWin::tbSelAllClick);
  on(ui->tbClearSel, &TTypesWin::tbClearSelClick);
  on(ui->tbTypesUp, &TTypesWin::tbTypesUpClick);
  on(ui->tbTypesDn, &TTypesWin::tbTypesDnClick);
  on(ui->tbWordsAdd, &TTypesWin::tbWordsAddClick);
  on(mWordsAdd, &TTypesWin::tbWordsAddClick);
  on(ui->tbWordsDel, &TTypesWin::tbWordsDelClick);
  on(mWordsDel, &TTypesWin::tbWordsDelClick);
  on(ui->tbWordsProp, &TTypesWin::tbWordsPropClick);
  on(mWordsEdit, &TTypesWin::tbWordsPropClick);
  on(ui->tbWordsClear, &TTypesWin::tbWordsClearClick);
  on(mWordsClear, &TTypesWin::tbWordsClearClick);
  on(ui->tbWordsUp, &TTypesWin::tbWordsUpClick);
  on(ui->tbWordsDn, &TTypesWin::tbWordsDnClick);
  connect(ui->bOK, &QPushButton::clicked, this, &TTypesWin::bOKClick);
  connect(ui->bCancel, &QPushButton::clicked, this, &QDialog::reject);

  connect(lvTypes, &QTreeWidget::itemSelectionChanged, this, &TTypesWin::lvTypesSelectionChanged);
  connect(lvWords, &QTreeWidget::itemSelectionChanged, this, &TTypesWin::lvWordsSelectionChanged);
  connect(lvWords, &QTreeWidget::itemDoubleClicked, this, [this] { tbWordsPropClick(); });
  // A scroll area reports this point in the coordinates of its viewport, so it is mapped through
  // the viewport; mapping through the list itself would shift the menu by the height of the
  // header.
  connect(lvTypes, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { pmTypes->popup(lvTypes->viewport()->mapToGlobal(at)); });
  connect(lvWords, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { pmWords->popup(lvWords->viewport()->mapToGlobal(at)); });

  lvTypes->setIconSize(QSize(16, 16));
  // The tick and the picture take what the style gives them, at least the form's 35 pixels;
  // as the header's least width it also holds against a narrower width stored before.
  const int tickAndPicture = std::max(35, CheckAndPictureWidth(lvTypes));
  lvTypes->header()->setMinimumSectionSize(tickAndPicture);
  lvTypes->setColumnWidth(0, tickAndPicture);
  lvTypes->setColumnWidth(1, 170);
  lvWords->setColumnWidth(0, 140);
  lvWords->setColumnWidth(1, 140);
  lvWords->setRootIsDecorated(false);
  // With the least tick column this is 35 + 170 + 30 = 235 pixels.
  ui->gbTypes->setMinimumWidth(tickAndPicture + 170 + 30);

  FitWindowToLayout(this, QSize(600, 317), QSize(600, 317));
  TWindowPlaceKeeper* place = KeepWindowPlace(this, kTypesPlace, true, false);
  place->KeepColumns(lvTypes->header(), kTypesColumns);
  place->KeepColumns(lvWords->header(), kWordsColumns);
  // Nothing is selected yet, so the commands that need a category or a phrase start disabled.
  TypesED(false);
  WordsED(false);
  ReadTypes(std::string(kTypeFile));
}

// unique_ptr needs the complete Ui::TTypesWin to delete it, and ui_Types.h is included in this
// file.
TTypesWin::~TTypesWin() = default;

// The cast is unchecked: the row must be a non-null row of lvTypes, where ReadTypes and AddType
// put nothing but TTypeRow. A row of lvWords must not be passed.
TType& TTypesWin::TypeOf(QTreeWidgetItem* row) { return static_cast<TTypeRow*>(row)->type; }

// Returns copies in list order, with FEnabled taken from the tick, as the record's own flag does
// not follow it. Phrases still being edited in lvWords are missing until UpdateTypeData has stored
// them.
std::vector<TType> TTypesWin::Types() const {
  std::vector<TType> types;
  for (int i = 0; i < lvTypes->topLevelItemCount(); ++i) {
    QTreeWidgetItem* row = lvTypes->topLevelItem(i);
    TType type = TypeOf(row);
    type.FEnabled = row->checkState(0) == Qt::Checked;
    types.push_back(std::move(type));
  }
  return types;
}

// ---- Reading and writing ---------------------------------------------------------------

void TTypesWin::ReadTypes(const std::string& fileName) {
  // The "::" picks the free function, which this method's own name would otherwise hide. Rows are
  // appended to those already present, so a caller that wants to replace the list must call
  // DisposeTypes first.
  for (TType& type : ::ReadTypes(fileName)) {
    auto* row = new TTypeRow;
    row->type = std::move(type);
    // Setting the flags outright also drops the drag and drop that a tree item has by default.
    row->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    row->setCheckState(0, row->type.FEnabled ? Qt::Checked : Qt::Unchecked);
    // From here on the tick alone holds this state, and Types() puts it back into the copies it
    // returns.
    row->type.FEnabled = true;
    // A separator takes -1 and no picture is looked up for it.
    row->type.FImageIndex = IsSeparator(row->type) ? -1 : GetLogoIndex(FImages, row->type.FLogo, ikCateg, -1);
    lvTypes->addTopLevelItem(row);
    ShowRow(row);
  }
}

// False means the file was not written; the callers report that to the user.
bool TTypesWin::WriteTypes(const std::string& fileName) { return ::WriteTypes(fileName, Types()); }

// Takes off at most one "@" and then at most one "_", in that order: "@_Work" becomes "Work" with
// enabled false and blackList true, while "_@Work" becomes "@Work" and leaves enabled alone. A
// flag is changed only when its sign is found, so the caller's starting values otherwise stand.
void TTypesWin::TakePrefixes(std::string& title, bool& enabled, bool& blackList) {
  if (!title.empty() && title.front() == '@') {
    title.erase(0, 1);
    enabled = false;
  }
  if (!title.empty() && title.front() == '_') {
    title.erase(0, 1);
    blackList = true;
  }
}

// The new row goes to the end of the list, unselected. Prefixes in the title add to the arguments:
// "_" turns the black list on even when blackList is false, and "@" leaves the row unticked. The
// tree owns the row from addTopLevelItem on.
QTreeWidgetItem* TTypesWin::AddType(const std::string& title, const std::string& logo, bool blackList,
                                    const std::string& words) {
  auto* row = new TTypeRow;
  TType& type = row->type;
  type.FTitle = title;
  type.FLogo = logo;
  type.FWords = words;
  type.FBlackList = blackList;
  type.FEnabled = true;
  bool enabled = true;
  TakePrefixes(type.FTitle, enabled, type.FBlackList);
  row->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
  row->setCheckState(0, enabled ? Qt::Checked : Qt::Unchecked);
  type.FImageIndex = IsSeparator(type) ? -1 : GetLogoIndex(FImages, type.FLogo, ikCateg, -1);
  lvTypes->addTopLevelItem(row);
  ShowRow(row);
  return row;
}

// Brings the title, the strike-out of a black-listed category and the picture in line with the
// record. It must follow a change of the record; the tick is not touched.
void TTypesWin::ShowRow(QTreeWidgetItem* row) {
  const TType& type = TypeOf(row);
  row->setText(1, ToQ(type.FTitle));
  QFont font = row->font(1);
  font.setStrikeOut(type.FBlackList);
  row->setFont(1, font);
  SetRowPicture(row);
}

void TTypesWin::SetRowPicture(QTreeWidgetItem* row) {
  const TType& type = TypeOf(row);
  // The title decides before the index does: a category renamed to "-" may still hold the index of
  // its former picture, and the empty icon removes that from the row.
  row->setIcon(0, IsSeparator(type) ? QIcon() : FImages.Icon(type.FImageIndex));
}

void TTypesWin::DisposeTypes() {
  // clear() deletes the rows, so the pointer is dropped first and the signals are blocked; the
  // selection handler would otherwise store phrases into a deleted row.
  FSelected = nullptr;
  {
    const QSignalBlocker block(lvTypes);
    lvTypes->clear();
  }
  // The picture indexes of the rows refer to this list, so it is emptied only once the rows are
  // gone.
  FImages.Clear();
  TypesED(false);
  WordsED(false);
}

// FEnabled is left out: the tick holds that state, and MoveType exchanges the ticks itself.
void TTypesWin::CopyType(TType& destination, const TType& source) {
  destination.FTitle = source.FTitle;
  destination.FLogo = source.FLogo;
  destination.FImageIndex = source.FImageIndex;
  destination.FWords = source.FWords;
  destination.FSelected = source.FSelected;
  destination.FBlackList = source.FBlackList;
}

// ---- Phrases of the selected category ----------------------------------------------------

void TTypesWin::UpdateTypeData(QTreeWidgetItem* row) {
  // With no category selected there is nothing to store, so callers may pass FSelected as it is.
  if (!row) return;
  std::vector<TKeyPhraseRow> phrases;
  for (int i = 0; i < lvWords->topLevelItemCount(); ++i) {
    const QTreeWidgetItem* item = lvWords->topLevelItem(i);
    phrases.push_back({TextOf(item, 0), TextOf(item, 1)});
  }
  // The whole content of lvWords replaces the stored text, so the row must be the one whose
  // phrases are on show; with another row its own phrases would be lost.
  TypeOf(row).FWords = JoinTypeWords(phrases);
}

QTreeWidgetItem* TTypesWin::AddWords(const std::string& contains, const std::string& notContains) {
  auto* item = new QTreeWidgetItem(QStringList{ToQ(contains), ToQ(notContains)});
  lvWords->addTopLevelItem(item);
  return item;
}

// Empties only the view, not the category's FWords. As the signals are blocked, the phrase buttons
// are not refreshed here and each caller sees to that through WordsED.
void TTypesWin::ClearWords() {
  const QSignalBlocker block(lvWords);
  lvWords->clear();
}

// ---- Selection and enabling ------------------------------------------------------------

QTreeWidgetItem* TTypesWin::SelectedType() const {
  const QList<QTreeWidgetItem*> rows = lvTypes->selectedItems();
  return rows.isEmpty() ? nullptr : rows.front();
}

QTreeWidgetItem* TTypesWin::SelectedWords() const {
  const QList<QTreeWidgetItem*> rows = lvWords->selectedItems();
  return rows.isEmpty() ? nullptr : rows.front();
}

void TTypesWin::SelectType(QTreeWidgetItem* row) {
  // topLevelItem() gives null for an empty list, so callers can pass its result unchecked.
  if (!row) return;
  // Selecting the row fires itemSelectionChanged, and it is lvTypesSelectionChanged that then
  // swaps the phrases and refreshes the buttons.
  lvTypes->setCurrentItem(row);
  row->setSelected(true);
  lvTypes->scrollToItem(row);
  lvTypes->setFocus();
}

void TTypesWin::SelectWords(QTreeWidgetItem* row) {
  if (!row) return;
  lvWords->setCurrentItem(row);
  row->setSelected(true);
  lvWords->scrollToItem(row);
  lvWords->setFocus();
}

void TTypesWin::lvTypesSelectionChanged() {
  QTreeWidgetItem* now = SelectedType();
  // A repeated signal for the same row must stop here, or the phrases would be loaded again from
  // FWords over edits not yet stored.
  if (now == FSelected) return;
  QTreeWidgetItem* old = FSelected;
  FSelected = now;
  // The old row goes first: its phrases have to be read out of lvWords before the new row fills
  // it.
  if (old) lvTypesSelectItem(old, false);
  if (now) lvTypesSelectItem(now, true);
}

void TTypesWin::lvTypesSelectItem(QTreeWidgetItem* row, bool selected) {
  // During a move the phrases on show travel with their category to the other row. Storing them
  // would overwrite the neighbour's phrases, and loading would replace unsaved edits with the
  // older stored text.
  if (!FMoving) {
    if (selected) {
      ClearWords();
      for (const TKeyPhraseRow& phrase : SplitTypeWords(TypeOf(row).FWords)) AddWords(phrase.contains, phrase.notContains);
    } else {
      // Must come before ClearWords, otherwise an empty list would be stored.
      UpdateTypeData(row);
      ClearWords();
    }
  }
  TypesED(selected);
  WordsED(selected);
}

void TTypesWin::lvWordsSelectionChanged() { WordsED(FSelected != nullptr); }

// Sets the buttons from the argument and from the row's place. In a list of three, row 1 can go
// both ways, while row 2 cannot go down because 2 < 2 is false. Adding, loading and saving
// categories are not switched here.
void TTypesWin::TypesED(bool enable) {
  QTreeWidgetItem* row = SelectedType();
  const int index = row ? lvTypes->indexOfTopLevelItem(row) : -1;
  const int count = lvTypes->topLevelItemCount();
  ui->tbTypesDel->setEnabled(enable);
  mTypesDel->setEnabled(enable);
  ui->tbTypesProp->setEnabled(enable);
  mTypesEdit->setEnabled(enable);
  ui->tbSelAll->setEnabled(enable && row);
  ui->tbClearSel->setEnabled(enable && row);
  ui->tbTypesUp->setEnabled(enable && row && index > 0);
  ui->tbTypesDn->setEnabled(enable && row && index < count - 1);
  ui->tbWordsAdd->setEnabled(enable);
  mWordsAdd->setEnabled(enable);
  ui->tbWordsClear->setEnabled(enable);
  mWordsClear->setEnabled(enable);
}

void TTypesWin::WordsED(bool enable) {
  QTreeWidgetItem* row = SelectedWords();
  const int index = row ? lvWords->indexOfTopLevelItem(row) : -1;
  const int count = lvWords->topLevelItemCount();
  // A phrase command needs both a category and a selected phrase, so WordsED(true) with nothing
  // selected still disables them all.
  const bool on = enable && row;
  ui->tbWordsDel->setEnabled(on);
  mWordsDel->setEnabled(on);
  ui->tbWordsProp->setEnabled(on);
  mWordsEdit->setEnabled(on);
  mWordsMoveTo->setEnabled(on);
  ui->tbWordsUp->setEnabled(on && index > 0);
  ui->tbWordsDn->setEnabled(on && index < count - 1);
}

// ---- Category commands -----------------------------------------------------------------

void TTypesWin::tbTypesAddClick() {
  TItemTypeWin dialog(this);
  if (dialog.exec() != QDialog::Accepted) return;
  std::string title = Trim(dialog.Title());
  bool enabled = true, blackList = dialog.BlackList();
  // The signs are taken off before the check below, so that a title of "@_" comes out empty and is
  // refused.
  TakePrefixes(title, enabled, blackList);
  if (Trim(title).empty()) {
    plat::MessageDlg(QStringLiteral("Название типа не может состоять из одних знаков \"@\" и \"_\"."),
                     plat::CaptionWarning(), plat::MsgIcon::Warning, plat::MsgButtons::Ok, 0, this);
    return;
  }
  QTreeWidgetItem* row = AddType(title, dialog.LogoSpec(), blackList, {});
  // AddType received the title without its "@" and ticked the row, so the tick is removed here:
  // "@Work" ends as an unticked "Work".
  if (!enabled) row->setCheckState(0, Qt::Unchecked);
  // Clearing first makes the handler store the phrases of the category selected until now; the new
  // row then opens with an empty phrase list.
  lvTypes->clearSelection();
  SelectType(row);
}

void TTypesWin::tbTypesPropClick() {
  QTreeWidgetItem* row = SelectedType();
  if (!row) return;
  TType& type = TypeOf(row);
  TItemTypeWin dialog(this);
  dialog.setWindowTitle(QStringLiteral("Редактировать тип"));
  dialog.eTitle->setText(ToQ(type.FTitle));
  dialog.cbNegative->setChecked(type.FBlackList);
  dialog.LoadImages(type.FLogo);
  if (dialog.exec() != QDialog::Accepted) return;
  std::string title = Trim(dialog.Title());
  // Starts from the present tick, so a title without "@" keeps it; a typed "@" can only remove it.
  bool enabled = row->checkState(0) == Qt::Checked, blackList = dialog.BlackList();
  // A prefix typed here means what it means when the category is added.
  TakePrefixes(title, enabled, blackList);
  if (Trim(title).empty()) {
    plat::MessageDlg(QStringLiteral("Название типа не может состоять из одних знаков \"@\" и \"_\"."),
                     plat::CaptionWarning(), plat::MsgIcon::Warning, plat::MsgButtons::Ok, 0, this);
    return;
  }
  // The record is changed only from here on, after the cancel and empty-title exits, so those
  // leave the category as it was.
  type.FTitle = title;
  type.FBlackList = blackList;
  row->setCheckState(0, enabled ? Qt::Checked : Qt::Unchecked);
  const std::string logo = dialog.LogoSpec();
  // The comparison ignores case, and an unchanged picture is not looked up again.
  if (!plat::AnsiSameText(logo, type.FLogo)) {
    type.FLogo = logo;
    type.FImageIndex = GetLogoIndex(FImages, type.FLogo, ikCateg, type.FImageIndex);
  }
  // A former separator has index -1. When it gets a real title but its logo stays the same, the
  // branch above is skipped, and its picture is looked up here.
  if (!IsSeparator(type) && type.FImageIndex < 0) type.FImageIndex = GetLogoIndex(FImages, type.FLogo, ikCateg, -1);
  ShowRow(row);
}

void TTypesWin::tbTypesDelClick() {
  QTreeWidgetItem* row = SelectedType();
  if (!row) return;
  if (!TypeOf(row).FWords.empty() &&
      plat::MessageDlg(QStringLiteral("Вы действительно хотите удалить этот тип?"), plat::CaptionAttention(),
                       plat::MsgIcon::Question, plat::MsgButtons::YesNo, 0, this) != plat::IDYES)
    return;
  const int index = lvTypes->indexOfTopLevelItem(row);
  ClearWords();
  // The phrase view is emptied and the pointer dropped before the row is deleted, so that no later
  // selection change stores phrases into it.
  FSelected = nullptr;
  {
    const QSignalBlocker block(lvTypes);
    delete row;
  }
  const int count = lvTypes->topLevelItemCount();
  if (count == 0) {
    TypesED(false);
    WordsED(false);
    return;
  }
  // Qt may have moved the selection to a neighbour while the signals were blocked. Clearing it
  // makes the next call a real change, without which the neighbour's phrases would not be loaded.
  lvTypes->clearSelection();
  // The row that took the deleted one's place is selected, or the new last one: deleting row 2 of
  // three leaves a count of 2, and min(2, 1) gives row 1.
  SelectType(lvTypes->topLevelItem(std::min(index, count - 1)));
}

// The two rows stay where they are and exchange their ticks and records; the selection then
// follows the moved category.
void TTypesWin::MoveType(int delta) {
  QTreeWidgetItem* row = SelectedType();
  if (!row) return;
  const int index = lvTypes->indexOfTopLevelItem(row);
  QTreeWidgetItem* other = lvTypes->topLevelItem(index + delta);
  // At either end index + delta falls outside the list, topLevelItem() gives null and nothing
  // moves.
  if (!other) return;
  // Has to stay set until SelectType has run, because both clearSelection and the new selection
  // call lvTypesSelectItem. The buttons are still refreshed there.
  FMoving = true;
  const Qt::CheckState state = row->checkState(0);
  row->setCheckState(0, other->checkState(0));
  other->setCheckState(0, state);
  TType temp;
  CopyType(temp, TypeOf(row));
  CopyType(TypeOf(row), TypeOf(other));
  CopyType(TypeOf(other), temp);
  ShowRow(row);
  ShowRow(other);
  lvTypes->clearSelection();
  SelectType(other);
  FMoving = false;
}

void TTypesWin::tbTypesUpClick() { MoveType(-1); }
void TTypesWin::tbTypesDnClick() { MoveType(1); }

void TTypesWin::tbSelAllClick() {
  for (int i = 0; i < lvTypes->topLevelItemCount(); ++i) lvTypes->topLevelItem(i)->setCheckState(0, Qt::Checked);
}

void TTypesWin::tbClearSelClick() {
  for (int i = 0; i < lvTypes->topLevelItemCount(); ++i) lvTypes->topLevelItem(i)->setCheckState(0, Qt::Unchecked);
}

void TTypesWin::tbTypesLoadClick() {
  plat::TOpenDialog dialog;
  dialog.Filter = kFilter;
  dialog.InitialDir = ToQ(Ini.DirOfData);
  if (!dialog.Execute(this)) return;
  // The old content goes only after a file has been chosen, so a cancelled dialog changes nothing.
  // What is loaded stays in the window; kTypeFile is written by bOKClick.
  ClearWords();
  DisposeTypes();
  ReadTypes(FromQ(dialog.FileName));
  // An empty list gives null here, and the buttons then stay disabled as DisposeTypes left them.
  SelectType(lvTypes->topLevelItem(0));
}

void TTypesWin::tbTypesSaveClick() {
  // Types() reads the records, so the phrases on show have to be stored before the write.
  UpdateTypeData(FSelected);
  plat::TSaveDialog dialog;
  dialog.Filter = kFilter;
  dialog.InitialDir = ToQ(Ini.DirOfData);
  dialog.FileName = QStringLiteral("categor.ctl");
  if (!dialog.Execute(this)) return;
  std::string path = FromQ(dialog.FileName);
  // "D:\lists\work" is written as "D:\lists\work.ctl"; a name that already has some extension
  // keeps it.
  if (!HasExtension(path)) path += ".ctl";
  if (!WriteTypes(path)) plat::ShowWriteError(ToQ(path), this);
}

void TTypesWin::bOKClick() {
  // Without this the edits to the phrases of the category still selected would not reach the file.
  UpdateTypeData(FSelected);
  // The user's edits stay in the window when the file cannot take them.
  if (!WriteTypes(std::string(kTypeFile))) {
    plat::ShowWriteError(ToQ(std::string(kTypeFile)), this);
    return;
  }
  accept();
}

// ---- Key-phrase commands ---------------------------------------------------------------

bool TTypesWin::PhraseAllowed(const std::string& contains, const std::string& notContains) {
  // Run before a phrase enters lvWords, since JoinTypeWords later packs the phrases of a category
  // into one string.
  return CheckKeyPhraseSeparators(this, contains, notContains);
}

void TTypesWin::tbWordsAddClick() {
  // A phrase belongs to the selected category, and the dialog is a callable handed to the
  // constructor that may be empty; without either the command does nothing.
  if (!FSelected || !FPhraseDialog) return;
  std::string contains, notContains;
  if (!FPhraseDialog(this, QString(), contains, notContains)) return;
  if (!PhraseAllowed(contains, notContains)) return;
  QTreeWidgetItem* item = AddWords(Trim(contains), Trim(notContains));
  lvWords->clearSelection();
  SelectWords(item);
  WordsED(true);
}

void TTypesWin::tbWordsPropClick() {
  QTreeWidgetItem* item = SelectedWords();
  if (!item || !FPhraseDialog) return;
  // The dialog works on copies, so the row keeps its text when the dialog is cancelled or the
  // phrase is refused.
  std::string contains = TextOf(item, 0), notContains = TextOf(item, 1);
  if (!FPhraseDialog(this, QStringLiteral("Редактировать запись"), contains, notContains)) return;
  if (!PhraseAllowed(contains, notContains)) return;
  item->setText(0, ToQ(Trim(contains)));
  item->setText(1, ToQ(Trim(notContains)));
}

void TTypesWin::tbWordsDelClick() {
  QTreeWidgetItem* item = SelectedWords();
  if (!item) return;
  const int index = lvWords->indexOfTopLevelItem(item);
  {
    const QSignalBlocker block(lvWords);
    delete item;
  }
  const int count = lvWords->topLevelItemCount();
  if (count > 0) SelectWords(lvWords->topLevelItem(std::min(index, count - 1)));
  // The deletion was silent, and an emptied list sends no selection signal, so the buttons are
  // refreshed explicitly.
  WordsED(true);
}

void TTypesWin::tbWordsClearClick() {
  ClearWords();
  WordsED(FSelected != nullptr);
}

// Exchanges the texts of two neighbouring rows and selects the one that now holds the moved
// phrase; past either end nothing happens.
void TTypesWin::MoveWords(int delta) {
  QTreeWidgetItem* item = SelectedWords();
  if (!item) return;
  QTreeWidgetItem* other = lvWords->topLevelItem(lvWords->indexOfTopLevelItem(item) + delta);
  if (!other) return;
  for (int column = 0; column < 2; ++column) {
    const QString text = item->text(column);
    item->setText(column, other->text(column));
    other->setText(column, text);
  }
  lvWords->clearSelection();
  SelectWords(other);
}

void TTypesWin::tbWordsUpClick() { MoveWords(-1); }
void TTypesWin::tbWordsDnClick() { MoveWords(1); }

void TTypesWin::BuildMoveTo() {
  mWordsMoveTo->clear();
  for (int i = 0; i < lvTypes->topLevelItemCount(); ++i) {
    QTreeWidgetItem* row = lvTypes->topLevelItem(i);
    // The selected category already holds the phrase, so it is not offered as a target.
    if (row == FSelected) continue;
    const TType& type = TypeOf(row);
    if (IsSeparator(type)) {
      mWordsMoveTo->addSeparator();
      continue;
    }
    QAction* item = mWordsMoveTo->addAction(FImages.Icon(type.FImageIndex), ToQ(type.FTitle));
    // The action carries the row number in lvTypes, not its place in the menu: with rows "A", "-",
    // "B" and "A" selected, the menu shows a separator and "B", and "B" carries 2.
    connect(item, &QAction::triggered, this, [this, i] { MoveToClick(i); });
  }
}

void TTypesWin::MoveToClick(int targetRow) {
  QTreeWidgetItem* item = SelectedWords();
  QTreeWidgetItem* target = lvTypes->topLevelItem(targetRow);
  if (!item || !target || target == FSelected) return;
  // Copied first, because tbWordsDelClick deletes the item.
  const TKeyPhraseRow phrase{TextOf(item, 0), TextOf(item, 1)};
  tbWordsDelClick();
  // The target is not the category on show, so the phrase goes straight into its stored text and
  // appears when that category is selected. The source's record follows at its next
  // UpdateTypeData.
  AppendTypeWords(TypeOf(target).FWords, phrase);
}

// ---- Showing and closing ---------------------------------------------------------------

void TTypesWin::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Only the first show selects the first row; a later one keeps the user's selection.
  if (FShown) return;
  FShown = true;
  SelectType(lvTypes->topLevelItem(0));
}
