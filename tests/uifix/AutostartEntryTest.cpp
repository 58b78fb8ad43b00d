// The autostart entry of a program whose folder is named with characters outside
// Windows-1251: the entry names the real folder, so starting with the session works, and
// the desktop's own checker accepts it.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "Autostart.h"
#include "ChildProcess.h"
#include "Paths.h"
#include "Settings.h"
#include "TempDir.h"
#include "TextFile.h"

namespace fs = std::filesystem;

namespace {

class AutostartEntryTest : public IsolatedTest {
 protected:
  std::string Entry() const {
    const auto text = plat::ReadWholeFile(plat::AutostartFile(plat::AutostartKind::Run));
    return text ? *text : std::string();
  }
  static std::string Line(const std::string& entry, const std::string& key) {
    std::istringstream in(entry);
    for (std::string line; std::getline(in, line);)
      if (line.rfind(key + "=", 0) == 0) return line.substr(key.size() + 1);
    return "<missing>";
  }
};

}  // namespace

TEST_F(AutostartEntryTest, AFolderNamedOutsideTheCodePageIsWrittenAsTheFileSystemHasIt) {
  struct Case {
    const char* folder;  // UTF-8, as the file system has it
  };
  const Case cases[] = {{"Café"}, {"Программы/Видорра ½"}, {"日本/テレビ"}, {"plain"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.folder);
    const fs::path folder = dir_.path() / "programs" / fs::path(c.folder);
    fs::create_directories(folder);
    const fs::path program = folder / "vidorra";
    std::ofstream(program) << "#!/bin/sh\n";
    fs::permissions(program, fs::perms::owner_all);

    ASSERT_TRUE(plat::WriteAutostartPath(plat::AutostartKind::Run, program));
    const std::string entry = Entry();
    EXPECT_EQ(Line(entry, "Exec"), "\"" + program.native() + "\"");
    EXPECT_EQ(Line(entry, "Path"), folder.native());
    EXPECT_EQ(entry.find('?'), std::string::npos) << entry;
    // What the session would start is there.
    EXPECT_TRUE(fs::exists(fs::path(Line(entry, "Path")) / "vidorra"));
  }
}

// The whole road, as a user who starts the program with the session has it: a copy of this
// test program in a folder named outside Windows-1251 writes the settings with AutoRun on
// (AutostartChild below), and the entry it leaves names that copy.
TEST_F(AutostartEntryTest, ACopyInSuchAFolderWritesAnEntryThatNamesIt) {
  const fs::path folder = dir_.path() / "Café Zarechye";
  fs::create_directories(folder);
  const fs::path copy = folder / "uifix_tests";
  std::error_code linked;
  fs::create_hard_link(plat::ExecutableFsPath(), copy, linked);
  if (linked) fs::copy_file(plat::ExecutableFsPath(), copy);
  ::setenv("VIDORRA_AUTOSTART_CHILD", "1", 1);
  ChildProcess child(copy, {"--gtest_filter=AutostartChild.*"});
  ::unsetenv("VIDORRA_AUTOSTART_CHILD");
  ASSERT_TRUE(child.Started());
  ASSERT_EQ(child.WaitForExit(), 0);
  const std::string entry = Entry();
  EXPECT_EQ(Line(entry, "Exec"), "\"" + copy.native() + "\"");
  EXPECT_EQ(Line(entry, "Path"), folder.native());
}

TEST_F(AutostartEntryTest, TheRunningProgramIsNamedByItsRealPath) {
  const fs::path exe = plat::ExecutableFsPath();
  ASSERT_FALSE(exe.empty());
  EXPECT_TRUE(fs::equivalent(exe, "/proc/self/exe"));
  ASSERT_TRUE(plat::WriteAutostartPath(plat::AutostartKind::Run, exe));
  EXPECT_EQ(Line(Entry(), "Exec"), "\"" + exe.native() + "\"");
}

TEST_F(AutostartEntryTest, TheDesktopsCheckerAcceptsTheEntry) {
  if (std::system("command -v desktop-file-validate >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "desktop-file-validate is not installed (desktop-file-utils)";
  for (const char* folder : {"Café", "with blanks and \"quotes\"", "100% $HOME `x`"}) {
    SCOPED_TRACE(folder);
    const fs::path program = dir_.path() / "programs" / fs::path(folder) / "vidorra";
    ASSERT_TRUE(plat::WriteAutostartPath(plat::AutostartKind::Run, program));
    const std::string command =
        "desktop-file-validate '" + plat::AutostartFile(plat::AutostartKind::Run).native() + "' 2>&1";
    std::string output;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
      char buffer[512];
      while (std::fgets(buffer, sizeof buffer, pipe)) output += buffer;
      EXPECT_EQ(::pclose(pipe), 0) << output;
    } else {
      ADD_FAILURE() << "could not start desktop-file-validate";
    }
    // Warnings are output too; an entry the desktop reads as it should has none.
    EXPECT_EQ(output, "") << Entry();
  }
}

// The child's half of ACopyInSuchAFolderWritesAnEntryThatNamesIt, in the parent's settings
// and configuration folders.
TEST(AutostartChild, WritesTheSettingsWithAutoRun) {
  if (!std::getenv("VIDORRA_AUTOSTART_CHILD")) GTEST_SKIP() << "run by AutostartEntryTest only";
  DefaultIni();
  Ini.AutoRun = true;
  WriteIni();
  DefaultIni();
}
