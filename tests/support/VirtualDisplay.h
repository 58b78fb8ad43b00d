#pragma once
// A virtual display with a window manager that draws title bars and stacks windows as a
// desktop does (Xvfb and openbox), for the few tests that must see what a window manager
// makes of the program's windows. A test that runs offscreen starts one and runs some of its
// own program's tests again on it, in a child process. The display and its manager end, as a
// session ends them, when the object goes.
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "TempDir.h"

// The program of that name on PATH, or empty.
std::filesystem::path ProgramOnPath(const char* name);

class VirtualDisplay {
 public:
  // Starts the display (1366 x 768) and its manager; Ready() tells whether both run.
  VirtualDisplay();
  ~VirtualDisplay();
  VirtualDisplay(const VirtualDisplay&) = delete;
  VirtualDisplay& operator=(const VirtualDisplay&) = delete;

  // Whether Xvfb and openbox are installed at all: without them a test skips.
  static bool Available();
  bool Ready() const { return !name_.empty() && managerReady_; }
  // What went wrong when it is not ready.
  const std::string& Problem() const { return problem_; }
  // ":N".
  const std::string& Name() const { return name_; }

  // Runs the tests of this test program that `filter` selects on the display, with env
  // added to their environment; their exit code, -1 when they were still running after
  // `limit` (they are killed then).
  int RunTests(const std::string& filter, const std::vector<std::string>& env = {},
               std::chrono::seconds limit = 2 * kHangLimit) const;

 private:
  TempDir dir_;
  std::unique_ptr<ChildProcess> server_;
  std::unique_ptr<ChildProcess> manager_;
  std::string name_;
  bool managerReady_ = false;
  std::string problem_;
};

// The whole test of a program that runs offscreen and must see what a window manager makes
// of its windows: starts a virtual display and runs the tests that `filter` selects on it,
// once with each font DPI of `fontDpis` (once as the display has it when empty), failing for
// each run that fails. Skips, when there is no Xvfb or openbox, or when the program runs on
// a display already (the selected tests do their work there).
void RunTestsOnAVirtualDisplay(const std::string& filter, const std::vector<int>& fontDpis = {});
