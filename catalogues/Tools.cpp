/*
 * Edits a list of macros in a tree, with the commands of the selected one in a text box. The tree
 * rows are the data itself: each holds its macro, and Macros gathers them in row order for
 * writing. A selection change loads the row's commands into the text box, and typing goes straight
 * back into the row FSelected points at; FLoading and FMoving keep changes made by code from being
 * taken for typing or reloading the text. The file is read once in the constructor and written in
 * bOKClick, so Cancel leaves it untouched.
 */
#include "Tools.h"

#include <QAction>
#include <QCursor>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <algorithm>
#include <utility>

#include "Encoding.h"
#include "ImageLibs.h"
#include "ImageLists.h"
#include "ItTypes.h"
#include "MacroRunner.h"
#include "MessageBox.h"
#include "QtText.h"
#include "Spelling1251.h"
#include "Strs.h"
#include "WindowFit.h"
#include "WindowPlace.h"
#include "ui_Tools.h"
#include "WholeFrame.h"

namespace {

constexpr char kToolsPlace[] = "Tools";

// A tree row that owns its macro, so deleting the row deletes the macro with it. Whether the macro
// is enabled is not kept here but in the row's tick.
class TMacroItem : public QTreeWidgetItem {
 public:
  TMacros macro;
  // The command text as typed (null until it is): what the file cannot spell stays here for
  // the warning on OK, where the macro's own text already has "?".
  QString typed;
};

// The cast is unchecked. It holds because AddRow, which creates the rows, makes each one a
// TMacroItem; a plain QTreeWidgetItem in the tree would break it.
TMacroItem* MacroItemOf(QTreeWidgetItem* row) { return static_cast<TMacroItem*>(row); }

// Command text as the editor shows it: as typed, else one line per stored "|".
QString ShownCommands(const TMacroItem* row) {
  if (!row->typed.isNull()) return row->typed;
  // Unfolding yields CR LF line ends, while the text widget works with LF alone.
  return ToQ(UnfoldLines(row->macro.FCommands)).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

}  // namespace

TToolsWin::TToolsWin(QWidget* parent) : QDialog(parent), ui(std::make_unique<Ui::TToolsWin>()) {
  ui->setupUi(this);
  KeepPanelWhole(ui->stCurPos);
  lvMacros = ui->lvMacros;
  mData = ui->mData;
  stCurPos = ui->stCurPos;
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);

  const QStringList pictures = ImageMainPaths();
  // value() gives an empty path for an index past the end of the list, so a missing picture leaves
  // the action without an icon.
  const auto icon = [&](QAction* action, int index) { action->setIcon(QIcon(pictures.value(index))); };
  icon(ui->tbAdd, imAdd);
  icon(ui->tbDel, imDelete);
  icon(ui->tbEdit, imEdit);
  icon(ui->tbSelAll, imSelectAll);
  icon(ui->tbClearSel, imClearSelection);
  icon(ui->tbUp, imMoveUp);
  icon(ui->tbDn, imMoveDown);
  icon(ui->tbAddCommand, imMacros);
  icon(ui->tbClearData, imClearWeek);

  pmMacros = new QMenu(this);
  pmMacros->setObjectName(QStringLiteral("pmMacros"));
  QAction* mAdd = pmMacros->addAction(QIcon(pictures.value(imAdd)), QStringLiteral("Добавить..."));
  mAdd->setObjectName(QStringLiteral("mAdd"));
  QAction* mDel = pmMacros->addAction(QIcon(pictures.value(imDelete)), QStringLiteral("Удалить"));
  mDel->setObjectName(QStringLiteral("mDel"));
  pmMacros->addSeparator();
  QAction* mEdit = pmMacros->addAction(QIcon(pictures.value(imEdit)), QStringLiteral("Свойства..."));
  mEdit->setObjectName(QStringLiteral("mEdit"));
  for (auto [action, key] : {std::pair{mAdd, Qt::Key_Insert}, std::pair{mDel, Qt::Key_Delete}}) {
    action->setShortcut(QKeySequence(key));
    // The keys work while the list itself has the focus. With a wider context, Delete pressed in
    // the command text would delete the macro instead of a character.
    action->setShortcutContext(Qt::WidgetShortcut);
    lvMacros->addAction(action);
  }
  BuildCommandMenu();
  ui->tbAddCommand->setMenu(pmCommands);
  // The arrow part of the button opens the menu by itself; the main part triggers
  // tbAddCommandClick, which opens the same menu.
  if (auto* button = qobject_cast<QToolButton*>(ui->tbData->widgetForAction(ui->tbAddCommand)))
    button->setPopupMode(QToolButton::MenuButtonPopup);

  connect(ui->tbAdd, &QAction::triggered, this, &TToolsWin::tbAddClick);
  connect(mAdd, &QAction::triggered, this, &TToolsWin::tbAddClick);
  connect(ui->tbDel, &QAction::triggered, this, &TToolsWin::tbDelClick);
  connect(mDel, &QAction::triggered, this, &TToolsWin::tbDelClick);
  connect(ui->tbEdit, &QAction::triggered, this, &TToolsWin::tbEditClick);
  connect(mEdit, &QAction::triggered, this, &TToolsWin::tbEditClick);
  connect(ui->tbSelAll, &QAction::triggered, this, &TToolsWin::tbSelAllClick);
  connect(ui->tbClearSel, &QAction::triggered, this, &TToolsWin::tbClearSelClick);
  connect(ui->tbUp, &QAction::triggered, this, &TToolsWin::tbUpClick);
  connect(ui->tbDn, &QAction::triggered, this, &TToolsWin::tbDnClick);
  connect(ui->tbAddCommand, &QAction::triggered, this, &TToolsWin::tbAddCommandClick);
  connect(ui->tbClearData, &QAction::triggered, this, &TToolsWin::tbClearDataClick);
  connect(ui->bOK, &QPushButton::clicked, this, &TToolsWin::bOKClick);
  connect(ui->bCancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(mData, &QTextEdit::textChanged, this, &TToolsWin::mDataChange);
  connect(mData, &QTextEdit::cursorPositionChanged, this, &TToolsWin::UpdateCursorPos);
  connect(mData, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { pmCommands->popup(mData->viewport()->mapToGlobal(at)); });
  connect(lvMacros, &QTreeWidget::itemSelectionChanged, this, &TToolsWin::lvMacrosSelectionChanged);
  connect(lvMacros, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { pmMacros->popup(lvMacros->viewport()->mapToGlobal(at)); });

  lvMacros->setIconSize(QSize(16, 16));
  // The tick and the picture take what the style gives them, at least the form's 35 pixels.
  const int tickAndPicture = std::max(35, CheckAndPictureWidth(lvMacros));
  lvMacros->header()->setMinimumSectionSize(tickAndPicture);
  lvMacros->setColumnWidth(0, tickAndPicture);
  lvMacros->setColumnWidth(1, 115);
  // Makes room for both columns: at the least width of 35 the group takes 35 + 115 + 30 = 180
  // pixels.
  ui->gbMacros->setMinimumWidth(tickAndPicture + 115 + 30);

  FitWindowToLayout(this, QSize(482, 309), QSize(482, 309));
  KeepWindowPlace(this, kToolsPlace, true, false);
  // Reading the rows selects none of them, so the window starts with the row commands disabled and
  // the text read-only until showEvent selects the first row.
  ED(false);
  ReadMacros(std::string(kMacroFile));
}

TToolsWin::~TToolsWin() = default;

void TToolsWin::BuildCommandMenu() {
  pmCommands = new QMenu(this);
  pmCommands->setObjectName(QStringLiteral("pmCommands"));
  // A positive tag is a command number and a negative one stands for the parameter, as
  // AddCommandClick tells them apart. The tag also names the action: 4 gives "mCommand4", -1 gives
  // "mCommandParam".
  const auto item = [this](QMenu* menu, int tag, const QString& caption) {
    QAction* action = menu->addAction(caption);
    action->setObjectName(QStringLiteral("mCommand%1").arg(tag < 0 ? QStringLiteral("Param") : QString::number(tag)));
    action->setData(tag);
    connect(action, &QAction::triggered, this, [this, tag] { AddCommandClick(tag); });
  };
  QMenu* set = pmCommands->addMenu(QStringLiteral("Установить"));
  item(set, 1, QStringLiteral("%AllTypes (Все типы классификации и любимости)"));
  item(set, 4, QStringLiteral("%AllChannels (Все каналы)"));
  item(set, 5, QStringLiteral("%AllFavorites (Все типы любимости)"));
  item(set, 11, QStringLiteral("%Today (Данные на сегодня)"));
  set->addSeparator();
  item(set, 12, QStringLiteral("%Categ(Тип1,Тип2) (Указанные типы классификации)"));
  item(set, 13, QStringLiteral("%Channel(Канал) (Указанный канал)"));
  item(set, 14, QStringLiteral("%Favorites(1,2,3) (Указанные типы любимости)"));
  QMenu* sort = pmCommands->addMenu(QStringLiteral("Сортировка"));
  item(sort, 6, QStringLiteral("%SortByCateg (Сортировка по категориям)"));
  item(sort, 7, QStringLiteral("%SortByTime (Сортировка по времени)"));
  item(sort, 8, QStringLiteral("%SortByChannel (Сортировка по каналам)"));
  item(sort, 9, QStringLiteral("%SortByTitle (Сортировка по названиям передач)"));
  QMenu* telecasts = pmCommands->addMenu(QStringLiteral("Передачи"));
  item(telecasts, 2, QStringLiteral("%NowTelecasts (Передачи идущие сейчас)"));
  item(telecasts, 3, QStringLiteral("%LaterTelecasts (Передачи идущие позже)"));
  telecasts->addSeparator();
  item(telecasts, 10, QStringLiteral("%Refresh (Обновить передачи)"));
  pmCommands->addSeparator();
  QMenu* params = pmCommands->addMenu(QStringLiteral("Параметры"));
  item(params, -1, QStringLiteral("$NoRefresh (Не обновлять передачи)"));
}

// The reference points into the row and is valid as long as the row is.
TMacros& TToolsWin::MacroOf(QTreeWidgetItem* row) { return MacroItemOf(row)->macro; }

std::vector<TMacroRow> TToolsWin::Macros() const {
  std::vector<TMacroRow> rows;
  for (int i = 0; i < lvMacros->topLevelItemCount(); ++i) {
    QTreeWidgetItem* row = lvMacros->topLevelItem(i);
    rows.push_back({MacroOf(row), row->checkState(0) == Qt::Checked});
  }
  return rows;
}

// ---- Reading and writing ---------------------------------------------------------------

void TToolsWin::AddRow(const TMacroRow& macro) {
  auto* row = new TMacroItem;
  row->macro = macro.macro;
  // The flags leave out editing in place, so a title changes through the dialog, which trims it
  // and handles "@".
  row->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
  row->setCheckState(0, macro.enabled ? Qt::Checked : Qt::Unchecked);
  // Set before ShowRow, which takes the row's icon from this index.
  row->macro.FImageIndex = GetLogoIndex(FImages, row->macro.FLogo, ikMacros, -1);
  lvMacros->addTopLevelItem(row);
  ShowRow(row);
}

void TToolsWin::ShowRow(QTreeWidgetItem* row) {
  const TMacros& macro = MacroOf(row);
  row->setText(1, ToQ(macro.FTitle));
  row->setIcon(0, FImages.Icon(macro.FImageIndex));
}

// Appends to the rows already there; it does not clear the list first.
void TToolsWin::ReadMacros(const std::string& fileName) {
  for (const TMacroRow& row : ReadMacroRows(fileName)) AddRow(row);
}

// The leading :: picks the free function; without it the method would be found instead.
bool TToolsWin::WriteMacros(const std::string& fileName) { return ::WriteMacros(fileName, Macros()); }

// One "@" at the front of the title marks the macro as switched off and is not kept: "@News"
// becomes an unticked row titled "News". AddRow appends, so the last row is the new one.
QTreeWidgetItem* TToolsWin::AddMacros(const std::string& title, const std::string& logo, const std::string& commands) {
  TMacroRow row;
  row.macro.FTitle = title;
  if (!title.empty() && title.front() == '@') {
    row.macro.FTitle.erase(0, 1);
    row.enabled = false;
  }
  row.macro.FLogo = logo;
  row.macro.FCommands = commands;
  AddRow(row);
  return lvMacros->topLevelItem(lvMacros->topLevelItemCount() - 1);
}

// ---- Selection and enabling ------------------------------------------------------------

QTreeWidgetItem* TToolsWin::Selected() const {
  const QList<QTreeWidgetItem*> rows = lvMacros->selectedItems();
  return rows.isEmpty() ? nullptr : rows.front();
}

// Null is allowed and does nothing, which covers the first show with an empty list.
void TToolsWin::SelectRow(QTreeWidgetItem* row) {
  if (!row) return;
  lvMacros->setCurrentItem(row);
  row->setSelected(true);
  lvMacros->scrollToItem(row);
  lvMacros->setFocus();
}

// Turns the tree's signal into one call for the row left and one for the row entered, and ignores
// repeats for the same row. FSelected is already the new row when the old one's text is cleared,
// so without FLoading that clearing would wipe the new row's commands.
void TToolsWin::lvMacrosSelectionChanged() {
  QTreeWidgetItem* now = Selected();
  if (now == FSelected) return;
  QTreeWidgetItem* old = FSelected;
  FSelected = now;
  if (old) lvMacrosSelectItem(old, false);
  if (now) lvMacrosSelectItem(now, true);
}

void TToolsWin::lvMacrosSelectItem(QTreeWidgetItem* row, bool selected) {
  // During a move the selection follows the same macro to its new row, so the text box already
  // shows the right commands and is not reloaded.
  if (!FMoving) {
    FLoading = true;
    if (selected)
      mData->setPlainText(ShownCommands(MacroItemOf(row)));
    else
      mData->clear();
    FLoading = false;
  }
  ED(selected);
}

// Up needs a row above and Down a row below: of three rows, index 0 can only go down and index 2
// only up. The text is read-only without a selection, which AddCommandClick also relies on.
void TToolsWin::ED(bool enabled) {
  QTreeWidgetItem* row = Selected();
  const int index = row ? lvMacros->indexOfTopLevelItem(row) : -1;
  const int count = lvMacros->topLevelItemCount();
  ui->tbDel->setEnabled(enabled);
  ui->tbEdit->setEnabled(enabled);
  for (const char* name : {"mDel", "mEdit"})
    if (auto* action = pmMacros->findChild<QAction*>(QLatin1String(name))) action->setEnabled(enabled);
  ui->tbSelAll->setEnabled(enabled && count > 0 && row);
  ui->tbClearSel->setEnabled(enabled && count > 0 && row);
  ui->tbUp->setEnabled(enabled && row && index > 0);
  ui->tbDn->setEnabled(enabled && row && index < count - 1);
  mData->setReadOnly(!enabled);
}

void TToolsWin::mDataChange() {
  // Text loaded or cleared by code is no edit. Commands inserted from the menu and the clear
  // button do pass here, so they need no storing of their own.
  if (FLoading || !FSelected) return;
  // The text widget ends lines with LF; the file's form is CR LF, which the writer folds.
  TMacroItem* row = MacroItemOf(FSelected);
  row->typed = mData->toPlainText();
  row->macro.FCommands = ToCrLf(FromQ(row->typed));
}

void TToolsWin::UpdateCursorPos() {
  const QTextCursor cursor = mData->textCursor();
  // Both are counted from 1, so the start of the text shows as "1:1". AddCommandClick takes 1 off
  // again to find the place for a command.
  FCurLine = cursor.blockNumber() + 1;
  FCurCol = cursor.positionInBlock() + 1;
  stCurPos->setText(QStringLiteral("%1:%2").arg(FCurLine).arg(FCurCol));
}

// ---- Commands --------------------------------------------------------------------------

void TToolsWin::tbAddClick() {
  TItemTypeWin dialog(this);
  dialog.InitMacros(lvMacros->topLevelItemCount() + 1);
  if (dialog.exec() != QDialog::Accepted) return;
  const std::string title = Trim(dialog.Title());
  // "@" alone would leave a macro without a title, which no reader keeps.
  if (Trim(title.substr(title.starts_with('@') ? 1 : 0)).empty()) return;
  QTreeWidgetItem* row = AddMacros(title, dialog.LogoSpec(), {});
  lvMacros->clearSelection();
  SelectRow(row);
}

void TToolsWin::tbEditClick() {
  QTreeWidgetItem* row = Selected();
  if (!row) return;
  TMacros& macro = MacroOf(row);
  TItemTypeWin dialog(this);
  dialog.InitMacros(-1);
  dialog.setWindowTitle(QStringLiteral("Редактировать макрос"));
  dialog.eTitle->setText(ToQ(macro.FTitle));
  dialog.LoadImages(macro.FLogo);
  if (dialog.exec() != QDialog::Accepted) return;
  std::string title = Trim(dialog.Title());
  // A typed "@" switches the macro off, as it does when the macro is added.
  if (!title.empty() && title.front() == '@') {
    title.erase(0, 1);
    // A title of "@" alone leaves the macro as it was, tick included. A title without "@" does not
    // switch a macro back on.
    if (Trim(title).empty()) return;
    row->setCheckState(0, Qt::Unchecked);
  }
  macro.FTitle = title;
  const std::string logo = dialog.LogoSpec();
  // The comparison ignores letter case, so the picture is looked up again only when the logo
  // really names something else.
  if (!plat::AnsiSameText(logo, macro.FLogo)) {
    macro.FLogo = logo;
    macro.FImageIndex = GetLogoIndex(FImages, macro.FLogo, ikMacros, macro.FImageIndex);
  }
  ShowRow(row);
}

void TToolsWin::tbDelClick() {
  QTreeWidgetItem* row = Selected();
  if (!row) return;
  // A macro without commands is deleted without asking.
  if (!MacroOf(row).FCommands.empty() &&
      plat::MessageDlg(QStringLiteral("Вы действительно хотите удалить этот макрос?"), plat::CaptionAttention(),
                       plat::MsgIcon::Question, plat::MsgButtons::YesNo, 0, this) != plat::IDYES)
    return;
  const int index = lvMacros->indexOfTopLevelItem(row);
  // Cleared before the row is deleted, so that the next selection change does not treat the
  // deleted row as the old one. As the list's signals are blocked during the deletion, the text
  // box is emptied by hand below.
  FSelected = nullptr;
  {
    const QSignalBlocker block(lvMacros);
    delete row;
  }
  FLoading = true;
  mData->clear();
  FLoading = false;
  const int count = lvMacros->topLevelItemCount();
  if (count == 0) {
    ED(false);
    return;
  }
  // The tree may have picked a neighbour while its signals were blocked; clearing first makes sure
  // SelectRow raises a change and loads the commands. The row that moved up is chosen, or the new
  // last one: after deleting index 2 of three rows, min(2, 1) gives 1.
  lvMacros->clearSelection();
  SelectRow(lvMacros->topLevelItem(std::min(index, count - 1)));
}

void TToolsWin::tbSelAllClick() {
  for (int i = 0; i < lvMacros->topLevelItemCount(); ++i) lvMacros->topLevelItem(i)->setCheckState(0, Qt::Checked);
}

void TToolsWin::tbClearSelClick() {
  for (int i = 0; i < lvMacros->topLevelItemCount(); ++i) lvMacros->topLevelItem(i)->setCheckState(0, Qt::Unchecked);
}

// Swaps what the two rows hold and leaves the rows themselves in place. The tick belongs to the
// tree row and not to the macro, so it is swapped separately, as is the typed text. Beyond either
// end topLevelItem returns null and nothing moves.
void TToolsWin::Move(int delta) {
  QTreeWidgetItem* row = Selected();
  if (!row) return;
  QTreeWidgetItem* other = lvMacros->topLevelItem(lvMacros->indexOfTopLevelItem(row) + delta);
  if (!other) return;
  FMoving = true;
  const Qt::CheckState state = row->checkState(0);
  row->setCheckState(0, other->checkState(0));
  other->setCheckState(0, state);
  std::swap(MacroOf(row), MacroOf(other));
  std::swap(MacroItemOf(row)->typed, MacroItemOf(other)->typed);
  ShowRow(row);
  ShowRow(other);
  lvMacros->clearSelection();
  SelectRow(other);
  FMoving = false;
}

void TToolsWin::tbUpClick() { Move(-1); }
void TToolsWin::tbDnClick() { Move(1); }

void TToolsWin::AddCommandClick(int tag) {
  std::string name;
  if (tag > 0)
    name = "%" + TMacroRunner::MacroActionName(tag);
  else if (tag < 0)
    name = "$" + TMacroRunner::MacroParamName();
  // A name of one character is just the "%" or "$", meaning the runner has no such command; tag 0
  // leaves the name empty.
  if (name.size() <= 1 || mData->isReadOnly()) return;
  const QString text = ToQ(name + ";");
  QTextDocument* document = mData->document();
  const int line = FCurLine - 1;
  QTextCursor cursor(document);
  if (line >= document->blockCount()) {
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(QStringLiteral("\n") + text);
  } else {
    const QTextBlock block = document->findBlockByNumber(line);
    // The block's length counts its closing separator, so length - 1 is the place after the last
    // character: for "abc" the length is 4 and the column at most 3.
    const int column = std::clamp(FCurCol - 1, 0, block.length() - 1);
    cursor.setPosition(block.position() + column);
    cursor.insertText(text);
  }
  // Puts the caret after the inserted text, so the next command chosen follows it.
  mData->setTextCursor(cursor);
  mData->setFocus();
}

void TToolsWin::tbAddCommandClick() {
  QWidget* button = ui->tbData->widgetForAction(ui->tbAddCommand);
  // Opens just below the button, or at the mouse pointer when the toolbar has no widget for the
  // action.
  pmCommands->popup(button ? button->mapToGlobal(QPoint(0, button->height())) : QCursor::pos());
}

void TToolsWin::tbClearDataClick() { mData->clear(); }

bool TToolsWin::CheckSpelling() {
  for (int i = 0; i < lvMacros->topLevelItemCount(); ++i) {
    TMacroItem* row = MacroItemOf(lvMacros->topLevelItem(i));
    // Rows never edited have no typed text and pass. The first row that fails is selected before
    // the warning, so its commands are in view, and the focus goes to the text after SelectRow has
    // given it to the list.
    if (CharsNot1251(row->typed).isEmpty()) continue;
    lvMacros->clearSelection();
    SelectRow(row);
    mData->setFocus();
    plat::CheckSpelling1251(QStringLiteral("Команды"), QStringLiteral("макроса \"%1\"").arg(row->text(1)),
                            QStringLiteral("списка макросов"), row->typed, this);
    return false;
  }
  return true;
}

void TToolsWin::bOKClick() {
  // Checked before writing, so a refused text leaves the file as it was.
  if (!CheckSpelling()) return;
  // The user's edits stay in the window when the file cannot take them.
  if (!WriteMacros(std::string(kMacroFile))) {
    plat::ShowWriteError(ToQ(std::string(kMacroFile)), this);
    return;
  }
  accept();
}

// ---- Showing and closing ---------------------------------------------------------------

void TToolsWin::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Later shows keep the selection the user left.
  if (FShown) return;
  FShown = true;
  SelectRow(lvMacros->topLevelItem(0));
}
