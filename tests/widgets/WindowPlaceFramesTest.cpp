// The offscreen platform draws no frames, so it cannot show a window put with its frame where
// its inside was. Here the window place tests run once more in a child process on a virtual
// display with a window manager that draws title bars, as a desktop does.
#include <gtest/gtest.h>

#include "VirtualDisplay.h"

namespace {

TEST(WindowPlaceFrames, WindowsKeepTheirPlacesUnderAWindowManagerThatDrawsFrames) {
  RunTestsOnAVirtualDisplay("WindowPlaceTest.*");
}

}  // namespace
