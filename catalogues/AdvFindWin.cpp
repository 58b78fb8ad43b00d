/*
 * Drives the search dialog: fills the filter boxes from the context, turns their state into a
 * TFindFilter for TAdvFind, and puts the rows it returns into a result model. A whole search runs
 * inside one call of bFindClick on the window's own thread, and the hooks it passes give the event
 * loop its turns. Clicks, keys and close requests can therefore arrive in the middle of a run, and
 * FRunning decides what they mean then: a stop, or a close that waits until the run has returned.
 * Result actions are not carried out here but emitted as signals.
 */
#include "AdvFindWin.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTableView>

#include "Dates.h"
#include "HistoryBox.h"
#include "ImageList.h"
#include "QtText.h"
#include "SearchWin.h"
#include "Settings.h"
#include "TextRoutines.h"
#include "WaitCursor.h"
#include "WindowFit.h"
#include "WindowPlace.h"
#include "ui_AdvFindWin.h"

namespace {

const std::string kAdvFindWinPlaceName = "Find";
const std::string kAdvFindWinColumnsName = "Find\\Section";
// cmbTypeChange recognises a separator by this displayed text, while FillFilters asks
// IsSeparatorType; the two have to agree.
const QString kSeparator = QStringLiteral("-");

}  // namespace

TAdvFindWin::TAdvFindWin(TAdvFindContext context, QWidget* parent)
    : QDialog(parent), ui(new Ui::TAdvFindWin), FContext(std::move(context)) {
  ui->setupUi(this);
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                 Qt::WindowCloseButtonHint);
  cbText = ui->cbText;
  cbChannel = ui->cbChannel;
  cmbChannel = ui->cmbChannel;
  cbDay = ui->cbDay;
  cmbDay = ui->cmbDay;
  cbType = ui->cbType;
  cmbType = ui->cmbType;
  cbFavor = ui->cbFavor;
  cmbFavor = ui->cmbFavor;
  bFind = ui->bFind;
  bClose = ui->bClose;
  lvResult = ui->lvResult;
  // The search takes its own copy of the week, so FContext.Week stays whole for FillFilters, which
  // lists the channels and days from it.
  FFind = std::make_shared<TAdvFind>(FContext.Week, FContext.Shared);
  CompleteFromHistory(cbText);

  // The result list: the main list's columns, the picture first.
  FModel = new TFindResultModel(FFind, FContext.ImageTypes, FContext.CellLook, this);
  FModel->SetBaseFont(lvResult->font());
  lvResult->setModel(FModel);
  lvResult->verticalHeader()->hide();
  // Rows of one height need no measuring, however many there are.
  lvResult->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  lvResult->verticalHeader()->setDefaultSectionSize(lvResult->fontMetrics().height() + 4);
  lvResult->horizontalHeader()->setStretchLastSection(true);
  lvResult->horizontalHeader()->setSectionsClickable(true);
  lvResult->horizontalHeader()->setHighlightSections(false);
  // One starting width per column; the last section stretches over the room left, so its 200 gives
  // way to the window's width.
  const std::array<int, ColumnCount> widths{20, 110, 110, 90, 200};
  for (int c = 0; c < ColumnCount; ++c) lvResult->setColumnWidth(c, widths[static_cast<std::size_t>(c)]);
  lvResult->setIconSize(QSize(16, 16));

  // The status bar: the found count, the progress, the activity.
  FFoundPanel = new QLabel(this);
  FFoundPanel->setObjectName(QStringLiteral("stFound"));
  FFoundPanel->setFixedWidth(150);
  FProgress = new QProgressBar(this);
  FProgress->setObjectName(QStringLiteral("stProgress"));
  FProgress->setFixedWidth(150);
  FProgress->setTextVisible(false);
  FProgress->setMaximumHeight(fontMetrics().height());
  FProgress->setValue(0);
  FActivityPanel = new QLabel(this);
  FActivityPanel->setObjectName(QStringLiteral("stActivity"));
  FActivityPanel->setMinimumWidth(50);
  ui->stStatus->addWidget(FFoundPanel);
  ui->stStatus->addWidget(FProgress);
  ui->stStatus->addWidget(FActivityPanel, 1);

  // The result menu.
  pMainList = new QMenu(this);
  pMainList->setObjectName(QStringLiteral("pMainList"));
  auto item = [this](const char* name, const QString& caption) {
    QAction* action = pMainList->addAction(caption);
    action->setObjectName(QString::fromLatin1(name));
    return action;
  };
  mPRemind = item("mPRemind", QStringLiteral("Добавить в напоминание..."));
  mPFavor = item("mPFavor", QStringLiteral("Добавить в любимые..."));
  mPCateg = item("mPCateg", QStringLiteral("Добавить в классификацию..."));

  FitWindowToLayout(this, QSize(538, 200), QSize(600, 400));

  connect(cbChannel, &QCheckBox::toggled, this, [this] { cbChannelClick(); });
  connect(cbDay, &QCheckBox::toggled, this, [this] { cbDayClick(); });
  connect(cbType, &QCheckBox::toggled, this, [this] { cbTypeClick(); });
  connect(cbFavor, &QCheckBox::toggled, this, [this] { cbFavorClick(); });
  connect(cbText, &QComboBox::editTextChanged, this, [this] { cbTextChange(); });
  connect(cmbType, &QComboBox::currentIndexChanged, this, [this] { cmbTypeChange(); });
  connect(bFind, &QPushButton::clicked, this, [this] { bFindClick(); });
  connect(bClose, &QPushButton::clicked, this, [this] { close(); });
  connect(lvResult->horizontalHeader(), &QHeaderView::sectionClicked, this,
          [this](int column) { lvResultColumnClick(column); });
  // This selection model is the one setModel installed above. Connecting earlier would find none,
  // and setting another model later would leave the connection on the old one.
  connect(lvResult->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { lvResultSelectItem(); });
  // popup returns at once instead of waiting for a choice; the point arrives in viewport
  // coordinates, hence the mapping through the viewport.
  connect(lvResult, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { pMainList->popup(lvResult->viewport()->mapToGlobal(at)); });
  connect(mPRemind, &QAction::triggered, this, [this] { mPRemindClick(); });
  connect(mPFavor, &QAction::triggered, this, [this] { mPFavorClick(); });
  connect(mPCateg, &QAction::triggered, this, [this] { mPCategClick(); });
  // Has to come last: it uses the header, the model, the menu actions and the button made above,
  // and filling the boxes already fires the connected handlers.
  FormCreate();
}

// Defined here because the unique_ptr needs the complete Ui class to delete it, and the header
// only declares that class.
TAdvFindWin::~TAdvFindWin() = default;

// ---- Opening and closing ----------------------------------------------------------------------

void TAdvFindWin::FormCreate() {
  KeepWindowPlace(this, kAdvFindWinPlaceName, true, true)->KeepColumns(lvResult->horizontalHeader(), kAdvFindWinColumnsName);
  lvResult->setShowGrid(Ini.GridLines);
  FillFilters();
  if (SearchWin) FHistory = SearchWin->History();
  FillHistory();
  // The window opens with an empty text, whatever filling the history left in the edit field.
  cbText->setEditText(QString());
  mPRemind->setEnabled(false);
  mPFavor->setEnabled(false);
  mPCateg->setEnabled(false);
  FSortColumn = -1;
  // Called by hand, since a check box that has not changed sends no toggled signal; this brings
  // the lists and the search button in line with the opening state.
  cbChannelClick();
  cbDayClick();
  cbTypeClick();
  cbFavorClick();
  cbTextChange();
}

void TAdvFindWin::FillFilters() {
  // Adding the first entry selects it and would run cmbTypeChange on a half-filled list. As the
  // handler is silenced, FLastType is set by hand further down.
  const QSignalBlocker blockType(cmbType);
  const TChannelList& channels = FContext.Week.Channels;
  // Starts at 1 to leave out the all-channels entry, so box index 0 is channel number 1, as
  // TFindFilter::Channel counts. The icon is still asked for by channel number.
  for (std::size_t c = 1; c < channels.size(); ++c) {
    const QIcon icon = FContext.ChannelIcon ? FContext.ChannelIcon(static_cast<int>(c)) : QIcon();
    cmbChannel->addItem(icon, ToQ(channels[c].name));
  }
  cmbChannel->setCurrentIndex(cmbChannel->count() > 0 ? 0 : -1);

  for (int d = 0; d < 7; ++d) {
    const QIcon icon = FContext.ImageMain ? FContext.ImageMain->Icon(kFirstDayImage + d) : QIcon();
    cmbDay->addItem(icon, ToQ(FindDayText(FContext.Week.WeekDates, d)));
  }
  // A shown day outside the week is pulled to its nearest end: -1 gives Monday, 9 gives Sunday.
  cmbDay->setCurrentIndex(std::clamp(FContext.ShownDay, 0, 6));

  if (FContext.Types) {
    // Separators are added too, without a picture: leaving them out would shift the indexes after
    // them, and the filter compares by index in the category list.
    for (const TType& type : *FContext.Types) {
      const bool separator = IsSeparatorType(type);
      const QIcon icon = !separator && FContext.ImageTypes ? FContext.ImageTypes->Icon(type.FImageIndex) : QIcon();
      cmbType->addItem(icon, ToQ(type.FTitle));
    }
  }
  cmbType->setCurrentIndex(cmbType->count() > 0 ? 0 : -1);
  FLastType = cmbType->currentIndex();

  // Box index and level are the same number, 0 to 2, and the level pictures are taken from those
  // places of the category picture list.
  for (int level = 0; level < 3; ++level) {
    const QIcon icon = FContext.ImageTypes ? FContext.ImageTypes->Icon(level) : QIcon();
    cmbFavor->addItem(icon, ToQ(FavorNames(level)));
  }
  cmbFavor->setCurrentIndex(0);
}

void TAdvFindWin::FillHistory() { FillHistoryBox(cbText, FHistory); }

// The Close button, Esc and the title bar's button reach this through QDialog's reject, so one
// test here holds back all of them during a run. bFindClick calls it again with the kept result.
void TAdvFindWin::done(int result) {
  if (FRunning) {
    // The run's loop is still on the stack: it stops at its next test, and the window
    // closes when it has returned.
    FFind->Stop();
    FCloseAfterRun = true;
    FCloseResult = result;
    return;
  }
  QDialog::done(result);
}

void TAdvFindWin::keyPressEvent(QKeyEvent* event) {
  // While a search runs, Esc is the "Стоп" button's key.
  if (FRunning && event->key() == Qt::Key_Escape) {
    bFindClick();
    return;
  }
  QDialog::keyPressEvent(event);
}

// ---- Filters ----------------------------------------------------------------------------------

namespace {
// Only the enabled state changes. The list keeps its choice while unticked, and the run passes
// tick and index separately.
void EnableList(QCheckBox* check, QComboBox* list) { list->setEnabled(check->isChecked()); }
}  // namespace

void TAdvFindWin::cbChannelClick() { EnableList(cbChannel, cmbChannel); }
void TAdvFindWin::cbDayClick() { EnableList(cbDay, cmbDay); }
void TAdvFindWin::cbTypeClick() { EnableList(cbType, cmbType); }
void TAdvFindWin::cbFavorClick() { EnableList(cbFavor, cmbFavor); }

void TAdvFindWin::cbTextChange() {
  // "Стоп" stays available while a run goes on, whatever the text holds meanwhile.
  bFind->setEnabled(FRunning || CanSearch(FromQ(cbText->currentText())));
}

void TAdvFindWin::cmbTypeChange() {
  const int index = cmbType->currentIndex();
  if (index >= 0 && cmbType->itemText(index) == kSeparator) {
    // A separator is no category: the one above it is meant (or the second entry).
    const int target = index > 0 ? index - 1 : (cmbType->count() > 1 ? 1 : -1);
    // Blocked so that the correction does not call this handler again. A separator at index 4
    // moves to 3; one at index 0 moves to 1, or to no selection when it is the sole entry.
    const QSignalBlocker block(cmbType);
    cmbType->setCurrentIndex(target);
  }
  FLastType = cmbType->currentIndex();
}

// ---- The run ----------------------------------------------------------------------------------

QString TAdvFindWin::FoundText() const { return FFoundPanel->text(); }

QString TAdvFindWin::ActivityText() const { return FActivityPanel->text(); }

void TAdvFindWin::ShowFound() {
  // The label changes only when the count did since the last call, so 200 hits between two turns
  // cost one new text, not 200.
  if (FFoundCount == FFoundShown) return;
  FFoundShown = FFoundCount;
  if (FFoundCount == 0)
    FFoundPanel->clear();
  else
    FFoundPanel->setText(QStringLiteral("Найдено %1 совпадений").arg(FFoundCount));
}

void TAdvFindWin::ProcessMessages() {
  // The count is only seen when the window paints, which is now.
  ShowFound();
  // Events are handled here with bFindClick still on the stack, so any handler reachable from here
  // must cope with FRunning being true.
  QCoreApplication::processEvents();
  if (OnRunStep) OnRunStep();
}

// The hooks capture this window and must not outlive it; bFindClick keeps them in a local for one
// run.
TFindHooks TAdvFindWin::Hooks() {
  TFindHooks hooks;
  hooks.ProcessMessages = [this] { ProcessMessages(); };
  hooks.Progress = [this](std::size_t position, std::size_t maximum) {
    // A maximum of 0 would turn the Qt bar into its endless busy display, so it is at least 1; the
    // position is capped at the maximum.
    FProgress->setMaximum(static_cast<int>(std::max<std::size_t>(maximum, 1)));
    FProgress->setValue(static_cast<int>(std::min(position, maximum)));
  };
  hooks.Activity = [this](const std::string& text) { FActivityPanel->setText(ToQ(text)); };
  // Just keeps the number; the rows themselves come as MatchData's return value.
  hooks.Found = [this](const TFindRow&, std::size_t count) { FFoundCount = count; };
  return hooks;
}

void TAdvFindWin::bFindClick() {
  // During a run the same button means stop: the flag is set and the outer call, still on the
  // stack, finishes the work.
  if (FRunning) {
    FFind->Stop();
    return;
  }
  // A stop stays set after the run it ended, so it must be cleared before loading or the new run
  // would end at once.
  FFind->ClearStop();
  FRunning = true;
  bFind->setText(QStringLiteral("Стоп"));
  // Read before FillHistory rebuilds the box, and used for the filter too, so typing during the
  // run does not alter what is searched for.
  const std::string text = FromQ(cbText->currentText());
  AddHistoryItem(FHistory, text);
  FillHistory();
  if (SearchWin) SearchWin->AddHistory(text);
  {
    TWaitCursor wait;
    const TFindHooks hooks = Hooks();
    FFind->LoadWeek(hooks);
    // A stop while loading skips matching and leaves the previous rows and count on show; a stop
    // while matching still shows the rows found so far.
    if (!FFind->Stopped()) {
      // The filters are read after loading, so ticks changed while the week was being read still
      // count.
      TFindFilter filter;
      filter.Text = text;
      filter.ByChannel = cbChannel->isChecked();
      filter.Channel = cmbChannel->currentIndex();
      filter.ByDay = cbDay->isChecked();
      filter.Day = cmbDay->currentIndex();
      filter.ByType = cbType->isChecked();
      filter.Type = cmbType->currentIndex();
      filter.ByFavor = cbFavor->isChecked();
      filter.Favor = cmbFavor->currentIndex();
      // A copy: while the run hands the event loop its turns, the main window may read its
      // categories again.
      const std::vector<TType> types = FContext.Types ? *FContext.Types : std::vector<TType>{};
      TFindRules rules;
      // A span owns nothing, so the local copy has to live as long as these rules are used.
      rules.Types = types;
      if (FContext.FavorWords) rules.FavorWords = *FContext.FavorWords;
      rules.TimeFormat = Ini.TimeFormat[2];
      rules.NewDay = Ini.NewDay;
      const int now = ProgrammeNow(rules.NewDay);
      // The rows of the last run go as matching begins.
      FModel->SetRows({}, rules, now);
      FFoundCount = 0;
      ShowFound();
      std::vector<TFindRow> rows = FFind->MatchData(filter, rules, hooks);
      FModel->SetRows(std::move(rows), rules, now);
      ShowFound();
      // A model reset drops the selection without a selectionChanged signal, so the menu actions
      // are brought up to date by hand.
      lvResultSelectItem();
    }
    FProgress->setValue(0);
  }
  // Must be cleared before cbTextChange, which would otherwise keep the button enabled for a short
  // text, and before done, which would only put the close off again.
  FRunning = false;
  bFind->setText(QStringLiteral("Искать"));
  cbTextChange();
  if (FCloseAfterRun) {
    FCloseAfterRun = false;
    done(FCloseResult);
  }
}

TFindTexts TAdvFindWin::ResultTexts(std::size_t row) const { return FModel->Texts(static_cast<int>(row)); }

// ---- Results ----------------------------------------------------------------------------------

void TAdvFindWin::lvResultColumnClick(int column) {
  if (column < 0 || column >= ColumnCount) return;
  FSortColumn = column;
  FModel->Sort(column);
  // After sorting, the selection may stand on another row, whose actions can differ.
  lvResultSelectItem();
}

// Gives the first selected row, or null without one. The pointer goes into the model's own rows,
// so use it at once and do not keep it across a new search or sort.
const TFindRow* TAdvFindWin::SelectedResult() const {
  const QModelIndexList selected = lvResult->selectionModel()->selectedRows();
  if (selected.isEmpty()) return nullptr;
  const int row = selected.front().row();
  if (row < 0 || row >= FModel->Count()) return nullptr;
  return &FModel->Rows()[static_cast<std::size_t>(row)];
}

void TAdvFindWin::lvResultSelectItem() {
  const TFindActions actions = ActionsFor(SelectedResult());
  mPRemind->setEnabled(actions.Remind);
  mPFavor->setEnabled(actions.Favor);
  mPCateg->setEnabled(actions.Categ);
  for (QAction* action : {mPRemind, mPFavor, mPCateg}) action->setChecked(false);
}

void TAdvFindWin::mPRemindClick() {
  const TFindRow* row = SelectedResult();
  if (row == nullptr) return;
  // The index refers to the search's week list, so programme and date stay those of the searched
  // week even if the main window has moved on.
  const auto index = static_cast<std::size_t>(row->Data.FDataIndex);
  Q_EMIT RemindRequested(FFind->Programme(index), FFind->DateOf(index));
}

void TAdvFindWin::mPFavorClick() {
  const TFindRow* row = SelectedResult();
  if (row == nullptr) return;
  // TitleCell returns a view; the copy keeps the text valid whatever the connected slots do.
  const std::string title(FFind->TitleCell(*row));
  Q_EMIT FavorRequested(title, row->Data.FFavorLevel);
}

void TAdvFindWin::mPCategClick() {
  const TFindRow* row = SelectedResult();
  if (row == nullptr) return;
  const std::string title(FFind->TitleCell(*row));
  Q_EMIT CategRequested(title);
}
