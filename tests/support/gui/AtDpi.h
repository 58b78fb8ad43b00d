#pragma once
// Windows drawn at another screen DPI than the test program's. Qt reads the DPI once, when
// the application starts, so the tests that look at a window at 120 DPI run in a copy of the
// test program started with it (QT_FONT_DPI: at 120 Qt scales by 1.25, where a one-pixel line
// covers one device pixel or two and may be rounded away).
//
//   TEST_F(EditorTest, FitsAt96And120Dpi) { Check(); RunTestsAtDpi(120, "EditorAtDpi.*"); }
//   TEST_F(EditorAtDpi, Fits) { if (TestDpi() == 0) GTEST_SKIP(); Check(); }
#include <string>

// Runs the tests the GoogleTest filter names in a copy of this test program at that DPI; a
// failure there fails the calling test.
void RunTestsAtDpi(int dpi, const std::string& filter);

// In such a copy, the DPI it was started with; 0 in the test program itself, where the tests
// meant for the copy skip.
int TestDpi();

// The screen's DPI as the program's windows meet it, whether Qt scales for it or sizes its
// fonts by it.
int ScreenDpi();
