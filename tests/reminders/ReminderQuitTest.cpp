// The program's end with alerts waiting, run whole in this process on a set clock: every way
// of ending it ends it, saves what File > Exit saves, and leaves the unanswered reminders in
// their file.
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTimer>
#include <csignal>
#include <filesystem>
#include <functional>
#include <unistd.h>

#include "AlertRemWin.h"
#include "LaunchAskWin.h"
#include "LaunchPermits.h"
#include "MainWindowTest.h"
#include "ProgramEntry.h"
#include "Registry.h"
#include "RemindWin.h"
#include "Shell.h"
#include "TextFile.h"

namespace fs = std::filesystem;

namespace {

QAction* TrayExit() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->objectName() == QStringLiteral("pTrayMenu"))
      return w->findChild<QAction*>(QStringLiteral("mExit"));
  return nullptr;
}

}  // namespace

class ReminderQuitTest : public MainWindowTest {
 protected:
  struct TRunResult {
    int waiting = -1;     // alerts waiting when the end was asked for
    bool ended = false;   // the program ended by itself
    int code = -1;
  };

  // Starts the program; once its loop runs, the reminders of the start minute fire, the
  // user brings the alert window up, and `end` asks the program to end.
  TRunResult RunAndEnd(const std::function<void()>& end) {
    TRunResult result;
    TProgramEntry entry({"NOSPLASH"});
    EXPECT_TRUE(entry.Prepare(ProgramFolder() / "vidorra"));
    bool asked = false;
    QTimer driver;
    QObject::connect(&driver, &QTimer::timeout, [&] {
      if (asked || !MainWin || !AlertRemWin) return;
      asked = true;
      MainWin->tRemindTimer();
      result.waiting = AlertRemWin->Queue().Count();
      AlertRemWin->show();
      end();
    });
    driver.start(10);
    // A program that refuses to end is ended here, so the test can say so.
    bool forced = false;
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [&] {
      forced = true;
      QCoreApplication::exit(7);
    });
    watchdog.start(kHangLimit);
    result.code = entry.Run();
    result.ended = asked && !forced;
    EXPECT_EQ(MainWin, nullptr);
    EXPECT_EQ(AlertRemWin, nullptr);
    return result;
  }
};

TEST_F(ReminderQuitTest, EveryWayOfEndingEndsAndKeepsTheUnansweredReminders) {
  struct Case {
    const char* name;
    const char* reminders;  // reminder.rml
    std::function<void()> end;
  } cases[] = {
      {"File > Exit, two alerts",
       "[A]\nType=1\nTime=12:10\nDate=13.03.2024\nText=Разовое\n[B]\nType=2\nTime=12:10\nText=Ежедневное\n",
       [] { MainWin->findChild<QAction*>(QStringLiteral("mFileExit"))->trigger(); }},
      {"File > Exit, one alert",
       "[A]\nType=1\nTime=12:10\nDate=13.03.2024\nText=Разовое\n[B]\nType=2\nTime=19:00\nText=Ежедневное\n",
       [] { MainWin->findChild<QAction*>(QStringLiteral("mFileExit"))->trigger(); }},
      {"the tray's exit",
       "[A]\nType=1\nTime=12:10\nDate=13.03.2024\nText=Разовое\n[B]\nType=2\nTime=12:10\nText=Ежедневное\n",
       [] {
         QAction* exit = TrayExit();
         ASSERT_NE(exit, nullptr);
         exit->trigger();
       }},
      {"SIGTERM",
       "[A]\nType=1\nTime=12:10\nDate=13.03.2024\nText=Разовое\n[B]\nType=2\nTime=12:10\nText=Ежедневное\n",
       [] { ::kill(::getpid(), SIGTERM); }},
      // A launch question open does not hold the end up; it goes unanswered.
      {"File > Exit, a launch question open",
       "[A]\nType=1\nTime=12:10\nDate=13.03.2024\nText=Разовое\n"
       "[B]\nType=2\nTime=12:10\nText=Ежедневное\nLaunch=tools/run.sh - -x\n",
       [] {
         ASSERT_EQ(MainWin->ReminderLaunches().Questions().size(), 1u);
         MainWin->findChild<QAction*>(QStringLiteral("mFileExit"))->trigger();
       }},
      // The session manager ends a session with a quit request to the application.
      {"the session's end",
       "[A]\nType=1\nTime=12:10\nDate=13.03.2024\nText=Разовое\n[B]\nType=2\nTime=12:10\nText=Ежедневное\n",
       [] { QCoreApplication::quit(); }},
  };
  const fs::path registry = plat::DefaultRegistryPath();
  plat::ScopedShellRecorder shell;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteText("Data/Default/reminder.rml", c.reminders);
    fs::remove(registry);
    fs::remove(ProgramFolder() / "Data/Default/desktop.cfg");

    const TRunResult run = RunAndEnd(c.end);
    EXPECT_TRUE(run.ended) << "the program did not end";
    EXPECT_EQ(run.code, 0);
    EXPECT_GE(run.waiting, 1);

    const std::string saved = ReadText("Data/Default/reminder.rml");
    EXPECT_NE(saved.find("Text=Разовое"), std::string::npos) << saved;
    EXPECT_NE(saved.find("Text=Ежедневное"), std::string::npos) << saved;
    const auto settings = plat::ReadWholeFile(registry);
    EXPECT_TRUE(settings && settings->find("Orlanvesk\\Vidorra") != std::string::npos) << "settings were not written";
    EXPECT_NE(ReadText("Data/Default/desktop.cfg").find("[Main]"), std::string::npos) << "places were not written";
  }
  EXPECT_TRUE(shell.Calls().empty());
  EXPECT_EQ(LaunchVerdict("tools/run.sh - -x"), TLaunchVerdict::Unasked);
}
