/*
 * Repeats chosen tests in a child copy of the running program, passing the DPI twice through the
 * environment: once for Qt, once for TestDpi to read back in the copy.
 */
#include "AtDpi.h"

#include <QGuiApplication>
#include <QScreen>
#include <QtGlobal>

#include <chrono>
#include <cstdlib>

#include <gtest/gtest.h>

#include "ChildProcess.h"
#include "Paths.h"

namespace {
constexpr const char* kDpiVariable = "VIDORRA_TEST_DPI";
}

void RunTestsAtDpi(int dpi, const std::string& filter) {
  const std::string value = std::to_string(dpi);
  ChildProcess copy(plat::ExecutableFsPath(), {"--gtest_filter=" + filter},
                    {"QT_FONT_DPI=" + value, std::string(kDpiVariable) + "=" + value});
  ASSERT_TRUE(copy.Started());
  // Bounded only against a hang: the copy starts and runs a few window tests.
  EXPECT_EQ(copy.WaitForExit(2 * kHangLimit), 0) << "the tests " << filter << " failed at " << dpi << " DPI";
}

int TestDpi() {
  const char* dpi = std::getenv(kDpiVariable);
  return dpi != nullptr ? std::atoi(dpi) : 0;
}

int ScreenDpi() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  // Both ways Qt applies a DPI give the same product: 96 x 1.25 and 120 x 1 are both 120.
  return screen != nullptr ? qRound(screen->logicalDotsPerInch() * screen->devicePixelRatio()) : 0;
}
