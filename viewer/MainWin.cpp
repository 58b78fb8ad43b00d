// The main window's creation, close, place and tray.
#include "MainWin.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QHeaderView>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScreen>
#include <QSplitter>
#include <QSystemTrayIcon>
#include <QTableView>
#include <QTimer>
#include <QToolBar>
#include <QWindow>

#include "AlertRemWin.h"
#include "ChannelBox.h"
#include "Dates.h"
#include "FormPos.h"
#include "ImageLists.h"
#include "IniFile.h"
#include "Paths.h"
#include "ProgressWin.h"
#include "RemindWin.h"
#include "SearchWin.h"
#include "SplashWin.h"
#include "StatusBar.h"

TMainWin* MainWin = nullptr;

namespace {
int gTrayAvailable = -1;
}

bool TMainWin::TrayAvailable() {
  if (gTrayAvailable >= 0) return gTrayAvailable != 0;
  return QSystemTrayIcon::isSystemTrayAvailable();
}

void TMainWin::SetTrayAvailableForTests(int available) { gTrayAvailable = available; }

TMainWin::TMainWin(QWidget* parent) : QMainWindow(parent) {
  setObjectName(QStringLiteral("MainWin"));
  setWindowTitle(QStringLiteral("Quarvel Vidorra 2.1"));
  setMinimumSize(200, 200);
  resize(780, 560);
  CreateWidgets();
  FormCreate();
}

TMainWin::~TMainWin() {
  if (MainWin == this) MainWin = nullptr;
}

void TMainWin::FormCreate() {
  // Hints stay long enough to read a programme's description.
  const std::initializer_list<QWidget*> hinted = {tbTypes, tbTools, cbChannel, stStatus, tbIssue};
  for (QWidget* w : hinted) w->setToolTipDuration(120000);

  ReadIni();

  FValidDate = ::ValidDate();
  SplashStep();

  ReadMainPos();

  CreateTray();

  tRefresh->setInterval(Ini.Refresh * 60000);
  tRemind->setInterval(Ini.RemindRefresh * 1000);

  for (std::size_t level = 0; level < 3; ++level) FFavorStyle[level] = FavoritFontStyle(Ini.FavoritInfo[level]);
  FNoteStyle = (Ini.NoteInfo.Bold ? fsBold : 0u) | (Ini.NoteInfo.Italic ? fsItalic : 0u) |
               (Ini.NoteInfo.Underline ? fsUnderline : 0u) | (Ini.NoteInfo.StrikeOut ? fsStrikeOut : 0u);

  if (!plat::DirectoryExists(Ini.DirOfData)) Ini.DirOfData = std::string(kDefaultDirOfData);

  LoadPlugins();
  SplashStep();

  FShowAtStart = !Ini.AutoHide;

  DisposeChannels();
  ReadChannels();
  SplashStep();
  if (cbChannel->count() > 0) {
    const QSignalBlocker block(cbChannel);
    cbChannel->setCurrentIndex(Ini.Channel >= 0 && Ini.Channel < cbChannel->count() ? Ini.Channel : 0);
  }

  ReadWeek();
  SplashStep();

  FFavorFilter = {};
  FFavorWords = {};
  FStore.FDayList.Clear();
  FLastChannel = -1;
  FColumnMode = -1;
  FTodayDay = -1;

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

  SetFavoritesPanel(Ini.Favorites);
  SetTypesPanel(Ini.Types);

  for (QAction* item : pMainList->actions()) item->setEnabled(false);

  ChangeDayOfWeek(DayOfWeekMon(FValidDate));
  SplashStep();
  FDayItems[static_cast<std::size_t>(FShownDay)]->setChecked(true);

  tNewDayTimer();
  SplashStep();

  cbChannelChange();
  ShowDateInDays(Ini.DateInDays);

  // The print commands are enabled here, when a printer is installed, once printing exists;
  // until then their items stay off.
  mPrint->setEnabled(false);
  mPrintSetup->setEnabled(false);
}

void TMainWin::LoadPlugins() {
  // The tool plug-ins of <ProgramDir>Plugins\ hook in here once their host exists; until
  // then neither the plug-ins menu nor the help submenu has items, so both stay hidden.
  mPlugins->menuAction()->setVisible(false);
  mHelpPlugins->menuAction()->setVisible(!mHelpPlugins->actions().isEmpty());
}

bool TMainWin::FormCloseQuery() {
  if (ProgressWin) return true;
  FStore.FDayList.Clear();
  DisposeChannels();
  DisposeTypes();
  DisposeMacros();
  DisposeWeeks();
  DisposeViewData(true);
  WriteMainPos();
  WriteIni();
  return true;
}

void TMainWin::closeEvent(QCloseEvent* event) {
  if (FClosing) {
    event->accept();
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
  if (icTray) icTray->hide();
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
  if (TrayAvailable()) hide();
}

void TMainWin::StartShown(bool show) {
  if (show) {
    this->show();
  } else if (!TrayAvailable()) {
    showMinimized();
  }
}

void TMainWin::StartTimers() {
  tRemind->start();
  tNewDay->start();
  // The tool plug-ins' start-up entries are called here once their host exists.
}

void TMainWin::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
  if (event->type() == QEvent::WindowStateChange && (windowState() & Qt::WindowMinimized) && !FClosing)
    QTimer::singleShot(0, this, [this] {
      if (windowState() & Qt::WindowMinimized) MainMinimize();
    });
}

void TMainWin::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  if (!FShownOnce) {
    // Only a laid-out splitter can be given the notes height it is to keep.
    FShownOnce = true;
    if (!mNotes->isHidden()) ApplyNotesHeight(FNotesHeight);
  }
  if (mShowHide) {
    mShowHide->setText(QStringLiteral("Спрятать"));
    mShowHide->setIcon(FImageMain.Icon(imHide));
  }
  lvData->setFocus();
}

void TMainWin::hideEvent(QHideEvent* event) {
  QMainWindow::hideEvent(event);
  if (mShowHide) {
    mShowHide->setText(QStringLiteral("Восстановить"));
    mShowHide->setIcon(FImageMain.Icon(imRestore));
  }
}

// ---- Window place ----------------------------------------------------------------------

namespace {
std::vector<TScreenRect> ScreenRects() {
  std::vector<TScreenRect> rects;
  for (const QScreen* screen : QGuiApplication::screens()) {
    const QRect r = screen->availableGeometry();
    rects.push_back({r.x(), r.y(), r.width(), r.height()});
  }
  return rects;
}
}  // namespace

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
  TFormPos pos;
  pos.Height = height();
  pos.Width = width();
  ReadFormPos("Main", pos);
  pos = FitFormPosToScreens(pos, ScreenRects());
  if (pos.Left != -1 && pos.Top != -1) move(pos.Left, pos.Top);
  resize(std::max(minimumWidth(), pos.Width), std::max(minimumHeight(), pos.Height));
  if (pos.Maximized) setWindowState(windowState() | Qt::WindowMaximized);

  TFormPos notes;
  notes.Height = NotesHeight();
  ReadFormPos("Notes", notes);
  ApplyNotesHeight(notes.Height);

  const std::string file = DesktopCfgFileToRead();
  if (file.empty()) return;
  plat::TIniFile cfg(file);
  for (int i = 0; i < 5; ++i) {
    const std::string key = "Width" + std::to_string(i);
    if (cfg.ValueExists("MainColumns", key))
      Ini.ColWidth[static_cast<std::size_t>(i)] = cfg.ReadInteger("MainColumns", key, 20);
  }
}

void TMainWin::WriteMainPos() {
  TFormPos pos;
  const QRect normal = isMaximized() ? normalGeometry() : geometry();
  pos.Left = isMaximized() ? normal.x() : x();
  pos.Top = isMaximized() ? normal.y() : y();
  pos.Height = normal.height();
  pos.Width = normal.width();
  WriteFormPos("Main", pos, true, isMaximized());

  TFormPos notes;
  notes.Height = NotesHeight();
  WriteFormPos("Notes", notes, true, false);

  // The tool-bar bands are stored here once they can be moved.

  if (!plat::DirectoryExists(Ini.DirOfData)) return;
  plat::TIniFile cfg(DesktopCfgFile());
  for (int i = 0; i < 5; ++i)
    cfg.WriteInteger("MainColumns", "Width" + std::to_string(i), Ini.ColWidth[static_cast<std::size_t>(i)]);
  cfg.UpdateFile();
}
