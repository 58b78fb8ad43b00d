// The offscreen platform draws no frames, so it cannot show a window put with its frame where
// its inside was. Here the window place tests run once more in a child process on a virtual
// display with a window manager that draws title bars, as a desktop does.
#include <poll.h>
#include <unistd.h>

#include <csignal>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "ChildProcess.h"
#include "TempDir.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The program of that name on PATH, or empty.
fs::path OnPath(const char* name) {
  const char* path = std::getenv("PATH");
  std::string rest = path != nullptr ? path : "";
  while (!rest.empty()) {
    const std::size_t colon = rest.find(':');
    const fs::path candidate = fs::path(rest.substr(0, colon)) / name;
    if (::access(candidate.c_str(), X_OK) == 0) return candidate;
    rest = colon == std::string::npos ? "" : rest.substr(colon + 1);
  }
  return {};
}

bool WaitFor(const fs::path& file, ChildProcess& maker, std::chrono::seconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (!fs::exists(file)) {
    if (!maker.Running() || std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(20ms);
  }
  return true;
}

TEST(WindowPlaceFrames, WindowsKeepTheirPlacesUnderAWindowManagerThatDrawsFrames) {
  const char* platform = std::getenv("QT_QPA_PLATFORM");
  if (platform != nullptr && std::string(platform) == "xcb") GTEST_SKIP() << "already on a display";
  const fs::path xvfb = OnPath("Xvfb");
  const fs::path openbox = OnPath("openbox");
  if (xvfb.empty() || openbox.empty()) GTEST_SKIP() << "needs Xvfb and openbox (scripts/install-deps.sh)";

  TempDir dir;
  // The server picks a free display itself and writes its number down the pipe: sockets and
  // locks that killed servers left behind make any number guessed here look taken, or free
  // when it is not.
  int pipeEnds[2];
  ASSERT_EQ(::pipe(pipeEnds), 0);
  ChildProcess server(xvfb, {"-displayfd", std::to_string(pipeEnds[1]), "-screen", "0", "1366x768x24",
                             "-nolisten", "tcp"});
  ::close(pipeEnds[1]);
  std::string number;
  pollfd wait{pipeEnds[0], POLLIN, 0};
  char c = 0;
  while (::poll(&wait, 1, kHangLimitMs) == 1 && ::read(pipeEnds[0], &c, 1) == 1 && c != '\n') number += c;
  ::close(pipeEnds[0]);
  ASSERT_FALSE(number.empty()) << "Xvfb did not start";
  const std::string name = ":" + number;

  const fs::path ready = dir.path() / "wm-ready";
  ChildProcess wm(openbox, {"--startup", "touch " + ready.string()}, {"DISPLAY=" + name});
  ASSERT_TRUE(WaitFor(ready, wm, kHangLimit)) << "the window manager did not start";

  ChildProcess tests(fs::read_symlink("/proc/self/exe"), {"--gtest_filter=WindowPlaceTest.*"},
                     {"DISPLAY=" + name, "QT_QPA_PLATFORM=xcb"});
  // A whole suite of its own: longer than any one wait, still ending before CTest ends this
  // test, so the server and the window manager go with it.
  EXPECT_EQ(tests.WaitForExit(2 * kHangLimit), 0) << "the window place tests failed on " << name;
  // Ended as a session ends them, so the server takes its lock and socket away.
  for (ChildProcess* child : {&wm, &server}) {
    ::kill(child->Pid(), SIGTERM);
    child->WaitForExit(10s);
  }
}

}  // namespace
