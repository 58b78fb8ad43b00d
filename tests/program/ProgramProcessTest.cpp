// The real program in a process of its own, ended the way a desktop session ends it.
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "ChildProcess.h"
#include "TempDir.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Whether the process has a handler for the signal (the caught-signals mask in /proc).
bool Catches(pid_t pid, int sig) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("SigCgt:", 0) != 0) continue;
    const unsigned long long mask = std::stoull(line.substr(7), nullptr, 16);
    return (mask >> (sig - 1)) & 1u;
  }
  return false;
}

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
    const pid_t pid = program.Pid();
    const auto end = std::chrono::steady_clock::now() + 30s;
    while (!Catches(pid, sig) && std::chrono::steady_clock::now() < end) std::this_thread::sleep_for(20ms);
    ASSERT_TRUE(Catches(pid, sig)) << "the program never took the signal over";
    ::kill(pid, sig);
    EXPECT_EQ(program.WaitForExit(60s), 0);

    const std::string desktop = ReadBytes(folder / "Data" / "Default" / "desktop.cfg");
    EXPECT_NE(desktop.find("[Main]"), std::string::npos) << "window places were not written";
    EXPECT_NE(ReadBytes(registry).find("Orlanvesk\\Vidorra"), std::string::npos) << "settings were not written";
    fs::remove_all(folder);
    fs::remove(registry);
  }
}

}  // namespace
