// The program's start: the command line, the program folder as the current folder, the
// windows in their order with the splash counting the steps, how the main window starts
// (shown, minimised or hidden), and the single copy.
#include <QApplication>
#include <QDeadlineTimer>
#include <QIcon>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sys/stat.h>
#include <unistd.h>

#include "AlertRemWin.h"
#include "Autostart.h"
#include "ChildProcess.h"
#include "Encoding.h"
#include "MainWin.h"
#include "Paths.h"
#include "ProgramEntry.h"
#include "RemindWin.h"
#include "SearchWin.h"
#include "Settings.h"
#include "SplashWin.h"
#include "ViewerFixture.h"
#include "frame/TrayIcon.h"

namespace fs = std::filesystem;

TEST(CommandLine, OnlyTheFirstArgumentCountsAndOnlyMinimizedTakesADashOrSlash) {
  const struct {
    std::vector<std::string> args;
    bool noSplash;
    bool minimized;
  } cases[] = {
      {{}, false, false},
      {{""}, false, false},
      {{"NOSPLASH"}, true, false},
      {{"nosplash"}, true, false},
      {{"NoSplash", "MINIMIZED"}, true, false},
      {{"-NOSPLASH"}, false, false},
      {{"/nosplash"}, false, false},
      {{"MINIMIZED"}, false, true},
      {{"minimized"}, false, true},
      {{"-Minimized"}, false, true},
      {{"/MINIMIZED"}, false, true},
      {{"--MINIMIZED"}, false, false},
      {{"MINIMIZED", "NOSPLASH"}, false, true},
      {{"MINIMIZED2"}, false, false},
      {{W("минимум")}, false, false},
  };
  for (const auto& c : cases) {
    const TCommandLine line = ParseCommandLine(c.args);
    const std::string shown = c.args.empty() ? "(none)" : c.args.front();
    EXPECT_EQ(line.NoSplash, c.noSplash) << shown;
    EXPECT_EQ(line.Minimized, c.minimized) << shown;
  }
}

TEST(CommandLine, ProgramFolderIsTheExecutablesFolder) {
  const struct {
    const char* executable;  // as the file system has it (UTF-8)
    std::string folder;      // Windows-1251
  } cases[] = {
      {"/opt/vidorra/vidorra", "/opt/vidorra/"},
      {"/vidorra", "/"},
      {"vidorra", ""},
      {"/home/Пётр/Программы/vidorra", W("/home/Пётр/Программы/")},
      // Names the code page cannot spell: the current folder, entered by its real path.
      {"/home/josé/Vidorra/vidorra", "./"},
      {"/opt/テレビ/vidorra", "./"},
  };
  for (const auto& c : cases) EXPECT_EQ(ProgramDirOf(c.executable), c.folder) << c.executable;
}

class StartUpTest : public ViewerTest {
 protected:
  // Runs the whole start in this process and closes the main window once the loop runs.
  TStartReport Start(std::vector<std::string> args) {
    TProgramEntry entry(std::move(args));
    EXPECT_TRUE(entry.Prepare(ProgramDir + "vidorra"));
    TStartReport report;
    // The splash lets events through while the windows are made: wait for the loop proper.
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&closer] {
      if (!MainWin || SplashWin) return;
      closer.stop();
      MainWin->mFileExitClick();
    });
    closer.start(10);
    entry.Run(&report);
    EXPECT_EQ(MainWin, nullptr);
    EXPECT_EQ(SearchWin, nullptr);
    EXPECT_EQ(SplashWin, nullptr);
    return report;
  }
};

TEST_F(StartUpTest, WindowsAreCreatedInOrderAndTheSplashCountsThirteenSteps) {
  // Started from another folder: the program folder becomes the current one first.
  fs::create_directories(dir_.path() / "elsewhere");
  fs::current_path(dir_.path() / "elsewhere");
  const TStartReport report = Start({});
  EXPECT_EQ(report.Created, (std::vector<std::string>{"MainWin", "SearchWin", "RemindWin", "AlertRemWin"}));
  EXPECT_EQ(report.SplashSteps, 13);
  EXPECT_TRUE(report.MainShown);
  EXPECT_EQ(fs::current_path(), ProgramFolder());
  EXPECT_FALSE(fs::exists(dir_.path() / "elsewhere" / "Data"));
  // The close saved the settings.
  EXPECT_TRUE(fs::exists(dir_.path() / "config" / "registry.reg"));
  EXPECT_TRUE(fs::exists(ProgramFolder() / "Data" / "Default" / "desktop.cfg"));
}

// A user's folder such as "Café" cannot be spelled in the program's texts: the program still
// works inside its own folder, and the updater's entry names the real one.
TEST_F(StartUpTest, AProgramFolderTheCodePageCannotSpellIsEnteredByItsRealPath) {
  const fs::path folder = dir_.path() / "Café Zarechye";
  fs::create_directories(folder);
  fs::create_directories(dir_.path() / "elsewhere");
  fs::current_path(dir_.path() / "elsewhere");
  TProgramEntry entry({});
  ASSERT_TRUE(entry.Prepare(folder / "vidorra"));
  EXPECT_EQ(ProgramDir, "./");
  EXPECT_EQ(fs::current_path(), folder);

  // What the program builds from its folder's text lands in the real folder.
  ASSERT_TRUE(plat::ForceDirectories(ProgramDir + "Data\\Default\\"));
  EXPECT_TRUE(fs::is_directory(folder / "Data" / "Default"));
  EXPECT_FALSE(fs::exists(dir_.path() / "elsewhere" / "Data"));

  SetRunOnce(ProgramDir + "updater");
  std::ifstream entryFile(plat::AutostartFile(plat::AutostartKind::RunOnce));
  const std::string text((std::istreambuf_iterator<char>(entryFile)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("Exec=\"" + (folder / "updater").native() + "\"\n"), std::string::npos) << text;
  EXPECT_NE(text.find("Path=" + folder.native() + "\n"), std::string::npos) << text;
}

TEST_F(StartUpTest, HowTheMainWindowStarts) {
  const struct {
    std::vector<std::string> args;
    bool autoHide;
    bool tray;
    int splashSteps;
    bool shown;
    bool minimized;
  } cases[] = {
      {{"NOSPLASH"}, false, false, -1, true, false},
      {{"-NOSPLASH"}, false, false, 13, true, false},
      // In the tray only when there is a tray; else minimised, so it can be reached.
      {{"/minimized"}, false, true, 13, false, false},
      {{"MINIMIZED"}, false, false, 13, true, true},
      {{}, true, true, 13, false, false},
      {{}, true, false, 13, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args.empty() ? std::string("AutoHide") : c.args.front());
    DefaultIni();
    Ini.AutoHide = c.autoHide;
    WriteIni();
    TTrayIcon::SetAvailableForTests(c.tray ? 1 : 0);
    const TStartReport report = Start(c.args);
    EXPECT_EQ(report.SplashSteps, c.splashSteps);
    EXPECT_EQ(report.MainShown, c.shown);
    EXPECT_EQ(report.MainMinimized, c.minimized);
  }
}

// What the start leaves until its first list has painted: today's favourite-alert list, which
// comes out as a window made at once has it, and the window icon; shown or in the tray.
TEST_F(StartUpTest, WhatTheStartLeavesUntilAfterItsFirstListIsThereThen) {
  const auto titles = [](const std::vector<TData>& list) {
    std::vector<std::string> out;
    for (const TData& d : list) out.push_back(plat::Cp1251ToUtf8(d.FTitle) + " " + std::to_string(d.FFavorLevel));
    return out;
  };
  std::vector<std::string> expected;
  {
    auto win = NewMainWin(false);
    expected = titles(win->TodayList());
  }
  ASSERT_FALSE(expected.empty());
  for (const bool tray : {false, true}) {
    SCOPED_TRACE(tray ? "in the tray" : "shown");
    TTrayIcon::SetAvailableForTests(tray ? 1 : 0);
    TProgramEntry entry(tray ? std::vector<std::string>{"MINIMIZED"} : std::vector<std::string>{});
    ASSERT_TRUE(entry.Prepare(ProgramDir + "vidorra"));
    QApplication::setWindowIcon(QIcon());
    std::vector<std::string> seen;
    QList<QSize> iconSizes;
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
      if (!MainWin || SplashWin || MainWin->FirstListPending() || !MainWin->AfterFirstListDone()) return;
      closer.stop();
      iconSizes = MainWin->windowIcon().availableSizes();
      seen = titles(MainWin->TodayList());
      MainWin->mFileExitClick();
    });
    closer.start(5);
    entry.Run();
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(iconSizes, (QList<QSize>{{32, 32}, {64, 64}, {256, 256}}));
  }
}

TEST_F(StartUpTest, OneCopySettingDecidesWhetherASecondCopyMayStart) {
  {
    TProgramEntry first({});
    ASSERT_TRUE(first.Prepare(ProgramDir + "vidorra"));
    EXPECT_TRUE(first.OneCopy());
    TProgramEntry second({});
    EXPECT_FALSE(second.Prepare(ProgramDir + "vidorra"));
  }
  DefaultIni();
  Ini.OneCopy = false;
  WriteIni();
  TProgramEntry first({});
  ASSERT_TRUE(first.Prepare(ProgramDir + "vidorra"));
  TProgramEntry second({});
  EXPECT_TRUE(second.Prepare(ProgramDir + "vidorra"));
}

namespace {

// Whether some process holds a lock on the file, as the kernel lists it (without taking the
// lock, which would turn the waiting into a race with the program).
bool LockHeld(const fs::path& file) {
  struct stat st {};
  if (::stat(file.c_str(), &st) != 0) return false;
  std::ifstream locks("/proc/locks");
  const std::string inode = ":" + std::to_string(st.st_ino) + " ";
  for (std::string line; std::getline(locks, line);)
    if (line.find("FLOCK") != std::string::npos && line.find(inode) != std::string::npos) return true;
  return false;
}

}  // namespace

TEST_F(StartUpTest, ASecondCopyOfTheProgramEndsAtOnceAndLeavesTheFirstAlone) {
  const fs::path built = fs::path(VIDORRA_PROGRAM_DIR) / "vidorra";
  ASSERT_TRUE(fs::exists(built)) << built;
  const fs::path program = ProgramFolder() / "vidorra";
  fs::copy_file(built, program);

  ChildProcess first(program, {"NOSPLASH"});
  ASSERT_TRUE(first.Started());
  // The first copy holds the single-copy lock.
  const fs::path lock = plat::SingleCopyLock::LockPath(kProgramTitle);
  bool ready = false;
  for (const QDeadlineTimer hang(kHangLimit); !ready && !hang.hasExpired();) {
    ready = LockHeld(lock);
    ASSERT_TRUE(first.Running()) << "the first copy ended";
    if (!ready) ::usleep(50000);
  }
  ASSERT_TRUE(ready);

  ChildProcess second(program, {"NOSPLASH"});
  ASSERT_TRUE(second.Started());
  const int code = second.WaitForExit();
  EXPECT_NE(code, -1) << "the second copy did not end";
  EXPECT_EQ(code, 0);
  // The first is still running, undisturbed; neither wrote settings.
  EXPECT_TRUE(first.Running());
  EXPECT_FALSE(fs::exists(dir_.path() / "config" / "registry.reg"));
}
