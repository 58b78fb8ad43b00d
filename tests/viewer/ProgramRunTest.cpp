// The whole program run in this process, driven through its menus and ended by File > Exit
// or by a termination signal: the windows it keeps for the whole run open where the user left
// them, and it speaks Russian, Qt's own texts included, under any system locale.
#include <QAction>
#include <QCoreApplication>
#include <QDate>
#include <QDialog>
#include <QLocale>
#include <QTimer>
#include <cstdlib>
#include <csignal>
#include <filesystem>
#include <string>
#include <functional>

#include "MainWin.h"
#include "ProgramEntry.h"
#include "RemindWin.h"
#include "SearchWin.h"
#include "Settings.h"
#include "SplashWin.h"
#include "ViewerFixture.h"
#include "WidgetFit.h"

namespace {

// An environment variable as it was, put back when the object goes.
class TSavedEnv {
 public:
  explicit TSavedEnv(const char* name) : FName(name), FHad(std::getenv(name) != nullptr) {
    if (FHad) FValue = std::getenv(name);
  }
  ~TSavedEnv() {
    if (FHad)
      setenv(FName, FValue.c_str(), 1);
    else
      unsetenv(FName);
  }
  TSavedEnv(const TSavedEnv&) = delete;
  TSavedEnv& operator=(const TSavedEnv&) = delete;

 private:
  const char* FName;
  bool FHad;
  std::string FValue;
};

class ProgramRunTest : public ViewerTest {
 protected:
  // Runs the program, with the main window shown, until whatever `run` does ends it.
  void RunProgram(const std::function<void()>& run) {
    TProgramEntry entry({"NOSPLASH"});
    ASSERT_TRUE(entry.Prepare(ProgramDir + "vidorra"));
    QObject scope;
    bool ran = false;
    WhenReady(
        scope, [] { return MainWin != nullptr && MainWin->isVisible() && SplashWin == nullptr; },
        [&] {
          ran = true;
          run();
        });
    entry.Run();
    EXPECT_TRUE(ran);
    EXPECT_EQ(MainWin, nullptr);
  }

  // Opens the window through its menu item and runs `act` on it while it is shown; `act`
  // must close it or end the program. Returns the window's inside as it opened.
  static QRect Open(const char* menuItem, QDialog* (*window)(), const std::function<void(QDialog&)>& act) {
    QRect opened;
    QObject scope;
    WhenReady(
        scope, [window] { return window() != nullptr && window()->isVisible(); },
        [&] {
          QDialog& w = *window();
          opened = w.geometry();
          act(w);
        });
    Child<QAction>(MainWin, menuItem)->trigger();
    return opened;
  }

  static void MoveTo(QDialog& w, const QRect& place) {
    w.setGeometry(place);
    SettleWindows();
  }
};

struct TKeptWindowCase {
  const char* name;
  const char* menuItem;
  QDialog* (*window)();
  QRect place;  // where the user leaves it
  bool sized;   // the size is kept too
};

const TKeptWindowCase kKeptWindows[] = {
    {"reminder list", "mRemindList", [] { return static_cast<QDialog*>(RemindWin); }, {123, 87, 520, 310}, true},
    {"find text", "mSearchFind", [] { return static_cast<QDialog*>(SearchWin); }, {211, 143, 0, 0}, false},
};

QRect Expected(const TKeptWindowCase& c, const QRect& opened) {
  return c.sized ? c.place : QRect(c.place.topLeft(), opened.size());
}

// However the user left the window and however the program ended, the window opens there
// again: later in the same run, and in the next run.
TEST_F(ProgramRunTest, AWindowOpensWhereItWasLeftHoweverItWasClosedAndTheProgramEnded) {
  enum class TEnd { EscThenExit, EscThenSignal, SignalWhileOpen };
  const struct {
    const char* what;
    TEnd end;
  } endings[] = {
      {"Esc, then File > Exit", TEnd::EscThenExit},
      {"Esc, then a termination signal", TEnd::EscThenSignal},
      {"a termination signal with the window open", TEnd::SignalWhileOpen},
  };
  for (const TKeptWindowCase& c : kKeptWindows) {
    for (const auto& e : endings) {
      SCOPED_TRACE(std::string(c.name) + ", " + e.what);
      std::filesystem::remove(ProgramFolder() / "Data" / "Default" / "desktop.cfg");
      QRect first, again, nextRun;
      RunProgram([&] {
        first = Open(c.menuItem, c.window, [&](QDialog& w) {
          MoveTo(w, c.sized ? c.place : QRect(c.place.topLeft(), w.size()));
          // As the desktop ends a session: the program closes from its own loop.
          if (e.end == TEnd::SignalWhileOpen)
            ::raise(SIGTERM);
          else
            SendKey(w, Qt::Key_Escape);
        });
        if (e.end == TEnd::SignalWhileOpen) return;
        again = Open(c.menuItem, c.window, [](QDialog& w) { SendKey(w, Qt::Key_Escape); });
        EXPECT_EQ(again, Expected(c, first)) << "opened again in the same run";
        if (e.end == TEnd::EscThenExit)
          MainWin->mFileExitClick();
        else
          ::raise(SIGTERM);
      });
      RunProgram([&] {
        nextRun = Open(c.menuItem, c.window, [](QDialog& w) { SendKey(w, Qt::Key_Escape); });
        MainWin->mFileExitClick();
      });
      EXPECT_EQ(nextRun, Expected(c, first)) << "opened in the next run";
    }
  }
}

TEST_F(ProgramRunTest, QtsOwnTextsAreRussianUnderAnySystemLocale) {
  const QLocale before;
  const TSavedEnv lcAll("LC_ALL"), lang("LANG");
  for (const char* system : {"C", "en_US.UTF-8"}) {
    SCOPED_TRACE(system);
    setenv("LC_ALL", system, 1);
    setenv("LANG", system, 1);
    QLocale::setDefault(QLocale::c());
    QLocale locale = QLocale::c();
    QString folder, cancel, month;
    RunProgram([&] {
      locale = QLocale();
      folder = QCoreApplication::translate("QAbstractFileIconProvider", "Folder");
      cancel = QCoreApplication::translate("QPlatformTheme", "Cancel");
      month = QLocale().toString(QDate(2024, 3, 13), QStringLiteral("d MMMM"));
      MainWin->mFileExitClick();
    });
    EXPECT_EQ(locale.language(), QLocale::Russian);
    EXPECT_EQ(month, QStringLiteral("13 марта"));
    EXPECT_EQ(folder, QStringLiteral("Папка"));
    EXPECT_EQ(cancel, QStringLiteral("Отмена"));
  }
  QLocale::setDefault(before);
}

}  // namespace
