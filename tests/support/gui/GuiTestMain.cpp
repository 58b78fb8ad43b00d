// Test entry for suites that drive widgets: one application object for the whole run,
// offscreen unless the environment says otherwise; the checks for a window that a test left
// waiting end with the test.
#include <QApplication>
#include <cstdlib>

#include <gtest/gtest.h>

#include "GuiTestSupport.h"

namespace {

// What a test left waiting for a window that never came goes with it.
class TEndChecksWithTest : public ::testing::EmptyTestEventListener {
  void OnTestEnd(const ::testing::TestInfo&) override { testsupport_detail::EndTestChecks(); }
};

}  // namespace

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::UnitTest::GetInstance()->listeners().Append(new TEndChecksWithTest);
  return RUN_ALL_TESTS();
}
