/*
 * Drives the tray icon through its menu actions, activation handler and animation steps, and
 * checks the signals, captions and pictures that result. The handlers are called directly, so
 * neither a desktop tray nor a running timer is needed. The last test covers hiding a window with
 * and without a tray, using a static availability override that the fixture resets.
 */
#include "frame/TrayIcon.h"

#include <QAction>
#include <QMenu>
#include <QSignalSpy>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include "GuiTestSupport.h"
#include "ImageLists.h"
#include "Resources.h"

namespace {

class TrayIconTest : public ::testing::Test {
 protected:
  void SetUp() override { InitVidorraResources(); }
  // The override is static and would outlive the test that sets it to 1, so -1 is put back after
  // each test.
  void TearDown() override { TTrayIcon::SetAvailableForTests(-1); }
};

// Separators become "-", so one list comparison covers texts, order and separators.
QStringList Captions(const QMenu* menu) {
  QStringList out;
  for (const QAction* a : menu->actions()) out << (a->isSeparator() ? QStringLiteral("-") : a->text());
  return out;
}

}  // namespace

TEST_F(TrayIconTest, MenuAndHint) {
  TTrayIcon tray;
  EXPECT_EQ(tray.icTray()->objectName(), QStringLiteral("icTray"));
  EXPECT_EQ(tray.pTrayMenu()->objectName(), QStringLiteral("pTrayMenu"));
  EXPECT_EQ(tray.icTray()->contextMenu(), tray.pTrayMenu());
  EXPECT_EQ(tray.Hint(), QStringLiteral("Vidorra 2.1"));
  EXPECT_FALSE(tray.icTray()->icon().isNull());

  // Made while the main window is not shown yet.
  EXPECT_EQ(Captions(tray.pTrayMenu()), (QStringList{QStringLiteral("Восстановить"), QStringLiteral("-"), QStringLiteral("Выход")}));
  const QStringList pictures = ImageMainPaths();
  // QIcon has no equality operator, so the rendered pixels are compared.
  EXPECT_EQ(tray.mShowHide()->icon().pixmap(16).toImage(), QIcon(pictures.at(imRestore)).pixmap(16).toImage());
  tray.SetWindowShown(true);
  EXPECT_EQ(tray.mShowHide()->text(), QStringLiteral("Спрятать"));
  EXPECT_EQ(tray.mShowHide()->icon().pixmap(16).toImage(), QIcon(pictures.at(imHide)).pixmap(16).toImage());
  tray.SetWindowShown(false);
  EXPECT_EQ(tray.mShowHide()->text(), QStringLiteral("Восстановить"));

  QSignalSpy showHide(&tray, &TTrayIcon::ShowHideRequested);
  QSignalSpy exit(&tray, &TTrayIcon::ExitRequested);
  tray.mShowHide()->trigger();
  tray.mExit()->trigger();
  EXPECT_EQ(showHide.count(), 1);
  EXPECT_EQ(exit.count(), 1);
}

TEST_F(TrayIconTest, ActivationsAskToShowOrHideOnce) {
  struct Case {
    std::vector<QSystemTrayIcon::ActivationReason> reasons;
    int requests;
  };
  // A double click is absorbed only by the click before it: in the fourth row the click and first
  // double click make one request, the second double click another.
  const Case cases[] = {
      {{QSystemTrayIcon::Trigger}, 1},
      {{QSystemTrayIcon::DoubleClick}, 1},
      // A double click some desktops report as a click first.
      {{QSystemTrayIcon::Trigger, QSystemTrayIcon::DoubleClick}, 1},
      {{QSystemTrayIcon::Trigger, QSystemTrayIcon::DoubleClick, QSystemTrayIcon::DoubleClick}, 2},
      {{QSystemTrayIcon::Context, QSystemTrayIcon::MiddleClick, QSystemTrayIcon::Unknown}, 0},
  };
  for (const Case& c : cases) {
    // A new tray for each row keeps a click remembered from one row from absorbing a double click
    // in the next.
    TTrayIcon tray;
    QSignalSpy spy(&tray, &TTrayIcon::ShowHideRequested);
    for (const auto reason : c.reasons) tray.icTrayActivated(reason);
    EXPECT_EQ(spy.count(), c.requests) << c.reasons.size() << " activations, first " << c.reasons.front();
  }
}

TEST_F(TrayIconTest, AnimationRunsThroughTheFramesAndStopsOnTheStillOne) {
  TTrayIcon tray;
  const QTimer* timer = Child<QTimer>(&tray, "tTrayAnimation");
  EXPECT_EQ(timer->interval(), 200);
  EXPECT_FALSE(tray.Animate());
  const QImage still = tray.icTray()->icon().pixmap(32).toImage();

  tray.SetAnimate(true);
  EXPECT_TRUE(timer->isActive());
  // Frames are stepped by hand; no event loop runs here, so the timer cannot add steps of its own.
  tray.NextFrame();
  EXPECT_EQ(tray.Frame(), 1);
  EXPECT_NE(tray.icTray()->icon().pixmap(32).toImage(), still);
  // Already on frame 1, the loop makes TrayFrameCount - 1 more steps and wraps to 0; four frames
  // would go 1, 2, 3, 0.
  for (int i = 1; i < TrayFrameCount; ++i) tray.NextFrame();
  EXPECT_EQ(tray.Frame(), 0);
  // Moves off the still frame again, so the 0 checked below comes from stopping and not from the
  // wrap.
  tray.NextFrame();
  tray.NextFrame();
  tray.SetAnimate(false);
  EXPECT_FALSE(timer->isActive());
  EXPECT_EQ(tray.Frame(), 0);
  EXPECT_EQ(tray.icTray()->icon().pixmap(32).toImage(), still);
}

TEST_F(TrayIconTest, WithoutATrayTheWindowMinimisesInsteadOfHiding) {
  // The offscreen platform has no tray, like a desktop without one.
  ASSERT_FALSE(TTrayIcon::Available());
  QWidget window;
  window.show();
  EXPECT_EQ(HideToTrayOrMinimize(&window), THideResult::Minimized);
  // Qt counts a minimised window as visible, which is what tells it apart from a hidden one.
  EXPECT_TRUE(window.isVisible());
  EXPECT_TRUE(window.isMinimized());
  // Asked again while minimised, it stays so.
  EXPECT_EQ(HideToTrayOrMinimize(&window), THideResult::Minimized);
  EXPECT_TRUE(window.isVisible());

  // Forces the branch with a tray, which the offscreen platform would not reach.
  TTrayIcon::SetAvailableForTests(1);
  QWidget other;
  other.show();
  EXPECT_EQ(HideToTrayOrMinimize(&other), THideResult::Hidden);
  EXPECT_FALSE(other.isVisible());
  EXPECT_EQ(HideToTrayOrMinimize(nullptr), THideResult::Hidden);
}
