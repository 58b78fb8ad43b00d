#include "ProgramEntry.h"

#include <QApplication>
#include <QFontDatabase>
#include <QIcon>
#include <QProgressBar>
#include <QSessionManager>

#include "AlertRemWin.h"
#include "Encoding.h"
#include "ImageLists.h"
#include "MainWin.h"
#include "MessageBox.h"
#include "Paths.h"
#include "QtLocale.h"
#include "RemindWin.h"
#include "Resources.h"
#include "SearchWin.h"
#include "Settings.h"
#include "SplashWin.h"
#include "TerminationSignals.h"

TCommandLine ParseCommandLine(const std::vector<std::string>& args) {
  TCommandLine result;
  if (args.empty()) return result;
  std::string s = plat::AnsiUpperCase(args.front());
  result.NoSplash = s == "NOSPLASH";
  if (!s.empty() && (s.front() == '-' || s.front() == '/')) s.erase(0, 1);
  result.Minimized = s == "MINIMIZED";
  return result;
}

std::string ProgramDirOf(const std::filesystem::path& executable) {
  const std::filesystem::path folder = executable.parent_path();
  if (folder.empty()) return {};
  std::string text = plat::FromFsPath(folder);
  if (plat::Cp1251ToUtf8(text) != folder.native()) return std::string(kProgramDirHere);
  if (text.back() != '/') text += '/';
  return text;
}

void ApplyProgramFont() {
  const QString family = QStringLiteral("Liberation Sans");
  if (!QFontDatabase::families().contains(family)) return;
  QFont font = QApplication::font();
  font.setFamily(family);
  font.setPointSize(9);
  QApplication::setFont(font);
}

TProgramEntry::TProgramEntry(std::vector<std::string> args) : FCommandLine(ParseCommandLine(args)) {}

bool TProgramEntry::Prepare(const std::filesystem::path& executable) {
  ProgramDir = ProgramDirOf(executable);
  FirstRun = false;
  // Every data path is relative to the program folder, however the program was started: a
  // copy started from elsewhere must neither lose its data package nor make folders there.
  // The folder is entered by its real path, which also holds where the text cannot.
  std::error_code ec;
  if (!ProgramDir.empty()) std::filesystem::current_path(executable.parent_path(), ec);
  FOneCopy = ReadOneCopy();
  if (FOneCopy && !FLock.Acquire(kProgramTitle)) return false;
  return true;
}

namespace {

template <class T, class... Args>
T* CreateForm(T*& global, TStartReport* report, Args... args) {
  global = new T(args...);
  if (report) report->Created.push_back(global->objectName().toStdString());
  SplashStep();
  return global;
}

template <class T>
void FreeForm(T*& global) {
  delete global;
  global = nullptr;
}

// Every request to end the program (the main window's close, the session manager's quit)
// ends the event loop. The main window's close comes first, so what File > Exit saves is
// saved; then every window is asked to close, and one that refuses (a dialog in its own
// loop, a window busy with something) cannot keep the process alive without a main window.
class TEndOfRun : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != QCoreApplication::instance() || event->type() != QEvent::Quit) return false;
    if (MainWin && !MainWin->Closing()) {
      // Its close asks to quit again once it has saved, unless it has to wait for something
      // (a conversion being cancelled), in which case it comes back by itself.
      MainWin->close();
      return true;
    }
    QApplication::closeAllWindows();
    QCoreApplication::exit(0);
    return true;
  }
};

}  // namespace

int TProgramEntry::Run(TStartReport* report) {
  auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
  if (!app) return 1;
  InitVidorraResources();
  QApplication::setApplicationName(QString::fromLatin1(kProgramTitle.data(), static_cast<int>(kProgramTitle.size())));
  // The main window's close ends the program; a hidden main window with the alert window
  // closing must not.
  QApplication::setQuitOnLastWindowClosed(false);
  plat::UseRussianLocale();
  ApplyProgramFont();

  const bool splash = !FCommandLine.NoSplash;
  if (splash) {
    SplashWin = new TSplashWin();
    SplashWin->show();
    SplashWin->repaint();
    QCoreApplication::processEvents();
  } else {
    SplashWin = nullptr;
  }

  // The main window appears before its list is read: the week is read after its first paint.
  CreateForm(MainWin, report, TMainWin::TFirstList::AfterFirstPaint);
  CreateForm(SearchWin, report);
  CreateForm(RemindWin, report);
  CreateForm(AlertRemWin, report);
  // The icon's large pictures are decoded once the window's list is on the screen; every
  // window takes the application's icon then.
  MainWin->AfterFirstList([] {
    QIcon icon;
    for (const QString& path : AppIconPaths()) icon.addFile(path);
    QApplication::setWindowIcon(icon);
  });

  const bool show = MainWin->ShowAtStart() && !FCommandLine.Minimized;
  if (splash) SplashWin->hide();
  MainWin->StartUpPlugIns();
  if (splash) {
    if (report) report->SplashSteps = SplashWin->ProgressBar()->value();
    FreeForm(SplashWin);
  }
  MainWin->StartShown(show);
  // A logout or a kill from the terminal ends the program as File > Exit does, so this
  // run's settings, places and bands are kept.
  plat::OnTerminationSignal([] {
    if (MainWin) MainWin->close();
  });
  TEndOfRun endOfRun;
  app->installEventFilter(&endOfRun);
  QObject::connect(app, &QGuiApplication::commitDataRequest, app, [](QSessionManager&) {
    if (MainWin) MainWin->SaveSession();
  }, Qt::DirectConnection);
  if (report) {
    report->MainShown = MainWin->isVisible();
    report->MainMinimized = MainWin->isMinimized();
  }

  const int code = QApplication::exec();

  FreeForm(AlertRemWin);
  FreeForm(RemindWin);
  FreeForm(SearchWin);
  FreeForm(MainWin);
  if (FOneCopy) FLock.Release();
  return code;
}
