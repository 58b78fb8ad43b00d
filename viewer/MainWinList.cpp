// The programme list of the main window: building its rows, columns and order, the filter
// buttons, the selection with what it enables, the notes panel and the status bar.
#include <QAction>
#include <QElapsedTimer>
#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QTableView>
#include <QStyle>
#include <QTextCursor>
#include <QTimer>
#include <cstdio>
#include <ctime>
#include <QToolBar>

#include "ChannelBox.h"
#include "Dates.h"
#include "MainWin.h"
#include "ProgrammeList.h"
#include "QtText.h"
#include "WaitCursor.h"
#include "StatusBar.h"
#include "qvCtrls.h"
#include "TextRoutines.h"

const std::vector<TListRow>& TMainWin::Rows() const { return FModel->Rows(); }

int TMainWin::SelectedRow() const {
  const QModelIndexList rows = lvData->selectionModel()->selectedRows();
  return rows.isEmpty() ? -1 : rows.first().row();
}

void TMainWin::SelectRow(int row) {
  if (row < 0 || row >= FModel->rowCount()) {
    lvData->selectionModel()->clearSelection();
    return;
  }
  const QModelIndex index = FModel->index(row, 0);
  lvData->selectionModel()->setCurrentIndex(
      index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

// ---- Columns -----------------------------------------------------------------------------

void TMainWin::DisposeViewData(bool free) {
  if (FColumnMode != -1 && FModel->columnCount() == FModel->Layout().Count()) {
    const TColumnLayout& layout = FModel->Layout();
    for (int column = 0; column < layout.Count(); ++column) {
      const int slot = layout.WidthSlot(column);
      // The title's own width: what it shows beyond that is only the window's room.
      const int width = column == layout.TitleColumn() ? FTitleFill->OwnWidth()
                                                       : lvData->horizontalHeader()->sectionSize(column);
      if (slot >= 0 && width > 0) Ini.ColWidth[static_cast<std::size_t>(slot)] = width;
    }
  }
  if (free) FModel->Clear(&FStore.FDayList, FModel->Layout().AllChannels);
}

void TMainWin::SetColumns(int mode) {
  DisposeViewData(false);
  FModel->Clear(&FStore.FDayList, mode == 0);
  const TColumnLayout& layout = FModel->Layout();
  for (int column = 0; column < layout.Count(); ++column) {
    const int width = std::max(16, Ini.ColWidth[static_cast<std::size_t>(layout.WidthSlot(column))]);
    if (column == layout.TitleColumn())
      FTitleFill->SetOwnWidth(width);
    else
      lvData->horizontalHeader()->resizeSection(column, width);
  }
  FColumnMode = mode;
}

void TMainWin::FitFirstColumns() {
  const TColumnLayout& layout = FModel->Layout();
  const auto kept = [&](int column) { return FWidthKept[static_cast<std::size_t>(layout.WidthSlot(column))]; };
  // Each width once: the time column's is shared by both layouts, so a width measured or
  // given in one is not measured over in the other.
  const bool time = !kept(layout.TimeColumn());
  const bool channel = layout.ChannelColumn() >= 0 && !kept(layout.ChannelColumn());
  if ((!time && !channel) || FModel->rowCount() == 0) return;
  QHeaderView* header = lvData->horizontalHeader();
  // A list not shown yet has not been given its room: the window's width stands for it.
  const int room = lvData->isVisible() ? lvData->viewport()->width() : width();
  // The cell's margins and a little air, so a text never ends at the grid line.
  const int padding = 2 * lvData->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, lvData) + 10;
  const auto fit = [&](int column, QStringList texts, int share) {
    texts.push_back(FModel->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString());
    const int width = FitColumnWidth(lvData->font(), texts, padding, header->sectionSize(column), room / share);
    header->resizeSection(column, width);
    const auto slot = static_cast<std::size_t>(layout.WidthSlot(column));
    Ini.ColWidth[slot] = width;
    FWidthKept[slot] = true;
  };
  if (channel) {
    QStringList names;
    for (int i = 1; i < cbChannel->count(); ++i) names.push_back(cbChannel->itemText(i));
    fit(layout.ChannelColumn(), names, 3);
  }
  if (time) {
    QStringList times;
    for (int row = 0; row < FModel->rowCount(); ++row)
      times.push_back(FModel->index(row, layout.TimeColumn()).data().toString());
    fit(layout.TimeColumn(), times, 4);
  }
}

void TMainWin::lvDataSectionResized(int column) {
  if (!FHeaderPressed || FColumnMode == -1) return;
  const int slot = FModel->Layout().WidthSlot(column);
  if (slot >= 0) FWidthKept[static_cast<std::size_t>(slot)] = true;
}

void TMainWin::lvDataColumnClick(int column) { SortBy(FModel->Layout().Tag(column)); }

// ---- Rows --------------------------------------------------------------------------------

void TMainWin::ViewData(bool dropSelection) {
  int remembered = -1;
  if (!dropSelection) {
    const int row = SelectedRow();
    if (row >= 0) remembered = FModel->Row(row).Data.FDataIndex;
  }
  if (FollowDisk(remembered, dropSelection)) return;
  BuildList(dropSelection, remembered);
}

bool TMainWin::FollowDisk(int dataIndex, bool dropSelection) {
  // The first list is read once the window has painted; nothing is read before.
  if (FFirstListPending) return false;
  // The programme is found again in the day read anew by what the user sees of it.
  struct {
    int channel = 0;
    int begin = 0;
    std::string title;
  } selected;
  const bool known = dataIndex >= 0 && static_cast<std::size_t>(dataIndex) < FStore.FDayList.Count();
  if (known) {
    const TData& d = FStore.FDayList.Data(static_cast<std::size_t>(dataIndex));
    selected = {d.FChannel, d.FBegin, d.FTitle};
  }
  {
    const TWaitCursor wait;
    if (!FStore.Refresh(cbChannel->currentIndex(), ShownDate())) return false;
  }
  int remembered = -1;
  for (std::size_t i = 0; known && remembered < 0 && i < FStore.FDayList.Count(); ++i) {
    const TData& d = FStore.FDayList.Data(i);
    if (d.FChannel == selected.channel && d.FBegin == selected.begin && d.FTitle == selected.title)
      remembered = static_cast<int>(i);
  }
  BuildList(dropSelection, remembered);
  return true;
}

void TMainWin::BuildList(bool dropSelection, int remembered) {
  tRefresh->stop();
  const TWaitCursor wait;
  if (dropSelection) remembered = -1;

  const int channel = cbChannel->currentIndex();
  if (channel != FColumnMode) SetColumns(channel);

  TListSource source;
  source.List = &FStore.FDayList;
  source.Channels = &FChannels;
  source.Types = FTypeList;
  source.Rules = &FTypeRules;
  source.FavorWords = &FFavorWords;
  source.Matcher = &FMatcher;
  const TViewOptions options = TViewOptions::FromIni(FFavorFilter, channel);

  FProgressPos = 0;
  FProgressMax = 0;
  FProgressWidth = -1;
  FProgressClock.start();
  FProgressPainted = -1;
  TBuiltRows built =
      BuildRows(source, options, [this](std::size_t position, std::size_t count) { UpdateProgress(position, count); });
  SortRows(built.Rows, FStore.FDayList, Ini.Sort);
  const int selected = remembered >= 0 ? RowOfDataIndex(built.Rows, remembered) : -1;

  {
    const QSignalBlocker block(lvData->selectionModel());
    FModel->SetRows(std::move(built), channel == 0);
    if (selected >= 0) SelectRow(selected);
  }
  FitFirstColumns();
  if (selected >= 0) lvData->scrollTo(FModel->index(selected, 0));
  lvDataSelectItem();

  FProgressMax = 0;
  ViewStatusLine();
  stStatus->update();

  if (Ini.InThisTime || Ini.FromThisTime) tRefresh->start();
}

void TMainWin::UpdateProgress(std::size_t position, std::size_t count) {
  FProgressPos = position;
  FProgressMax = count;
  // The clock is looked at every few hundred programmes: a build of tens of thousands
  // would otherwise spend a good part of its time asking it.
  if (position % 256 != 0) return;
  // A build that ends within a few frames shows no progress at all; a longer one repaints
  // the bar a few times a second, and only when its drawn width changed.
  constexpr qint64 kProgressPeriod = 200;
  const qint64 elapsed = FProgressClock.elapsed();
  if (elapsed < kProgressPeriod || (FProgressPainted >= 0 && elapsed - FProgressPainted < kProgressPeriod)) return;
  const QRect panel = stStatus->PanelRect(spProgress);
  const TRect bar = DrawProgressRect(static_cast<int>(position), static_cast<int>(count),
                                     TRect{panel.left(), panel.top(), panel.right() + 1, panel.bottom() + 1});
  const int width = bar.Right - bar.Left;
  if (width == FProgressWidth) return;
  FProgressWidth = width;
  FProgressPainted = elapsed;
  if (stStatus->isVisible()) stStatus->repaint(panel);
}

// ---- Sorting -----------------------------------------------------------------------------

void TMainWin::SortBy(int key) {
  Ini.Sort = key;
  ViewStatusLine();
  const int row = SelectedRow();
  const int dataIndex = row >= 0 ? FModel->Row(row).Data.FDataIndex : -1;
  {
    const QSignalBlocker block(lvData->selectionModel());
    FModel->Sort(key);
    if (dataIndex >= 0) SelectRow(RowOfDataIndex(FModel->RowIndices(), dataIndex));
  }
  if (SelectedRow() >= 0) lvData->scrollTo(FModel->index(SelectedRow(), 0));
}

// ---- Status bar --------------------------------------------------------------------------

void TMainWin::ViewStatusLine() {
  const QString date = ToQ(DatePanelText(ShownDate()));
  stStatus->SetPanelText(spDate, date);
  stStatus->SetPanelWidth(spDate, stStatus->TextWidth(date) + 10);
  ShowStatusChannel(cbChannel->currentIndex());
  const QString sort = ToQ(SortPanelText(Ini.Sort));
  stStatus->SetPanelText(spSort, sort);
  stStatus->SetPanelWidth(spSort, stStatus->TextWidth(sort) + 12);
  stStatus->SetPanelText(spProgress, QString());
  stStatus->SetPanelText(spCount, ToQ(CountText(FModel->rowCount())));
  stStatus->update();
}

void TMainWin::ShowStatusChannel(int channel) {
  FStatusChannel = channel;
  // Room for the logo and the whole name: the channel of a programme of the all-channels view
  // may be longer than the box's own text.
  const QString name = channel >= 0 && channel < cbChannel->count() ? cbChannel->itemText(channel) : QString();
  stStatus->SetPanelWidth(spChannel, stStatus->TextWidth(name) + 40);
  stStatus->update();
}

void TMainWin::stStatusDrawPanel(QPainter& painter, int panel, const QRect& rect) {
  if (panel == spChannel) {
    if (FStatusChannel < 0 || FStatusChannel >= cbChannel->count()) return;
    const QPixmap picture = cbChannel->Picture(FStatusChannel);
    if (!picture.isNull()) painter.drawPixmap(rect.left(), rect.top() - 1, picture);
    painter.drawText(rect.adjusted(30, 1, 0, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     cbChannel->itemText(FStatusChannel));
  } else if (panel == spProgress && FProgressMax > 0) {
    const TRect bar = DrawProgressRect(static_cast<int>(FProgressPos), static_cast<int>(FProgressMax),
                                       TRect{rect.left(), rect.top(), rect.right() + 1, rect.bottom() + 1});
    painter.fillRect(QRect(QPoint(bar.Left, bar.Top), QPoint(bar.Right - 1, bar.Bottom - 1)), palette().highlight());
  }
}

void TMainWin::stStatusMouseMove(int x) {
  const int panel = stStatus->PanelAt(x);
  if (panel < 0) return;
  stStatus->setToolTip(ToQ(StatusHint(panel, FromQ(stStatus->Panel(spRemain).Text))));
}

// ---- Selection ---------------------------------------------------------------------------

void TMainWin::SetProgrammeButtons(bool enabled) {
  mRemindAddData->setEnabled(enabled);
  for (const char* name : {"tbAddRemind", "tbAddFavor", "tbAddCateg", "tbSearch", "tbAdvSearch"})
    if (auto* button = findChild<QAction*>(QString::fromLatin1(name))) button->setEnabled(enabled);
  for (QAction* button : FMarkButtons) button->setEnabled(enabled);
}

void TMainWin::lvDataSelectItem() {
  const int row = SelectedRow();
  if (row < 0) {
    ShowStatusChannel(cbChannel->currentIndex());
    stStatus->SetPanelText(spLength, QString());
    stStatus->SetPanelText(spRemain, QString());
    stStatus->update();
    for (QAction* item : pMainList->actions()) item->setEnabled(false);
    SetProgrammeButtons(false);
    // The marks shown belonged to the row that went away (a filter or a macro dropped it):
    // a greyed button must not still read as pressed.
    for (QAction* button : FMarkButtons) button->setChecked(false);
    for (QAction* item : FFavorMenuItems)
      if (item) item->setChecked(false);
    return;
  }
  const TListRow listRow = FModel->RowWithTexts(row);
  const int dataIndex = listRow.Data.FDataIndex;
  if (dataIndex < 0 || static_cast<std::size_t>(dataIndex) >= FStore.FDayList.Count()) return;
  const TData& programme = FStore.FDayList.Data(static_cast<std::size_t>(dataIndex));

  for (QAction* item : pMainList->actions()) {
    item->setEnabled(true);
    item->setChecked(false);
  }
  SetProgrammeButtons(true);
  for (QAction* button : FMarkButtons) button->setChecked(false);

  ShowStatusChannel(programme.FChannel);
  if (programme.FFavorite >= 0 && programme.FFavorite <= 2) {
    const auto level = static_cast<std::size_t>(programme.FFavorite);
    if (FFavorMenuItems[level]) FFavorMenuItems[level]->setChecked(true);
    FMarkButtons[level]->setChecked(true);
  }

  const bool canFavor = CanAddFavorite(listRow, programme);
  const bool canCateg = CanAddCateg(listRow);
  if (auto* item = pMainList->findChild<QAction*>(QStringLiteral("mPAddFavor"))) item->setEnabled(canFavor);
  if (auto* item = pMainList->findChild<QAction*>(QStringLiteral("mPAddCateg"))) item->setEnabled(canCateg);
  if (auto* button = findChild<QAction*>(QStringLiteral("tbAddFavor"))) button->setEnabled(canFavor);
  if (auto* button = findChild<QAction*>(QStringLiteral("tbAddCateg"))) button->setEnabled(canCateg);

  if (Ini.NoteInfo.Show != 2) {
    mNotes->setPlainText(ToQ(programme.FNotes));
    mNotes->moveCursor(QTextCursor::Start);
    if (Ini.NoteInfo.Show == 1) {
      const bool show = !programme.FNotes.empty();
      if (show == mNotes->isHidden()) {
        if (!show) FNotesHeight = NotesHeight();
        mNotes->setVisible(show);
        if (show) ApplyNotesHeight(FNotesHeight);
      }
    }
  }

  std::string endText, lengthText, remainText;
  ExtractEndLenRemain(dataIndex, FStore.FDayList, NextModeOf(cbChannel->currentIndex() == 0), Ini.NewDay, endText,
                      lengthText, remainText);
  stStatus->SetPanelText(spLength, ToQ(lengthText));
  stStatus->SetPanelText(spRemain, ToQ(remainText));
  stStatus->update();
}

// ---- Notes and grid ----------------------------------------------------------------------

void TMainWin::SetNotesMode() {
  const int mode = std::clamp(Ini.NoteInfo.Show, 0, 2);
  FNotesItems[static_cast<std::size_t>(mode)]->setChecked(true);
  if (mode == 0) {
    if (mNotes->isHidden()) {
      mNotes->show();
      ApplyNotesHeight(FNotesHeight);
    }
  } else {
    if (!mNotes->isHidden()) FNotesHeight = NotesHeight();
    mNotes->hide();
  }
}

void TMainWin::mViewNotesClick(QAction* item) {
  Ini.NoteInfo.Show = item->data().toInt();
  SetNotesMode();
}

void TMainWin::mViewGridClick() {
  Ini.GridLines = !Ini.GridLines;
  ApplyGridLines();
}

// ---- Filter buttons ----------------------------------------------------------------------

void TMainWin::TypeClick(QAction* button) {
  const bool down = ::TypeClick(button->data().toInt(), FTypeList, FFavorFilter);
  button->setChecked(down);
  ViewData(false);
}

void TMainWin::tbEscClick() {
  const bool active = IsTypes(FTypeList, false) || IsTypes(FTypeList, true) || IsFavorites(FFavorFilter);
  RunAction(TMacroRunner::maAllTypes, false, {});
  if (active) ViewData(false);
}

void TMainWin::sbInThisTimeClick() {
  ::sbInThisTimeClick(Ini.InThisTime, Ini.FromThisTime);
  FMacroView.SetTimeFilters(Ini.InThisTime, Ini.FromThisTime);
  ViewData(false);
}

void TMainWin::sbFromThisTimeClick() {
  ::sbFromThisTimeClick(Ini.InThisTime, Ini.FromThisTime);
  FMacroView.SetTimeFilters(Ini.InThisTime, Ini.FromThisTime);
  ViewData(false);
}

// ---- Favourite marks ---------------------------------------------------------------------

void TMainWin::FavoritClick(QAction* item) {
  const int row = SelectedRow();
  const int level = item->data().toInt();
  if (row < 0) {
    item->setChecked(false);
    return;
  }
  TOBJData rowData = FModel->Row(row).Data;
  const int dataIndex = rowData.FDataIndex;
  if (dataIndex < 0 || static_cast<std::size_t>(dataIndex) >= FStore.FDayList.Count()) return;
  TData& programme = FStore.FDayList.Data(static_cast<std::size_t>(dataIndex));
  const int before = programme.FFavorite;
  const int beforeLevel = rowData.FFavorLevel;
  const bool wasChecked = programme.FFavorite == level;
  int result = ::FavoritClick(wasChecked, level, programme, rowData);

  // Programmes of the same stored entry share its mark: whichever rows show them follow it.
  const std::vector<TRow>& rows = FModel->RowIndices();
  std::vector<int> marks(rows.size());
  for (std::size_t r = 0; r < rows.size(); ++r)
    marks[r] = FStore.FDayList.Data(static_cast<std::size_t>(rows[r].Data.FDataIndex)).FFavorite;
  if (WriteD(programme.FChannel, ShownDate()) == TWriteResult::Written) {
    FModel->SetFavorLevel(row, rowData.FFavorLevel);
    for (std::size_t r = 0; r < rows.size(); ++r) {
      const int now = FStore.FDayList.Data(static_cast<std::size_t>(rows[r].Data.FDataIndex)).FFavorite;
      if (static_cast<int>(r) != row && now != marks[r]) FModel->SetFavorLevel(static_cast<int>(r), now);
    }
  } else {
    // The list never shows a mark the file does not hold.
    programme.FFavorite = before;
    FModel->SetFavorLevel(row, beforeLevel);
    result = before;
  }
  for (std::size_t l = 0; l < 3; ++l) {
    if (FFavorMenuItems[l]) FFavorMenuItems[l]->setChecked(static_cast<int>(l) == result);
    FMarkButtons[l]->setChecked(static_cast<int>(l) == result);
  }
  // The file on disk may hold more than the day shown (another program wrote it, or the
  // marked entry itself changed, so the mark was not written): the day shows it now.
  FollowDisk(dataIndex, false);
  // Today's favourite alerts follow the new mark.
  ReadDataRemind();
}

void TMainWin::tbFavoritClick(QAction* button) {
  const int level = button->data().toInt();
  if (level < 0 || level > 2) return;
  if (QAction* item = FFavorMenuItems[static_cast<std::size_t>(level)]) FavoritClick(item);
}

void TMainWin::lvDataKeyDown(int key, Qt::KeyboardModifiers modifiers, bool& handled) {
  // Ctrl with a digit of the main keyboard only: the keypad's digits are left alone.
  if ((modifiers & ~Qt::ShiftModifier) != Qt::ControlModifier) return;
  if (key < Qt::Key_1 || key > Qt::Key_3) return;
  FMarkButtons[static_cast<std::size_t>(key - Qt::Key_1)]->trigger();
  handled = true;
}

bool TMainWin::eventFilter(QObject* watched, QEvent* event) {
  if (watched == FHeaderViewport) {
    // The header resizes a column under the mouse (a drag, a double click on the edge).
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick)
      FHeaderPressed = true;
    else if (event->type() == QEvent::MouseButtonRelease)
      FHeaderPressed = static_cast<QMouseEvent*>(event)->buttons() != Qt::NoButton;
  }
  if (watched == stDate && event->type() == QEvent::Resize) stDateResize();
  if (watched == lvData->viewport() && event->type() == QEvent::Paint) {
    // Queued, so they run once this paint has reached the screen.
    if (FFirstListPending && !FFirstListQueued) {
      FFirstListQueued = true;
      QTimer::singleShot(0, this, &TMainWin::FillFirstList);
    } else if (FReportOnPaint) {
      FReportOnPaint = false;
      QTimer::singleShot(0, this, [this] {
        timespec now{};
        ::clock_gettime(CLOCK_MONOTONIC, &now);
        std::printf("first-list %lld rows %d\n", static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec,
                    FModel->rowCount());
        std::fflush(stdout);
        QCoreApplication::quit();
      });
    }
    // What the start left to after its first list, now that the list is on the screen.
    if (FAwaitListPaint) {
      FAwaitListPaint = false;
      QTimer::singleShot(0, this, &TMainWin::RunAfterFirstList);
    }
  }
  if (watched == lvData && event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    bool handled = false;
    lvDataKeyDown(key->key(), key->modifiers(), handled);
    if (handled) return true;
  }
  return QMainWindow::eventFilter(watched, event);
}
