// The real program in a process of its own, ended the way a desktop session ends it.
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "TempDir.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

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

// Waits for the child's end; -1 when it did not end in time (it is then killed).
int WaitForExit(pid_t pid, std::chrono::seconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  int status = 0;
  while (std::chrono::steady_clock::now() < end) {
    const pid_t done = ::waitpid(pid, &status, WNOHANG);
    if (done == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    std::this_thread::sleep_for(20ms);
  }
  ::kill(pid, SIGKILL);
  ::waitpid(pid, &status, 0);
  return -1;
}

// Ends the child when a test stops early, so no program outlives its test.
class ChildGuard {
 public:
  explicit ChildGuard(pid_t pid) : pid_(pid) {}
  ~ChildGuard() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    int status = 0;
    ::waitpid(pid_, &status, 0);
  }
  ChildGuard(const ChildGuard&) = delete;
  ChildGuard& operator=(const ChildGuard&) = delete;
  void Reaped() { pid_ = 0; }

 private:
  pid_t pid_;
};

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

  pid_t Start(const fs::path& folder) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
      if (std::strncmp(*e, "ASAN_OPTIONS=", 13) != 0) env.emplace_back(*e);
    // Qt keeps allocations for the life of the process; only the program's behaviour counts.
    env.emplace_back("ASAN_OPTIONS=detect_leaks=0");
    env.emplace_back("QT_QPA_PLATFORM=offscreen");
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    const std::string program = (folder / "vidorra").string();
    std::string arg0 = program, arg1 = "NOSPLASH";
    char* argv[] = {arg0.data(), arg1.data(), nullptr};
    pid_t pid = 0;
    if (::posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, envp.data()) != 0) return -1;
    return pid;
  }
};

// A desktop logout sends SIGTERM (a terminal SIGHUP or SIGINT): the program must close as
// File > Exit does and keep what this run changed, not die with its settings unwritten.
TEST_F(ProgramProcessTest, TerminationSignalsCloseTheProgramAndKeepItsSettings) {
  for (const int sig : {SIGTERM, SIGHUP, SIGINT}) {
    SCOPED_TRACE(sig);
    const fs::path folder = MakeProgramFolder();
    const fs::path registry = std::getenv("VIDORRA_REGISTRY");
    const pid_t pid = Start(folder);
    ASSERT_GT(pid, 0);
    ChildGuard guard(pid);
    const auto end = std::chrono::steady_clock::now() + 30s;
    while (!Catches(pid, sig) && std::chrono::steady_clock::now() < end) std::this_thread::sleep_for(20ms);
    ASSERT_TRUE(Catches(pid, sig)) << "the program never took the signal over";
    ::kill(pid, sig);
    EXPECT_EQ(WaitForExit(pid, 60s), 0);
    guard.Reaped();

    const std::string desktop = ReadAll(folder / "Data" / "Default" / "desktop.cfg");
    EXPECT_NE(desktop.find("[Main]"), std::string::npos) << "window places were not written";
    EXPECT_NE(ReadAll(registry).find("Orlanvesk\\Vidorra"), std::string::npos) << "settings were not written";
    fs::remove_all(folder);
    fs::remove(registry);
  }
}

}  // namespace
