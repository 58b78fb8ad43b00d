#pragma once
// A program run as a child process of a test, for the tests of the built program itself.
// It starts at once, with the test's environment plus QT_QPA_PLATFORM=offscreen and without
// the sanitizer's leak report (Qt keeps some allocations for the life of a process; only the
// program's behaviour counts here). A child still running when the object goes is killed and
// collected, so no process outlives its test.
//
//   ChildProcess program(folder / "vidorra", {"NOSPLASH"});
//   ASSERT_TRUE(program.Started());
//   ::kill(program.Pid(), SIGTERM);
//   EXPECT_EQ(program.WaitForExit(), 0);
#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "HangGuard.h"

class ChildProcess {
 public:
  // env: "NAME=value" entries that replace (or add to) what the child gets, such as another
  // QT_QPA_PLATFORM and a DISPLAY.
  ChildProcess(const std::filesystem::path& program, const std::vector<std::string>& args,
               const std::vector<std::string>& env = {});
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  bool Started() const { return pid_ > 0; }
  pid_t Pid() const { return pid_; }
  // Whether it still runs; an end is collected on the way.
  bool Running();
  // Waits for the end: the exit code, 128 + the signal's number when a signal ended it, or
  // -1 when it still runs after the limit (or never started).
  int WaitForExit(std::chrono::milliseconds limit = kHangLimit);
  // Ends it at once and collects it.
  void Kill();
  // Whether it has a handler installed for the signal (the caught-signals mask in /proc):
  // the program installs its termination handlers once its windows exist.
  bool Catches(int sig) const;
  // Waits until it catches the signal; false when it has not after the limit or has ended.
  bool WaitUntilCatches(int sig, std::chrono::milliseconds limit = kHangLimit);

 private:
  void Collected(int status);

  pid_t pid_ = -1;
  bool ended_ = false;
  int code_ = -1;
};
