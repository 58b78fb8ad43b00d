// The offscreen platform draws no frames, so it cannot show a window put with its frame where
// its inside was. Here the window place tests run once more in a child process on a virtual
// display with a window manager that draws title bars, as a desktop does.
#include <unistd.h>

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
  // A display number nobody uses; Xvfb gives up at once on one that is taken.
  for (int display = 140 + static_cast<int>(::getpid() % 50), tries = 0; tries < 20; ++display, ++tries) {
    const std::string name = ":" + std::to_string(display);
    if (fs::exists("/tmp/.X11-unix/X" + std::to_string(display))) continue;
    ChildProcess server(xvfb, {name, "-screen", "0", "1366x768x24", "-nolisten", "tcp"});
    const auto end = std::chrono::steady_clock::now() + 15s;
    while (server.Running() && !fs::exists("/tmp/.X11-unix/X" + std::to_string(display)) &&
           std::chrono::steady_clock::now() < end)
      std::this_thread::sleep_for(20ms);
    if (!server.Running()) continue;

    const fs::path ready = dir.path() / "wm-ready";
    ChildProcess wm(openbox, {"--startup", "touch " + ready.string()}, {"DISPLAY=" + name});
    ASSERT_TRUE(WaitFor(ready, wm, 30s)) << "the window manager did not start";

    ChildProcess tests(fs::read_symlink("/proc/self/exe"), {"--gtest_filter=WindowPlaceTest.*"},
                       {"DISPLAY=" + name, "QT_QPA_PLATFORM=xcb"});
    EXPECT_EQ(tests.WaitForExit(300s), 0) << "the window place tests failed on " << name;
    return;
  }
  FAIL() << "no free display for Xvfb";
}

}  // namespace
