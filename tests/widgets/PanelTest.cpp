/*
 * Drives a TQVPanel with enter, leave and mouse events and watches its inner bevel, its hover
 * state and its clicked signal. The bevel shows the state: none with the pointer away, raised
 * under the pointer, lowered while the left button is held. Most tests send the events directly to
 * the panel in a chosen order; the last one clicks a panel in a shown window.
 */
#include <QEnterEvent>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include "GuiTestSupport.h"
#include "qvCtrls.h"

namespace {

// Positions are in the panel's own coordinates. The tests size it 100 by 24, so (10, 10) falls
// within it and (-20, -20) lies beyond its top-left corner.
const QPointF kInside(10, 10);
const QPointF kOutside(-20, -20);

}  // namespace

TEST(QVPanel, NewPanelHasNoBevelAndAHandCursor) {
  TQVPanel panel;
  EXPECT_EQ(panel.BevelOuter(), bvNone);
  EXPECT_EQ(panel.BevelInner(), bvNone);
  EXPECT_FALSE(panel.MouseIn());
  EXPECT_EQ(panel.cursor().shape(), Qt::PointingHandCursor);
  EXPECT_EQ(panel.textFormat(), Qt::PlainText);
}

TEST(QVPanel, BevelFollowsHoverAndLeftButton) {
  TQVPanel panel;
  panel.resize(100, 24);
  QSignalSpy clicks(&panel, &TQVPanel::clicked);

  SendEnter(panel);
  EXPECT_TRUE(panel.MouseIn());
  EXPECT_EQ(panel.BevelInner(), bvRaised);
  SendMouse(panel, QEvent::MouseButtonPress, Qt::RightButton, kInside);
  EXPECT_EQ(panel.BevelInner(), bvRaised);  // only the left button presses it in
  SendMouse(panel, QEvent::MouseButtonRelease, Qt::RightButton, kInside);
  EXPECT_EQ(panel.BevelInner(), bvRaised);
  EXPECT_EQ(clicks.count(), 0);

  // The release brings the bevel back to raised, not to none, because the pointer is still over
  // the panel; the click is counted at that moment.
  SendMouse(panel, QEvent::MouseButtonPress, Qt::LeftButton, kInside);
  EXPECT_EQ(panel.BevelInner(), bvLowered);
  SendMouse(panel, QEvent::MouseButtonRelease, Qt::LeftButton, kInside);
  EXPECT_EQ(panel.BevelInner(), bvRaised);
  EXPECT_EQ(clicks.count(), 1);

  SendLeave(panel);
  EXPECT_FALSE(panel.MouseIn());
  EXPECT_EQ(panel.BevelInner(), bvNone);
  EXPECT_EQ(panel.BevelOuter(), bvNone);
}

TEST(QVPanel, ReleasedOutsideLeavesNoBevelAndNoClick) {
  TQVPanel panel;
  panel.resize(100, 24);
  QSignalSpy clicks(&panel, &TQVPanel::clicked);
  SendEnter(panel);
  SendMouse(panel, QEvent::MouseButtonPress, Qt::LeftButton, kInside);
  // A move has no button that caused it, so the first argument is NoButton and the held left
  // button is passed separately, as Qt reports a drag.
  SendMouse(panel, QEvent::MouseMove, Qt::NoButton, kOutside, Qt::LeftButton);
  EXPECT_EQ(panel.BevelInner(), bvNone);  // left while held, as soon as the pointer is out
  SendMouse(panel, QEvent::MouseButtonRelease, Qt::LeftButton, kOutside);
  EXPECT_FALSE(panel.MouseIn());
  EXPECT_EQ(panel.BevelInner(), bvNone);
  // The leave that the window system sends after the release changes nothing more.
  SendLeave(panel);
  EXPECT_EQ(panel.BevelInner(), bvNone);
  EXPECT_EQ(clicks.count(), 0);

  // Straight from press to a release outside, with no move in between.
  SendEnter(panel);
  // Without a move the panel has not yet been told that the pointer left, so the release position
  // alone must rule out the click and clear the bevel.
  SendMouse(panel, QEvent::MouseButtonPress, Qt::LeftButton, kInside);
  SendMouse(panel, QEvent::MouseButtonRelease, Qt::LeftButton, kOutside);
  EXPECT_EQ(panel.BevelInner(), bvNone);
  EXPECT_EQ(clicks.count(), 0);
}

TEST(QVPanel, DraggingBackInRaisesAgainAndClicks) {
  TQVPanel panel;
  panel.resize(100, 24);
  QSignalSpy clicks(&panel, &TQVPanel::clicked);
  SendEnter(panel);
  SendMouse(panel, QEvent::MouseButtonPress, Qt::LeftButton, kInside);
  SendMouse(panel, QEvent::MouseMove, Qt::NoButton, kOutside, Qt::LeftButton);
  // Coming back with the button still held raises the bevel and does not lower it again, yet the
  // release inside still counts as one click.
  SendMouse(panel, QEvent::MouseMove, Qt::NoButton, kInside, Qt::LeftButton);
  EXPECT_EQ(panel.BevelInner(), bvRaised);
  SendMouse(panel, QEvent::MouseButtonRelease, Qt::LeftButton, kInside);
  EXPECT_EQ(panel.BevelInner(), bvRaised);
  EXPECT_EQ(clicks.count(), 1);
}

// The whole road through the window system of a shown panel.
TEST(QVPanel, RealClickReachesTheOwner) {
  QWidget window;
  window.resize(200, 100);
  TQVPanel panel(&window);
  panel.setText(QStringLiteral("Понедельник, 1 января 2024"));
  panel.setGeometry(10, 10, 150, 30);
  window.show();
  // Mouse events need a window that is really on screen, and showing it finishes some time after
  // show returns.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, kHangLimitMs));
  QSignalSpy clicks(&panel, &TQVPanel::clicked);
  QTest::mouseClick(&panel, Qt::LeftButton, {}, QPoint(20, 10));
  EXPECT_EQ(clicks.count(), 1);
  EXPECT_EQ(panel.BevelInner(), bvRaised);
}
