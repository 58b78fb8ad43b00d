// The splash window during the start: each step is on the screen at once, before the event
// loop runs.
#include <QApplication>
#include <QGuiApplication>
#include <QImage>
#include <QProgressBar>
#include <QScreen>

#include <gtest/gtest.h>

#include "Resources.h"
#include "SplashWin.h"

TEST(SplashWin, EachStepIsOnTheScreenAtOnce) {
  InitVidorraResources();
  TSplashWin splash;
  splash.show();
  QCoreApplication::processEvents();
  QScreen* screen = QGuiApplication::primaryScreen();
  ASSERT_NE(screen, nullptr);
  for (int step = 1; step <= TSplashWin::kSteps; ++step) {
    SCOPED_TRACE(step);
    splash.Step();
    EXPECT_EQ(splash.ProgressBar()->value(), step);
    // What the window system shows now, with no event handled since the step, is the splash
    // as it paints with the new value.
    const QImage shown = screen->grabWindow(splash.winId()).toImage().convertToFormat(QImage::Format_RGB32);
    const QImage painted = splash.grab().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(shown.size(), painted.size());
    EXPECT_EQ(shown, painted);
  }
}
