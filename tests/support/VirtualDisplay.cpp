#include "VirtualDisplay.h"

#include <poll.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <thread>

#include <gtest/gtest.h>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

bool WaitForFile(const fs::path& file, ChildProcess& maker, std::chrono::seconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (!fs::exists(file)) {
    if (!maker.Running() || std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(20ms);
  }
  return true;
}

// The manager's own configuration, but for the animation of minimizing and restoring: a
// restored window is on the screen once the manager has answered, not after the animation.
// Empty (the manager reads its configuration itself) when the system has none to copy.
fs::path ManagerConfiguration(const fs::path& folder) {
  std::ifstream in("/etc/xdg/openbox/rc.xml");
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::string animated = "<animateIconify>yes</animateIconify>";
  const std::size_t at = text.find(animated);
  if (at == std::string::npos) return {};
  text.replace(at, animated.size(), "<animateIconify>no</animateIconify>");
  const fs::path file = folder / "rc.xml";
  std::ofstream(file) << text;
  return file;
}

}  // namespace

fs::path ProgramOnPath(const char* name) {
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

bool VirtualDisplay::Available() { return !ProgramOnPath("Xvfb").empty() && !ProgramOnPath("openbox").empty(); }

VirtualDisplay::VirtualDisplay() {
  if (!Available()) {
    problem_ = "needs Xvfb and openbox (scripts/install-deps.sh)";
    return;
  }
  // The server picks a free display itself and writes its number down the pipe: sockets and
  // locks that killed servers left behind make any number guessed here look taken, or free
  // when it is not.
  int pipeEnds[2];
  if (::pipe(pipeEnds) != 0) {
    problem_ = "no pipe";
    return;
  }
  server_ = std::make_unique<ChildProcess>(ProgramOnPath("Xvfb"),
                                           std::vector<std::string>{"-displayfd", std::to_string(pipeEnds[1]), "-screen",
                                                                    "0", "1366x768x24", "-nolisten", "tcp"});
  ::close(pipeEnds[1]);
  std::string number;
  pollfd wait{pipeEnds[0], POLLIN, 0};
  char c = 0;
  while (::poll(&wait, 1, kHangLimitMs) == 1 && ::read(pipeEnds[0], &c, 1) == 1 && c != '\n') number += c;
  ::close(pipeEnds[0]);
  if (number.empty()) {
    problem_ = "Xvfb did not start";
    return;
  }
  name_ = ":" + number;

  const fs::path ready = dir_.path() / "wm-ready";
  std::vector<std::string> arguments = {"--startup", "touch " + ready.string()};
  if (const fs::path configuration = ManagerConfiguration(dir_.path()); !configuration.empty())
    arguments.insert(arguments.end(), {"--config-file", configuration.string()});
  manager_ = std::make_unique<ChildProcess>(ProgramOnPath("openbox"), arguments,
                                            std::vector<std::string>{"DISPLAY=" + name_});
  managerReady_ = WaitForFile(ready, *manager_, kHangLimit);
  if (!managerReady_) problem_ = "the window manager did not start";
}

VirtualDisplay::~VirtualDisplay() {
  // Ended as a session ends them, so the server takes its lock and socket away.
  for (ChildProcess* child : {manager_.get(), server_.get()}) {
    if (child == nullptr || !child->Started()) continue;
    ::kill(child->Pid(), SIGTERM);
    child->WaitForExit(10s);
  }
}

int VirtualDisplay::RunTests(const std::string& filter, const std::vector<std::string>& env,
                             std::chrono::seconds limit) const {
  std::vector<std::string> all = {"DISPLAY=" + name_, "QT_QPA_PLATFORM=xcb"};
  all.insert(all.end(), env.begin(), env.end());
  ChildProcess tests(fs::read_symlink("/proc/self/exe"), {"--gtest_filter=" + filter}, all);
  return tests.WaitForExit(limit);
}

void RunTestsOnAVirtualDisplay(const std::string& filter, const std::vector<int>& fontDpis) {
  const char* platform = std::getenv("QT_QPA_PLATFORM");
  if (platform != nullptr && std::string(platform) == "xcb") GTEST_SKIP() << "already on a display";
  if (!VirtualDisplay::Available()) GTEST_SKIP() << "needs Xvfb and openbox (scripts/install-deps.sh)";
  const VirtualDisplay display;
  ASSERT_TRUE(display.Ready()) << display.Problem();
  if (fontDpis.empty()) {
    EXPECT_EQ(display.RunTests(filter), 0) << "the tests " << filter << " failed on " << display.Name();
    return;
  }
  for (const int dpi : fontDpis) {
    SCOPED_TRACE(dpi);
    EXPECT_EQ(display.RunTests(filter, {"QT_FONT_DPI=" + std::to_string(dpi)}), 0)
        << "the tests " << filter << " failed on " << display.Name() << " at " << dpi << " DPI";
  }
}
