/*
 * Shows the reminder list as a table and keeps the rows, the buttons and the main menu's submenu
 * in step with it. A change goes into FList first; UpdateItems then rebuilds the rows, and ED sets
 * the buttons and rebuilds the submenu when its generation or FMenuStale says it lags. Entries are
 * passed around by id, since a row index shifts when an entry above goes. ReadList sets the folder
 * SaveList writes to, so it runs before any save. An open editor is closed when its entry goes,
 * and the alert window is told of entries dropped or deleted by hand.
 */
#include "RemindWin.h"

#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QTableWidget>
#include <QToolButton>

#include "AlertRemWin.h"
#include "Dates.h"
#include "ImageLists.h"
#include "ItRemindWin.h"
#include "MessageBox.h"
#include "QtText.h"
#include "ReminderHooks.h"
#include "Settings.h"
#include "WindowFit.h"
#include "WindowPlace.h"
#include "ui_RemindWin.h"
#include "WholeFrame.h"

TRemindWin* RemindWin = nullptr;

namespace {

constexpr const char* kRemindWinPlaceName = "Reminder";
constexpr const char* kRemindWinColumnsName = "Reminder\\Columns\\Section";
constexpr int kRemindWinColumnWidths[] = {100, 70, 70, 200};

}  // namespace

TRemindWin::TRemindWin(QWidget* parent) : QDialog(parent), ui(new Ui::TRemindWin) {
  ui->setupUi(this);
  KeepPanelWhole(ui->stPanel0);
  KeepPanelWhole(ui->stPanel1);
  setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  setSizeGripEnabled(true);

  const std::pair<QToolButton*, int> buttons[] = {
      {ui->sbAdd, imAdd}, {ui->sbDel, imDelete}, {ui->sbProp, imEdit}, {ui->sbInfo, imFind}, {ui->sbExit, imExit}};
  for (const auto& [button, image] : buttons) button->setIcon(ImageMainIcon(image));
  connect(ui->sbAdd, &QToolButton::clicked, this, &TRemindWin::sbAddClick);
  connect(ui->sbDel, &QToolButton::clicked, this, &TRemindWin::sbDelClick);
  connect(ui->sbProp, &QToolButton::clicked, this, &TRemindWin::sbPropClick);
  connect(ui->sbInfo, &QToolButton::clicked, this, &TRemindWin::sbInfoClick);
  connect(ui->sbExit, &QToolButton::clicked, this, &TRemindWin::sbExitClick);

  pRemind = new QMenu(this);
  pRemind->setObjectName(QStringLiteral("pRemind"));
  QAction* add = pRemind->addAction(ImageMainIcon(imAdd), QStringLiteral("Добавить..."), this, &TRemindWin::sbAddClick);
  add->setObjectName(QStringLiteral("mAdd"));
  add->setShortcut(QKeySequence(Qt::Key_Insert));
  QAction* del = pRemind->addAction(ImageMainIcon(imDelete), QStringLiteral("Удалить"), this, &TRemindWin::sbDelClick);
  del->setObjectName(QStringLiteral("mDel"));
  del->setShortcut(QKeySequence(Qt::Key_Delete));
  QAction* prop = pRemind->addAction(ImageMainIcon(imEdit), QStringLiteral("Свойства..."), this, &TRemindWin::sbPropClick);
  prop->setObjectName(QStringLiteral("mProp"));
  pRemind->addSeparator();
  QAction* info = pRemind->addAction(ImageMainIcon(imFind), QStringLiteral("Информация"), this, &TRemindWin::sbInfoClick);
  info->setObjectName(QStringLiteral("mInfo"));
  // The keys work in the list without opening the menu.
  for (QAction* item : {add, del}) {
    // Insert and Delete act while the focus is in the list; adding the actions to the list is what
    // makes their shortcuts live there.
    item->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    ui->lvRemind->addAction(item);
  }
  // The position comes in viewport coordinates, so the viewport and not the table maps it to the
  // screen.
  connect(ui->lvRemind, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { pRemind->popup(ui->lvRemind->viewport()->mapToGlobal(at)); });
  connect(ui->lvRemind, &QTableWidget::itemSelectionChanged, this, &TRemindWin::lvRemindSelectItem);
  connect(ui->lvRemind, &QTableWidget::cellDoubleClicked, this, [this](int, int) { sbInfoClick(); });

  QHeaderView* header = ui->lvRemind->horizontalHeader();
  for (int c = 0; c < 4; ++c) header->resizeSection(c, kRemindWinColumnWidths[c]);
  ui->lvRemind->verticalHeader()->setDefaultSectionSize(ui->lvRemind->fontMetrics().height() + 4);
  FitWindowToLayout(this, QSize(0, 100), QSize(470, 260));
  KeepWindowPlace(this, kRemindWinPlaceName, true, true)->KeepColumns(header, kRemindWinColumnsName);

  // Comes last: it runs ED, which looks up actions in pRemind and so needs the menu built.
  ReadList(Ini.DirOfData);
}

TRemindWin::~TRemindWin() {
  // The list as of the program's end is what the next start finds.
  SaveList();
}

// The ids are noted before the list is cleared, to tell the alert window afterwards. The editor is
// rejected before that too: its exec in sbPropClick then ends without acceptance, and nothing
// typed for the old package lands in the new list.
void TRemindWin::ReadList(const std::string& dirOfData) {
  std::vector<TRemindId> dropped;
  dropped.reserve(static_cast<std::size_t>(FList.Count()));
  for (int i = 0; i < FList.Count(); ++i) dropped.push_back(FList.Id(i));
  if (ItRemindWin) ItRemindWin->reject();
  FList.Clear();
  FDirOfData = dirOfData;
  for (auto& r : ReadRemindFile(RemindFileName(FDirOfData), plat::Now())) FList.Add(std::move(r));
  UpdateItems();
  ED();
  if (AlertRemWin)
    for (const TRemindId id : dropped) AlertRemWin->EntryDeleted(id);
}

bool TRemindWin::SaveList() {
  const std::string fileName = RemindFileName(FDirOfData);
  if (WriteRemindFile(fileName, FList)) return true;
  plat::ShowWriteError(ToQ(fileName));
  return false;
}

// A negative DayIndex or an empty TimeText leaves the editor's own choice. This editor is not put
// in ItRemindWin, since no entry stands behind it that could be deleted meanwhile.
void TRemindWin::AddRemind(const std::string& Text, const std::string& TimeText, int DayIndex, TDateTime Date) {
  TItRemindWin editor(this);
  editor.SetDate(Date);
  if (!TimeText.empty()) editor.AddTimeChoice(TimeText);
  editor.SetText(Text);
  if (DayIndex >= 0) editor.SetWeekDay(DayIndex);
  if (editor.exec() != QDialog::Accepted) return;
  UpdateItem(std::make_unique<TReminder>(editor.FReminder), 0);
  SaveList();
}

TRemindId TRemindWin::UpdateItem(std::unique_ptr<TReminder> R, TRemindId id) {
  if (id == 0) {
    id = FList.Add(std::move(R));
    ListChanged();
    // Looked up after ListChanged, which builds the new row; before that there is no row to
    // select.
    const int row = FList.IndexOf(id);
    if (row >= 0) {
      ui->lvRemind->setCurrentCell(row, 0);
      ui->lvRemind->setFocus();
    }
  } else {
    // Fails when the entry is no longer in the list, and 0 then tells the caller that nothing was
    // stored. Otherwise this one row is redrawn, and the flag makes ED rebuild the submenu
    // whatever the generation says.
    if (!FList.Replace(id, std::move(R))) return 0;
    const int row = FList.IndexOf(id);
    AddItem(row, id, FList.Item(row));
    FMenuStale = true;
  }
  ED();
  return id;
}

// The selection is remembered by id, because clearing the rows drops it and the index may differ
// afterwards: an entry selected in row 3 is found again in row 2 when the one in row 1 has gone.
// Signals are blocked so that the selection handler does not run ED on half-built rows; the
// callers run ED themselves afterwards.
void TRemindWin::UpdateItems() {
  const TRemindId selected = SelectedId();
  QTableWidget* lv = ui->lvRemind;
  const QSignalBlocker block(lv);
  lv->setUpdatesEnabled(false);
  lv->clearContents();
  lv->setRowCount(FList.Count());
  for (int i = 0; i < FList.Count(); ++i) AddItem(i, FList.Id(i), FList.Item(i));
  FRowsGeneration = FList.Generation();
  const int row = selected ? FList.IndexOf(selected) : -1;
  if (row >= 0) lv->selectRow(row);
  lv->setUpdatesEnabled(true);
}

void TRemindWin::AddItem(int row, TRemindId id, const TReminder& R) {
  QTableWidget* lv = ui->lvRemind;
  const std::string texts[] = {RemindKindText(R), RemindDateColumn(R), RemindTimeText(R.FTime), RemindTextColumn(R)};
  for (int c = 0; c < 4; ++c) {
    auto* item = new QTableWidgetItem(ToQ(texts[c]));
    // The id lives in the first column's item alone, and SelectedId reads it from there whichever
    // cell of the row is selected.
    if (c == 0) item->setData(Qt::UserRole, QVariant::fromValue<qlonglong>(id));
    lv->setItem(row, c, item);
  }
}

TRemindId TRemindWin::SelectedId() const {
  const QList<QTableWidgetItem*> items = ui->lvRemind->selectedItems();
  if (items.isEmpty()) return 0;
  const QTableWidgetItem* first = ui->lvRemind->item(items.front()->row(), 0);
  return first ? first->data(Qt::UserRole).toLongLong() : 0;
}

void TRemindWin::ED() {
  const bool selected = FList.Count() > 0 && SelectedId() != 0;
  for (QToolButton* b : {ui->sbDel, ui->sbProp, ui->sbInfo}) b->setEnabled(selected);
  for (const char* name : {"mDel", "mProp", "mInfo"})
    if (auto* item = pRemind->findChild<QAction*>(QString::fromLatin1(name))) item->setEnabled(selected);
  ui->stPanel0->setText(QStringLiteral("Записей: %1").arg(ui->lvRemind->rowCount()));
  // A long list makes a long menu: a new selection leaves it as it is.
  if (FMenuStale || FMenuGeneration != FList.Generation()) RebuildMenu();
}

// Each action holds the entry's id, not its index, so a later deletion cannot make it open a
// neighbour. Without a menu to fill, the flag stays set and the next ED tries again.
void TRemindWin::RebuildMenu() {
  QMenu* menu = ReminderHooks().RemindsMenu;
  if (!menu) {
    FMenuStale = true;
    return;
  }
  menu->clear();
  for (int i = 0; i < FList.Count(); ++i) {
    const TRemindId id = FList.Id(i);
    QAction* item = menu->addAction(ToQ(RemindMenuCaption(FList.Item(i))));
    item->setData(QVariant::fromValue<qlonglong>(id));
    connect(item, &QAction::triggered, this, [this, id] { RemindClick(id); });
  }
  menu->menuAction()->setVisible(!FList.Empty());
  FMenuStale = false;
  FMenuGeneration = FList.Generation();
}

void TRemindWin::ListChanged() {
  if (FRowsGeneration != FList.Generation()) UpdateItems();
  ED();
}

void TRemindWin::EntriesChanged() {
  FMenuStale = true;
  UpdateItems();
  ED();
}

// Takes nothing out of the list: it closes the editor when that is open on one of the ids. The
// caller removes the entries, sbDelClick after this call and RemarkDel before it.
void TRemindWin::DeleteEntries(const std::vector<TRemindId>& ids) {
  if (ids.empty()) return;
  // The editor never keeps working on a reminder that is gone.
  if (ItRemindWin && std::find(ids.begin(), ids.end(), ItRemindWin->FEditId) != ids.end()) ItRemindWin->reject();
}

void TRemindWin::RemarkDel() {
  const std::vector<TRemindId> removed = FList.RemarkDel();
  // Put-off entries have new moments: their captions change.
  FMenuStale = true;
  DeleteEntries(removed);
  UpdateItems();
  ED();
  SaveList();
}

void TRemindWin::ShowAlert(TRemindId id) {
  if (!FList.Find(id)) return;
  TAlertRemWin viewer(this);
  viewer.setObjectName(QStringLiteral("AlertView"));
  viewer.ShowAlert(id);
  viewer.exec();
}

void TRemindWin::sbAddClick() { AddRemind({}, {}, -1, plat::Date()); }

// The deleted id is not found again by UpdateItems, so no row stays selected and ED disables the
// buttons. The deletion reaches the file with the next SaveList.
void TRemindWin::sbDelClick() {
  const TRemindId id = SelectedId();
  const int index = FList.IndexOf(id);
  if (index < 0) return;
  DeleteEntries({id});
  FList.Delete(index);
  UpdateItems();
  ED();
  // A waiting alert of the entry goes with it.
  if (AlertRemWin) AlertRemWin->EntryDeleted(id);
}

void TRemindWin::sbPropClick() {
  const TRemindId id = SelectedId();
  const TReminder* r = FList.Find(id);
  if (!r) return;
  // While exec runs, ReadList or DeleteEntries may reject the editor through ItRemindWin, or it
  // may be destroyed with its parent, which turns the QPointer null. The result is stored by id,
  // because r may point at an entry that is gone by then.
  QPointer<TItRemindWin> editor = new TItRemindWin(this);
  ItRemindWin = editor;
  editor->Prefill(*r);
  editor->FEditId = id;
  const bool ok = editor->exec() == QDialog::Accepted;
  if (ok && editor) UpdateItem(std::make_unique<TReminder>(editor->FReminder), id);
  ItRemindWin = nullptr;
  delete editor.data();
}

void TRemindWin::sbInfoClick() {
  const TRemindId id = SelectedId();
  if (id != 0) ShowAlert(id);
}
