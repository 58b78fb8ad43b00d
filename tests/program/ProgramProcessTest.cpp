// The real program in a process of its own, ended the way a desktop session ends it.
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "ChildProcess.h"
#include "TempDir.h"

namespace {

namespace fs = std::filesystem;

class ProgramProcessTest : public IsolatedTest {
 protected:
  // A copy of the built program folder's program and default catalogues.
  fs::path MakeProgramFolder() {
    const fs::path source = VIDORRA_PROGRAM_DIR;
    const fs::path folder = dir_.path() / "Vidorra";
    fs::create_directories(folder / "Data" / "Default");
    fs::copy_file(source / "vidorra", folder / "vidorra");
    for (const char* name : {"channel.chl", "categor.ctl", "favorit.fvl", "macros.mcl"})
      fs::copy_file(source / "Data" / "Default" / name, folder / "Data" / "Default" / name);
    return folder;
  }
};

// A desktop logout sends SIGTERM (a terminal SIGHUP or SIGINT): the program must close as
// File > Exit does and keep what this run changed, not die with its settings unwritten.
TEST_F(ProgramProcessTest, TerminationSignalsCloseTheProgramAndKeepItsSettings) {
  for (const int sig : {SIGTERM, SIGHUP, SIGINT}) {
    SCOPED_TRACE(sig);
    const fs::path folder = MakeProgramFolder();
    const fs::path registry = std::getenv("VIDORRA_REGISTRY");
    ChildProcess program(folder / "vidorra", {"NOSPLASH"});
    ASSERT_TRUE(program.Started());
    ASSERT_TRUE(program.WaitUntilCatches(sig)) << "the program never took the signal over";
    ::kill(program.Pid(), sig);
    EXPECT_EQ(program.WaitForExit(), 0);

    const std::string desktop = ReadBytes(folder / "Data" / "Default" / "desktop.cfg");
    EXPECT_NE(desktop.find("[Main]"), std::string::npos) << "window places were not written";
    EXPECT_NE(ReadBytes(registry).find("Orlanvesk\\Vidorra"), std::string::npos) << "settings were not written";
    fs::remove_all(folder);
    fs::remove(registry);
  }
}

}  // namespace
