// The main window's creation, close, place, tool plug-ins, tray and showing and hiding, and
// the plug-in API's view of it.
#include "MainWin.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QHeaderView>
#include <QMenu>
#include <QPrinter>
#include <QPlainTextEdit>
#include <QScreen>
#include <QSplitter>
#include <QTableView>
#include <QTimer>
#include <cstdio>
#include <ctime>
#include <QToolBar>
#include <optional>
#include <utility>

#include "AlertRemWin.h"
#include "ChannelBox.h"
#include "frame/CoolBar.h"
#include "Dates.h"
#include "FormPos.h"
#include "ImageLibs.h"
#include "ImageLists.h"
#include "IniFile.h"
#include "LaunchAskWin.h"
#include "Paths.h"
#include "ProgrammeList.h"
#include "ProgressWin.h"
#include "RemindWin.h"
#include "SearchWin.h"
#include "SplashWin.h"
#include "StatusBar.h"
#include "frame/TrayIcon.h"
#include "qvCtrls.h"
#include "WelcomeWin.h"
#include "WindowPlace.h"

TMainWin* MainWin = nullptr;

TMainWin::TMainWin(QWidget* parent) : TMainWin(TFirstList::AtOnce, parent) {}

TMainWin::TMainWin(TFirstList firstList, QWidget* parent) : QMainWindow(parent) {
  FFirstListPending = firstList == TFirstList::AfterFirstPaint;
  FFirstListDone = !FFirstListPending;
  setObjectName(QStringLiteral("MainWin"));
  setWindowTitle(QStringLiteral("Quarvel Vidorra 2.1"));
  setMinimumSize(200, 200);
  resize(780, 560);
  CreateWidgets();
  FormCreate();
  InitReminders();
}

TMainWin::~TMainWin() {
  DoneReminders();
  if (HostSide() == this) {
    SetHostSide(nullptr);
    SetProgressWindowFactory({});
  }
  if (MainWin == this) MainWin = nullptr;
}

void TMainWin::FormCreate() {
  // Hints stay long enough to read a programme's description.
  const std::initializer_list<QWidget*> hinted = {tbTypes, tbTools, cbChannel, stStatus, tbIssue, stDate};
  for (QWidget* w : hinted) w->setToolTipDuration(120000);

  ReadIni();

  FNav.ShowProgrammeWeekday();
  SplashStep();

  ReadMainPos();

  FTray->Show();

  tRefresh->setInterval(Ini.Refresh * 60000);
  tRemind->setInterval(Ini.RemindRefresh * 1000);

  for (std::size_t level = 0; level < 3; ++level) FFavorStyle[level] = FavoritFontStyle(Ini.FavoritInfo[level]);
  FNoteStyle = (Ini.NoteInfo.Bold ? fsBold : 0u) | (Ini.NoteInfo.Italic ? fsItalic : 0u) |
               (Ini.NoteInfo.Underline ? fsUnderline : 0u) | (Ini.NoteInfo.StrikeOut ? fsStrikeOut : 0u);

  if (!plat::DirectoryExists(Ini.DirOfData)) Ini.DirOfData = std::string(kDefaultDirOfData);

  // The plug-ins' OnInit may already call the host: it must find this window there.
  SetHostSide(this);
  SetProgressWindowFactory([](QWidget* owner) -> QWidget* {
    auto* window = new TProgressWin(owner);
    ProgressWin = window;
    return window;
  });
  LoadPlugins();

  FShowAtStart = !Ini.AutoHide;

  // The channel logos, category and macro pictures come mostly from the same one or two
  // libraries: each is opened once for all of them.
  std::optional<TImageLibraryScope> libraries(std::in_place);
  DisposeChannels();
  ReadChannelList();
  const int channel = Ini.Channel >= 0 && static_cast<std::size_t>(Ini.Channel) < FChannels.size() ? Ini.Channel : 0;
  // The first list's files are read meanwhile, while the logos are loaded and the window is
  // made: those of the programme date, the day shown first unless its week is not stored.
  if (FFirstListPending) FStore.Prefetch(channel, ProgrammeDate());
  ShowChannels();
  SplashStep();
  if (cbChannel->count() > 0) {
    const QSignalBlocker block(cbChannel);
    cbChannel->setCurrentIndex(channel);
  }

  ReadWeek();
  SplashStep();

  FFavorFilter = {};
  FFavorWords = {};
  FStore.FDayList.Clear();
  FTodayList.clear();
  FLastChannel = -1;
  FColumnMode = -1;
  FNav.SetTodayDay(-1);

  ApplyGridLines();
  SetNotesMode();
  ApplyShowText();
  stStatus->SetPanelWidth(spChannel, std::max(40, cbChannel->sizeHint().width() - 35));

  ReadTypes();
  SplashStep();
  ReadFavorites();
  SplashStep();
  ReadMacros();
  SplashStep();
  libraries.reset();
  AskAboutPackageLibraries();

  SetFavoritesPanel(Ini.Favorites);
  SetTypesPanel(Ini.Types);

  for (QAction* item : pMainList->actions()) item->setEnabled(false);

  ApplyNavStep(FNav.ShowProgrammeWeekday());
  SplashStep();

  tNewDayTimer();
  SplashStep();

  if (FFirstListPending) {
    // The window shows its bars and an empty list first; the week is read once it has
    // painted (FillFirstList).
    FReportFirstList = qEnvironmentVariableIsSet("VIDORRA_REPORT_FIRST_LIST");
    lvData->viewport()->installEventFilter(this);
    SetColumns(cbChannel->currentIndex());
    ViewStatusLine();
  } else {
    cbChannelChange();
  }
  ShowDateInDays(Ini.DateInDays);

  ReadBands();
}

void TMainWin::LoadPlugins() {
  const TPlugInMenus menus{mPlugins, mHelpPlugins};
  const bool any = InitPlugIns(ProgramDir + "Plugins\\", ".vdp", FPlugins, true, menus);
  SplashStep();
  ApplyPlugInMenus(menus, any);
}

void TMainWin::StartUpPlugIns() {
  tRemind->start();
  tNewDay->start();
  ::StartUpPlugIns(FPlugins.get());
}

bool TMainWin::FormCloseQuery() {
  // A plug-in is still at work behind its progress window: the program ends without
  // touching the plug-ins or the stored settings.
  if (CurrentProgressWindow() || ProgressWin) return true;
  FreePlugIns(FPlugins);
  FStore.FDayList.Clear();
  FTodayList.clear();
  DisposeChannels();
  DisposeTypes();
  DisposeMacros();
  DisposeWeeks();
  DisposeViewData(true);
  WriteMainPos();
  WriteIni();
  return true;
}

void TMainWin::SaveSession() {
  if (FClosing || CurrentProgressWindow() || ProgressWin) return;
  DisposeViewData(false);
  WriteTypeStates();
  WriteMainPos();
  WriteIni();
}

void TMainWin::closeEvent(QCloseEvent* event) {
  if (FClosing) {
    event->accept();
    return;
  }
  // A conversion that runs is cancelled first; the close comes again once it has ended.
  const QPointer<TMainWin> self(this);
  if (CancelConversionForClose([self] {
        if (self) self->close();
      })) {
    event->ignore();
    return;
  }
  if (!FormCloseQuery()) {
    event->ignore();
    return;
  }
  FClosing = true;
  tRefresh->stop();
  tRemind->stop();
  tNewDay->stop();
  tWelcome->stop();
  // Alerts still waiting were never answered: their reminders stay in the list and its file,
  // and the alert window must not hold the program open by refusing its close.
  if (AlertRemWin) AlertRemWin->ProgramEnds();
  FTray->Hide();
  event->accept();
  // The main window's close ends the program, also while it sits in the tray.
  QCoreApplication::quit();
}

void TMainWin::mFileExitClick() { close(); }

void TMainWin::HideAllWin() {
  if (SearchWin) {
    SearchWin->hide();
    SearchWin->close();
  }
  if (RemindWin) {
    RemindWin->hide();
    RemindWin->close();
  }
}

void TMainWin::MainMinimize() {
  HideAllWin();
  // Without a tray a hidden window could not be brought back: it stays minimised instead.
  HideToTrayOrMinimize(this);
}

void TMainWin::StartShown(bool show) {
  // When the first list's files have been read meanwhile, the list is filled before the
  // window first paints: the window then paints once, list and all.
  if (FFirstListPending && show && !FStore.Prefetching()) {
    FFirstListPending = false;
    FillFirstListNow(true);
  }
  if (show) {
    this->show();
  } else if (!TTrayIcon::Available()) {
    showMinimized();
  }
  // A window that does not paint now (in the tray, minimised) has its list read at once
  // when the loop runs; a shown one after its first paint, or a little later at the latest.
  if (FFirstListPending) QTimer::singleShot(show ? 500 : 0, this, &TMainWin::FillFirstList);
}

void TMainWin::FillFirstList() {
  if (!FFirstListPending) return;
  FFirstListPending = false;
  FillFirstListNow(isVisible() && !isMinimized());
}

void TMainWin::FillFirstListNow(bool painting) {
  cbChannelChange();
  FReportOnPaint = FReportFirstList;
  if (FReportOnPaint) lvData->viewport()->update();
  if (!painting) {
    RunAfterFirstList();
  } else {
    FAwaitListPaint = true;
    // Should no paint come, the work waits no longer than this.
    QTimer::singleShot(500, this, &TMainWin::RunAfterFirstList);
  }
}

void TMainWin::AfterFirstList(std::function<void()> work) {
  if (FFirstListDone)
    work();
  else
    FAfterFirstList.push_back(std::move(work));
}

void TMainWin::RunAfterFirstList() {
  if (FFirstListDone) return;
  FFirstListDone = true;
  FAwaitListPaint = false;
  for (auto& work : std::exchange(FAfterFirstList, {})) work();
}

void TMainWin::ReloadWeek() {
  FStore.DropWeek();
  FLastChannel = -1;
  cbChannelChange();
}

void TMainWin::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
  if (event->type() == QEvent::WindowStateChange && (windowState() & Qt::WindowMinimized) && !FClosing)
    QTimer::singleShot(0, this, [this] {
      if (windowState() & Qt::WindowMinimized) MainMinimize();
    });
}

// ---- Show and hide ---------------------------------------------------------------------

void TMainWin::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  if (!FShownOnce) {
    // Only a laid-out splitter can be given the notes height it is to keep.
    FShownOnce = true;
    if (!mNotes->isHidden()) ApplyNotesHeight(FNotesHeight);
  }
  // A window restored by the window system is no new show.
  if (!event->spontaneous()) FormShow();
}

void TMainWin::hideEvent(QHideEvent* event) {
  QMainWindow::hideEvent(event);
  if (!event->spontaneous()) FormHide();
}

void TMainWin::FormShow() {
  raise();
  activateWindow();
  lvData->setFocus();
  if (AlertsWaiting() && AlertRemWin) AlertRemWin->show();
  FTray->SetWindowShown(true);
  if (FirstRun) {
    FirstRun = false;
    tWelcome->start();
  }
}

void TMainWin::FormHide() { FTray->SetWindowShown(false); }

bool TMainWin::AlertsWaiting() const { return AlertRemWin && !AlertRemWin->Queue().Empty(); }

void TMainWin::AnimateTray(bool animate) { FTray->SetAnimate(animate); }

void TMainWin::mShowHideClick() {
  const bool waiting = AlertsWaiting() && AlertRemWin;
  if (isVisible() && !isMinimized()) {
    if (waiting) {
      AlertRemWin->show();
      AlertRemWin->raise();
      AlertRemWin->activateWindow();
      return;
    }
    HideAllWin();
    HideToTrayOrMinimize(this);
    return;
  }
  if (waiting) {
    AlertRemWin->show();
    AlertRemWin->raise();
    AlertRemWin->activateWindow();
    return;
  }
  showNormal();
  raise();
  activateWindow();
}

void TMainWin::tWelcomeTimer() {
  tWelcome->stop();
  {
    TWelcomeWin welcome(this);
    welcome.exec();
  }
  mOptionsMainClick();
}

// ---- The plug-in API's view of the window ----------------------------------------------

int TMainWin::CurrentChannelIndex() const { return cbChannel->currentIndex(); }

void TMainWin::RereadChannels() {
  // Each library opened once for all the logos.
  const TImageLibraryScope libraries;
  DisposeChannels();
  ReadChannels();
  const QSignalBlocker block(cbChannel);
  cbChannel->setCurrentIndex(-1);
}

void TMainWin::SelectChannel(int index) {
  if (index < 0 || index >= cbChannel->count()) return;
  {
    const QSignalBlocker block(cbChannel);
    cbChannel->setCurrentIndex(index);
  }
  FLastChannel = -1;
  cbChannelChange();
}

std::vector<const TData*> TMainWin::TodayData() {
  ReadPendingTodayList();
  std::vector<const TData*> out;
  out.reserve(FTodayList.size());
  for (const TData& data : FTodayList) out.push_back(&data);
  return out;
}

namespace {
std::vector<TData> Copies(const TDayList& list) {
  std::vector<TData> out;
  out.reserve(list.Count());
  for (std::size_t i = 0; i < list.Count(); ++i) out.push_back(list.Data(i));
  return out;
}
}  // namespace

std::vector<TData> TMainWin::ReadChannelDay(int channel, TDateTime date) {
  TDayList list;
  FStore.ReadD(channel, list, date);
  return Copies(list);
}

std::vector<TData> TMainWin::ReadAllChannelsDay(TDateTime date) {
  TDayList list;
  FStore.ReadDAllChannel(list, date);
  return Copies(list);
}

// ---- Window place ----------------------------------------------------------------------

int TMainWin::NotesHeight() const {
  if (isVisible() && !mNotes->isHidden() && mNotes->height() > 0) return mNotes->height();
  return FNotesHeight;
}

void TMainWin::ApplyNotesHeight(int height) {
  if (height <= 0) return;
  FNotesHeight = height;
  const int total = spList->height();
  if (total > height) spList->setSizes({total - height, height});
  mNotes->resize(mNotes->width(), height);
}

void TMainWin::ReadMainPos() {
  setWindowState(windowState() & ~(Qt::WindowMaximized | Qt::WindowMinimized));
  // A window never placed keeps the place the window system gives it.
  ReadWindowPlace(this, "Main", true);

  TFormPos notes;
  notes.Height = NotesHeight();
  ReadFormPos("Notes", notes);
  ApplyNotesHeight(notes.Height);

  FWidthKept = {};
  const std::string file = DesktopCfgFileToRead();
  if (file.empty()) return;
  plat::TIniFile cfg(file);
  for (int i = 0; i < 5; ++i) {
    const std::string key = "Width" + std::to_string(i);
    if (!cfg.ValueExists("MainColumns", key)) continue;
    Ini.ColWidth[static_cast<std::size_t>(i)] = cfg.ReadInteger("MainColumns", key, 20);
    FWidthKept[static_cast<std::size_t>(i)] = true;
  }
}

void TMainWin::WriteMainPos() {
  WriteWindowPlace(this, "Main", true, true);

  TFormPos notes;
  notes.Height = NotesHeight();
  WriteFormPos("Notes", notes, true, false);

  WriteBands();

  if (!plat::DirectoryExists(Ini.DirOfData)) return;
  plat::TIniFile cfg(DesktopCfgFile());
  const TColumnLayout measured{true};
  const int channelSlot = measured.WidthSlot(measured.ChannelColumn());
  const int timeSlot = measured.WidthSlot(measured.TimeColumn());
  for (int i = 0; i < 5; ++i) {
    // The channel and time widths are measured from the names and times once they show;
    // until then the width is no one's choice and the next start measures it.
    if ((i == channelSlot || i == timeSlot) && !FWidthKept[static_cast<std::size_t>(i)]) continue;
    cfg.WriteInteger("MainColumns", "Width" + std::to_string(i), Ini.ColWidth[static_cast<std::size_t>(i)]);
  }
  cfg.UpdateFile();
}
