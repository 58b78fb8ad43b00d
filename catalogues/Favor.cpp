/*
 * Edits three phrase lists through one list widget. FFavorWords holds each level as one string,
 * while the level on show lives as rows in lvFavor and FLevel tells which it is; its string is out
 * of date until WriteFavor turns the rows back into text. A tab change writes the old level, reads
 * the new one and then moves FLevel; OK writes the shown level and saves all three. Adding and
 * editing change only the rows, whereas moving a phrase also appends to the other level's string.
 * ED sets the buttons and menu items from the selection.
 */
#include "Favor.h"

#include <QAction>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTabBar>
#include <QToolButton>
#include <QTreeWidget>

#include "Dates.h"
#include "ImageList.h"
#include "ImageLists.h"
#include "ItFavorWin.h"
#include "MessageBox.h"
#include "OwnerDrawComboBox.h"
#include "QtText.h"
#include "WindowFit.h"
#include "WindowPlace.h"
#include "ui_Favor.h"

namespace {

const char* const kFavorPlaceName = "Favorites";
constexpr int kColumnWidth = 165;

QAction* MenuItem(QMenu* menu, const QString& text, const char* name) {
  QAction* action = menu->addAction(text);
  action->setObjectName(QString::fromLatin1(name));
  return action;
}

}  // namespace

TFavorWin::TFavorWin(const TFavorWords& words, const TImageList* levelImages, QWidget* parent)
    : QDialog(parent), ui(new Ui::TFavorWin), FImages(levelImages), FFavorWords(words) {
  ui->setupUi(this);
  // With a parent only that window and its ancestors are blocked; without one there is nothing to
  // attach to, so the whole application is.
  setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint);
  pcMain = ui->pcMain;
  lvFavor = ui->lvFavor;
  sbAdd = ui->sbAdd;
  sbDel = ui->sbDel;
  sbEdit = ui->sbEdit;
  sbClear = ui->sbClear;
  sbUp = ui->sbUp;
  sbDn = ui->sbDn;
  bOK = ui->bOK;
  bCancel = ui->bCancel;
  bHelp = ui->bHelp;

  // value() gives an empty path for an index the list does not have, so a missing picture leaves a
  // button without its icon and does no harm.
  const QStringList icons = ImageMainPaths();
  sbAdd->setIcon(QIcon(icons.value(imAdd)));
  sbDel->setIcon(QIcon(icons.value(imDelete)));
  sbEdit->setIcon(QIcon(icons.value(imEdit)));
  sbClear->setIcon(QIcon(icons.value(imClearWeek)));
  sbUp->setIcon(QIcon(icons.value(imMoveUp)));
  sbDn->setIcon(QIcon(icons.value(imMoveDown)));

  // The tabs go in before currentChanged is connected, as the first addTab already emits it;
  // FormCreate does the first load itself.
  for (int level = 0; level < 3; ++level)
    pcMain->addTab(FImages ? FImages->Icon(level) : QIcon(), ToQ(FavorNames(level)));
  lvFavor->header()->resizeSection(0, kColumnWidth);
  lvFavor->header()->resizeSection(1, kColumnWidth);

  PopupMenu1 = new QMenu(this);
  PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
  mAdd = MenuItem(PopupMenu1, QStringLiteral("Добавить"), "mAdd");
  mAdd->setShortcut(QKeySequence(Qt::Key_Insert));
  mDel = MenuItem(PopupMenu1, QStringLiteral("Удалить"), "mDel");
  mDel->setShortcut(QKeySequence(Qt::Key_Delete));
  mEdit = MenuItem(PopupMenu1, QStringLiteral("Свойства..."), "mEdit");
  PopupMenu1->addSeparator();
  mClear = MenuItem(PopupMenu1, QStringLiteral("Очистить список"), "mClear");
  PopupMenu1->addSeparator();
  mMoveTo = PopupMenu1->addMenu(QStringLiteral("Переместить в"));
  mMoveTo->setObjectName(QStringLiteral("mMoveTo"));
  QAction* moveTo[3];
  for (int level = 0; level < 3; ++level) {
    moveTo[level] = mMoveTo->addAction(ToQ(FavorNames(level)));
    moveTo[level]->setObjectName(QStringLiteral("mMoveTo%1").arg(level));
    moveTo[level]->setData(level);
    if (FImages) moveTo[level]->setIcon(FImages->Icon(level));
    connect(moveTo[level], &QAction::triggered, this, [this, level] { MoveToClick(level); });
  }
  mMoveTo0 = moveTo[0];
  mMoveTo1 = moveTo[1];
  mMoveTo2 = moveTo[2];
  // The keys of the pop-up menu work while the list has the focus.
  for (QAction* action : {mAdd, mDel}) {
    // With the default window-wide context Insert and Delete would also act while another control
    // has the focus.
    action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    lvFavor->addAction(action);
  }

  FitWindowToLayout(this, QSize(433, 287));
  setFixedSize(size());

  connect(pcMain, &QTabBar::currentChanged, this, &TFavorWin::pcMainChange);
  connect(lvFavor, &QTreeWidget::itemSelectionChanged, this, &TFavorWin::ED);
  connect(lvFavor, &QTreeWidget::itemDoubleClicked, this, &TFavorWin::sbEditClick);
  // The list is a scroll area, so the point comes in coordinates of its viewport, not of the list
  // itself.
  connect(lvFavor, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { PopupMenu1->popup(lvFavor->viewport()->mapToGlobal(at)); });
  connect(PopupMenu1, &QMenu::aboutToShow, this, &TFavorWin::PopupMenu1Popup);
  connect(sbAdd, &QToolButton::clicked, this, &TFavorWin::sbAddClick);
  connect(mAdd, &QAction::triggered, this, &TFavorWin::sbAddClick);
  connect(sbDel, &QToolButton::clicked, this, &TFavorWin::sbDelClick);
  connect(mDel, &QAction::triggered, this, &TFavorWin::sbDelClick);
  connect(sbEdit, &QToolButton::clicked, this, &TFavorWin::sbEditClick);
  connect(mEdit, &QAction::triggered, this, &TFavorWin::sbEditClick);
  connect(sbClear, &QToolButton::clicked, this, &TFavorWin::sbClearClick);
  connect(mClear, &QAction::triggered, this, &TFavorWin::sbClearClick);
  connect(sbUp, &QToolButton::clicked, this, &TFavorWin::sbUpClick);
  connect(sbDn, &QToolButton::clicked, this, &TFavorWin::sbDnClick);
  connect(bOK, &QPushButton::clicked, this, &TFavorWin::bOKClick);
  connect(bCancel, &QPushButton::clicked, this, &QDialog::reject);

  // Comes last because it fills the list, which needs the tabs, the buttons and the menu items ED
  // sets.
  FormCreate();
}

TFavorWin::~TFavorWin() {
  // The list goes with the window's children, after this object: what it reports on its
  // way out is for no one.
  lvFavor->disconnect(this);
}

void TFavorWin::FormCreate() {
  if (parentWidget()) move(parentWidget()->frameGeometry().center() - rect().center());
  KeepWindowPlace(this, kFavorPlaceName, false, false);
  // -1 means that no level is in the list yet; otherwise the first pcMainChange would write the
  // empty list over a level's phrases.
  FLevel = -1;
  pcMainChange(pcMain->currentIndex());
}

// -1 when nothing is selected; the callers test for it before they use the row.
int TFavorWin::SelectedRow() const {
  const QList<QTreeWidgetItem*> selected = lvFavor->selectedItems();
  return selected.isEmpty() ? -1 : lvFavor->indexOfTopLevelItem(selected.front());
}

void TFavorWin::SelectRow(int row) {
  QTreeWidgetItem* item = lvFavor->topLevelItem(row);
  if (!item) return;
  lvFavor->setCurrentItem(item);
  item->setSelected(true);
  lvFavor->scrollToItem(item);
  lvFavor->setFocus();
}

// A row outside the list gives an empty phrase, since topLevelItem returns null there.
TPhraseRow TFavorWin::RowAt(int row) const {
  const QTreeWidgetItem* item = lvFavor->topLevelItem(row);
  if (!item) return {};
  return {FromQ(item->text(0)), FromQ(item->text(1))};
}

void TFavorWin::SetRow(int row, const TPhraseRow& phrase) {
  QTreeWidgetItem* item = lvFavor->topLevelItem(row);
  if (!item) return;
  item->setText(0, ToQ(phrase.Contains));
  item->setText(1, ToQ(phrase.NotContains));
}

void TFavorWin::AddRow(const TPhraseRow& phrase) {
  auto* item = new QTreeWidgetItem(lvFavor);
  item->setText(0, ToQ(phrase.Contains));
  item->setText(1, ToQ(phrase.NotContains));
}

// The order matters: ReadFavor clears the list, so the old level must be written first, and FLevel
// must still name it then. Going from tab 0 to 2 stores the rows in FFavorWords[0], fills the list
// from FFavorWords[2] and sets FLevel to 2.
void TFavorWin::pcMainChange(int index) {
  if (index < 0 || index > 2) return;
  if (FLevel != -1) WriteFavor(FLevel);
  ReadFavor(index);
  FLevel = index;
}

void TFavorWin::ReadFavor(int Level) {
  // Updates are off while the rows go in, so the list is painted once and not row by row.
  lvFavor->setUpdatesEnabled(false);
  lvFavor->clear();
  for (const TPhraseRow& row : ReadFavorEntries(FFavorWords[static_cast<std::size_t>(Level)])) AddRow(row);
  lvFavor->setUpdatesEnabled(true);
  ED();
}

void TFavorWin::WriteFavor(int Level) {
  std::vector<TPhraseRow> rows;
  for (int i = 0; i < lvFavor->topLevelItemCount(); ++i) rows.push_back(RowAt(i));
  FFavorWords[static_cast<std::size_t>(Level)] = WriteFavorEntries(rows);
}

void TFavorWin::bOKClick() {
  // Only the shown level can be out of date here; the others were written when their tab was left.
  if (FLevel != -1) WriteFavor(FLevel);
  // The user's edits stay in the window when the file cannot take them.
  if (!SaveFavorits(FFavorWords)) {
    plat::ShowWriteError(ToQ(std::string(kFavoriteFile)), this);
    return;
  }
  accept();
}

void TFavorWin::sbAddClick() {
  // exec runs its own event loop, in which this window and its child dialog can be destroyed. The
  // QPointer is then null, and neither the dialog nor this object may be touched any more.
  QPointer<TItFavorWin> dialog = new TItFavorWin(this, FImages);
  dialog->InitForm(FLevel, false);
  const int result = dialog->exec();
  if (!dialog) return;
  if (result == QDialog::Accepted) {
    AddRow({FromQ(dialog->eIs->text()), FromQ(dialog->eNotIs->text())});
    SelectRow(lvFavor->topLevelItemCount() - 1);
    ED();
  }
  delete dialog;
}

void TFavorWin::sbEditClick() {
  // Taken before the dialog opens; it stays valid because the modal dialog keeps the user away
  // from the list.
  const int row = SelectedRow();
  if (row < 0) return;
  QPointer<TItFavorWin> dialog = new TItFavorWin(this, FImages);
  dialog->setWindowTitle(QStringLiteral("Редактировать запись"));
  dialog->InitForm(FLevel, false);
  const TPhraseRow phrase = RowAt(row);
  dialog->eIs->setText(ToQ(phrase.Contains));
  dialog->eNotIs->setText(ToQ(phrase.NotContains));
  const int result = dialog->exec();
  if (!dialog) return;
  if (result == QDialog::Accepted) SetRow(row, {FromQ(dialog->eIs->text()), FromQ(dialog->eNotIs->text())});
  delete dialog;
}

void TFavorWin::sbDelClick() {
  const int row = SelectedRow();
  if (row < 0) return;
  // takeTopLevelItem hands the item over to the caller, so it has to be deleted here.
  delete lvFavor->takeTopLevelItem(row);
  const int count = lvFavor->topLevelItemCount();
  // The row that moved up is selected, or the new last one: of five rows, deleting 1 selects 1 and
  // deleting 4 selects 3.
  if (count > 0) SelectRow(row < count ? row : count - 1);
  ED();
}

void TFavorWin::sbUpClick() {
  const int row = SelectedRow();
  if (row <= 0) return;
  // The two rows swap their texts while the items stay in place. Selecting the neighbour then
  // keeps the selection on the moved phrase, and the selection signal lets ED refresh the arrows.
  const TPhraseRow moved = RowAt(row);
  SetRow(row, RowAt(row - 1));
  SetRow(row - 1, moved);
  SelectRow(row - 1);
}

void TFavorWin::sbDnClick() {
  const int row = SelectedRow();
  if (row < 0 || row >= lvFavor->topLevelItemCount() - 1) return;
  const TPhraseRow moved = RowAt(row);
  SetRow(row, RowAt(row + 1));
  SetRow(row + 1, moved);
  SelectRow(row + 1);
}

// Empties only the rows; the level's string follows at the next WriteFavor.
void TFavorWin::sbClearClick() {
  lvFavor->clear();
  ED();
}

void TFavorWin::MoveToClick(int Level) {
  const int row = SelectedRow();
  // The shown level is rewritten from the list at the next tab change or OK.
  if (row < 0 || Level < 0 || Level > 2 || Level == FLevel) return;
  // Copied first, because sbDelClick deletes the item. The target level is not on show, so its
  // string can be extended directly and ReadFavor shows the phrase when its tab is opened.
  const TPhraseRow moved = RowAt(row);
  sbDelClick();
  AppendFavorEntry(FFavorWords[static_cast<std::size_t>(Level)], moved);
}

void TFavorWin::PopupMenu1Popup() {
  QAction* items[3] = {mMoveTo0, mMoveTo1, mMoveTo2};
  for (int level = 0; level < 3; ++level) items[level]->setVisible(level != FLevel);
}

// With three rows, row 0 can only go down (0 < 2) and row 2 only up; a single row can do neither.
void TFavorWin::ED() {
  const int row = SelectedRow();
  const int count = lvFavor->topLevelItemCount();
  const bool selected = count > 0 && row >= 0;
  for (QToolButton* button : {sbDel, sbEdit, sbClear}) button->setEnabled(selected);
  for (QAction* item : {mDel, mEdit, mClear}) item->setEnabled(selected);
  mMoveTo->menuAction()->setEnabled(selected);
  sbUp->setEnabled(selected && row > 0);
  sbDn->setEnabled(selected && row < count - 1);
}
