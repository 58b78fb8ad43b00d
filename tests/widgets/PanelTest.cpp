#include <QEnterEvent>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include "qvCtrls.h"

namespace {

// Events as the window system delivers them to the panel.
void Enter(QWidget& w) {
  QEnterEvent e(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
  QCoreApplication::sendEvent(&w, &e);
}
void Leave(QWidget& w) {
  QEvent e(QEvent::Leave);
  QCoreApplication::sendEvent(&w, &e);
}
// held: the buttons down after the event (a press holds its own button).
void Mouse(QWidget& w, QEvent::Type type, Qt::MouseButton button, QPointF pos, Qt::MouseButtons held = Qt::NoButton) {
  if (type == QEvent::MouseButtonPress) held |= button;
  QMouseEvent e(type, pos, w.mapToGlobal(pos), button, held, Qt::NoModifier);
  QCoreApplication::sendEvent(&w, &e);
}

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

  Enter(panel);
  EXPECT_TRUE(panel.MouseIn());
  EXPECT_EQ(panel.BevelInner(), bvRaised);
  Mouse(panel, QEvent::MouseButtonPress, Qt::RightButton, kInside);
  EXPECT_EQ(panel.BevelInner(), bvRaised);  // only the left button presses it in
  Mouse(panel, QEvent::MouseButtonRelease, Qt::RightButton, kInside);
  EXPECT_EQ(panel.BevelInner(), bvRaised);
  EXPECT_EQ(clicks.count(), 0);

  Mouse(panel, QEvent::MouseButtonPress, Qt::LeftButton, kInside);
  EXPECT_EQ(panel.BevelInner(), bvLowered);
  Mouse(panel, QEvent::MouseButtonRelease, Qt::LeftButton, kInside);
  EXPECT_EQ(panel.BevelInner(), bvRaised);
  EXPECT_EQ(clicks.count(), 1);

  Leave(panel);
  EXPECT_FALSE(panel.MouseIn());
  EXPECT_EQ(panel.BevelInner(), bvNone);
  EXPECT_EQ(panel.BevelOuter(), bvNone);
}

TEST(QVPanel, ReleasedOutsideLeavesNoBevelAndNoClick) {
  TQVPanel panel;
  panel.resize(100, 24);
  QSignalSpy clicks(&panel, &TQVPanel::clicked);
  Enter(panel);
  Mouse(panel, QEvent::MouseButtonPress, Qt::LeftButton, kInside);
  Mouse(panel, QEvent::MouseMove, Qt::NoButton, kOutside, Qt::LeftButton);
  EXPECT_EQ(panel.BevelInner(), bvNone);  // left while held, as soon as the pointer is out
  Mouse(panel, QEvent::MouseButtonRelease, Qt::LeftButton, kOutside);
  EXPECT_FALSE(panel.MouseIn());
  EXPECT_EQ(panel.BevelInner(), bvNone);
  // The leave that the window system sends after the release changes nothing more.
  Leave(panel);
  EXPECT_EQ(panel.BevelInner(), bvNone);
  EXPECT_EQ(clicks.count(), 0);

  // Straight from press to a release outside, with no move in between.
  Enter(panel);
  Mouse(panel, QEvent::MouseButtonPress, Qt::LeftButton, kInside);
  Mouse(panel, QEvent::MouseButtonRelease, Qt::LeftButton, kOutside);
  EXPECT_EQ(panel.BevelInner(), bvNone);
  EXPECT_EQ(clicks.count(), 0);
}

TEST(QVPanel, DraggingBackInRaisesAgainAndClicks) {
  TQVPanel panel;
  panel.resize(100, 24);
  QSignalSpy clicks(&panel, &TQVPanel::clicked);
  Enter(panel);
  Mouse(panel, QEvent::MouseButtonPress, Qt::LeftButton, kInside);
  Mouse(panel, QEvent::MouseMove, Qt::NoButton, kOutside, Qt::LeftButton);
  Mouse(panel, QEvent::MouseMove, Qt::NoButton, kInside, Qt::LeftButton);
  EXPECT_EQ(panel.BevelInner(), bvRaised);
  Mouse(panel, QEvent::MouseButtonRelease, Qt::LeftButton, kInside);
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
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  QSignalSpy clicks(&panel, &TQVPanel::clicked);
  QTest::mouseClick(&panel, Qt::LeftButton, {}, QPoint(20, 10));
  EXPECT_EQ(clicks.count(), 1);
  EXPECT_EQ(panel.BevelInner(), bvRaised);
}
