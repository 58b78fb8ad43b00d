// The offscreen platform draws no frames, so it cannot show a window put with its frame where
// its inside was. Here the window place tests run once more in a child process on a virtual
// display with a window manager that draws title bars, as a desktop does.
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "VirtualDisplay.h"

namespace {

TEST(WindowPlaceFrames, WindowsKeepTheirPlacesUnderAWindowManagerThatDrawsFrames) {
  const char* platform = std::getenv("QT_QPA_PLATFORM");
  if (platform != nullptr && std::string(platform) == "xcb") GTEST_SKIP() << "already on a display";
  if (!VirtualDisplay::Available()) GTEST_SKIP() << "needs Xvfb and openbox (scripts/install-deps.sh)";
  const VirtualDisplay display;
  ASSERT_TRUE(display.Ready()) << display.Problem();
  EXPECT_EQ(display.RunTests("WindowPlaceTest.*"), 0) << "the window place tests failed on " << display.Name();
}

}  // namespace
