/*
 * Checks a link label: its colours and underline as the mouse moves over it, and what a click
 * opens. The colour tests build a label with Label and pass it to Drive, which sends one mouse
 * event per step and compares the font colour and the underline after each. Steps build on each
 * other, since the label keeps its state between them. The click tests look at the URLs that reach
 * a recorder.
 */
#include "UrlLabel.h"

#include <QEnterEvent>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include "GuiTestSupport.h"
#include "QtColor.h"
#include "Shell.h"

using namespace tcolor;

namespace {

// Label makes its labels 120 by 20, so (3, 3) lies over them and (-20, -20) off them.
const QPointF kInside(3, 3);
const QPointF kOutside(-20, -20);
constexpr TColor kGreen = 0x008000;

// A step of the mouse and the colour and underline expected after it.
struct Step {
  const char* what;
  TColor color;
  bool underlined;
};

void Drive(TUrlLabel& label, const std::vector<Step>& steps) {
  for (const Step& s : steps) {
    // A std::string makes the == below compare text and not pointers. A name that is not in the
    // list sends no event, and the unchanged state is checked.
    const std::string what = s.what;
    if (what == "enter") SendEnter(label);
    else if (what == "leave") SendLeave(label);
    else if (what == "press") SendMouse(label, QEvent::MouseButtonPress, Qt::LeftButton, kInside);
    else if (what == "release") SendMouse(label, QEvent::MouseButtonRelease, Qt::LeftButton, kInside);
    else if (what == "releaseOutside") SendMouse(label, QEvent::MouseButtonRelease, Qt::LeftButton, kOutside);
    else if (what == "rightPress") SendMouse(label, QEvent::MouseButtonPress, Qt::RightButton, kInside);
    EXPECT_EQ(label.FontColor(), s.color) << what;
    EXPECT_EQ(label.Underlined(), s.underlined) << what;
  }
}

std::unique_ptr<TUrlLabel> Label(TUnderlineTracking underline, bool assign = true) {
  auto label = std::make_unique<TUrlLabel>();
  label->setText(QStringLiteral("www.example.org"));
  label->resize(120, 20);
  // SetHotTracking also sets the underline at once. With `assign` false it is not called and
  // `underline` goes unused: the label keeps its default settings, which underline only while the
  // mouse is over.
  if (assign) {
    THotTracking tracking;
    tracking.ClickColor = clFuchsia;
    tracking.TrackColor = clRed;
    tracking.Underline = underline;
    label->SetHotTracking(tracking);
  }
  return label;
}

// Clicks of the mouse open the link; the recorder stands in for the desktop.
class UrlLabel : public ::testing::Test {
 protected:
  plat::ScopedShellRecorder shell;
};

}  // namespace

TEST_F(UrlLabel, NewLabelIsABlueHandCursorLink) {
  TUrlLabel label;
  EXPECT_EQ(label.FontColor(), clBlue);
  EXPECT_EQ(label.cursor().shape(), Qt::PointingHandCursor);
  EXPECT_EQ(label.BrowserState(), wsNormal);
  EXPECT_TRUE(label.URL().isEmpty());
  EXPECT_EQ(label.HotTracking().ClickColor, clFuchsia);
  EXPECT_EQ(label.HotTracking().TrackColor, clRed);
  EXPECT_EQ(label.HotTracking().Underline, utTrack);
  EXPECT_FALSE(label.Underlined());
  // Captions are text, never markup.
  EXPECT_EQ(label.textFormat(), Qt::PlainText);
  // With this on, QLabel would open links by itself, past the label's own Click.
  EXPECT_FALSE(label.openExternalLinks());
}

TEST_F(UrlLabel, TrackUnderlinesWhileOverAndColoursEachState) {
  auto label = Label(utTrack, false);
  // The right button changes nothing. A release over the label goes back to the track colour, not
  // to blue, because the mouse is still there.
  Drive(*label, {{"enter", clRed, true},
               {"rightPress", clRed, true},
               {"press", clFuchsia, true},
               {"release", clRed, true},
               {"leave", clBlue, false}});
}

TEST_F(UrlLabel, EverStaysUnderlinedWhateverTheMouseDoes) {
  auto label = Label(utEver);
  EXPECT_TRUE(label->Underlined());
  // The last step returns to blue without a leave event, and even then the underline stays.
  Drive(*label, {{"enter", clRed, true},
               {"press", clFuchsia, true},
               {"release", clRed, true},
               {"leave", clBlue, true},
               {"enter", clRed, true},
               {"press", clFuchsia, true},
               {"releaseOutside", clBlue, true}});
}

TEST_F(UrlLabel, NeverChangesOnlyTheColour) {
  auto label = Label(utNever);
  Drive(*label, {{"enter", clRed, false}, {"press", clFuchsia, false}, {"release", clRed, false}, {"leave", clBlue, false}});
}

TEST_F(UrlLabel, AssigningTrackingSetsTheUnderlineOnlyThen) {
  auto label = Label(utTrack, false);
  // Changing the label's own settings, as a stored layout does, leaves the font alone.
  label->HotTracking().Underline = utEver;
  EXPECT_FALSE(label->Underlined());
  THotTracking ever;
  // The copy holds the utEver set just above, so the settings passed on are the same ones the
  // label already has. The call itself is what underlines the text.
  ever.Assign(label->HotTracking());
  label->SetHotTracking(ever);
  EXPECT_TRUE(label->Underlined());
  ever.Underline = utNever;
  label->SetHotTracking(ever);
  EXPECT_FALSE(label->Underlined());
}

TEST_F(UrlLabel, ReleasedOutsideReturnsToTheOriginalColour) {
  auto label = Label(utTrack, false);
  Drive(*label, {{"enter", clRed, true}, {"press", clFuchsia, true}, {"releaseOutside", clBlue, false}});
  // No leave event was sent, so the release outside has to clear this by itself.
  EXPECT_FALSE(label->MouseIn());
}

TEST_F(UrlLabel, ReturnsToTheColourOfTheLayout) {
  auto label = Label(utNever, false);
  // Setting a colour does not make it the one to return to: leaving still gives blue here. Loaded,
  // or showing the label, takes over the colour set before it, as the two labels below check.
  label->SetFontColor(kGreen);
  Drive(*label, {{"enter", clRed, true}, {"leave", clBlue, false}});  // layout not read yet

  auto loaded = Label(utTrack, false);
  loaded->SetFontColor(kGreen);
  loaded->Loaded();
  Drive(*loaded, {{"enter", clRed, true}, {"leave", kGreen, false}});

  // A window that shows the label without calling Loaded gets the same.
  auto shown = Label(utTrack, false);
  shown->SetFontColor(kGreen);
  shown->show();
  Drive(*shown, {{"enter", clRed, true}, {"leave", kGreen, false}});
}

TEST_F(UrlLabel, ClickOpensTheUrlOrElseTheCaption) {
  const struct {
    QString url;
    QString caption;
    QUrl opened;  // empty: nothing is opened
  } cases[] = {
      {QStringLiteral("mailto:info@example.org"), QStringLiteral("Напишите нам"), QUrl(QStringLiteral("mailto:info@example.org"))},
      {QString(), QStringLiteral("www.example.org"), QUrl(QStringLiteral("http://www.example.org"))},
      {QStringLiteral("   "), QStringLiteral("http://example.org/"), QUrl(QStringLiteral("http://example.org/"))},
      {QStringLiteral(" "), QStringLiteral("  "), QUrl()},
      {QString(), QString(), QUrl()},
  };
  for (const auto& c : cases) {
    // A recorder for each case starts its count at zero. While it lives it has to get the calls in
    // place of the fixture's.
    plat::ScopedShellRecorder calls;
    TUrlLabel label;
    label.setText(c.caption);
    label.SetURL(c.url);
    // No case makes this many calls, so a signal that is never sent leaves 99 and fails the check
    // for 0 instead of passing it.
    std::size_t callsAtSignal = 99;
    QObject::connect(&label, &TUrlLabel::clicked, [&] { callsAtSignal = calls.Calls().size(); });
    label.Click();
    EXPECT_EQ(callsAtSignal, 0u) << "the click is reported before anything opens";
    if (c.opened.isEmpty()) {
      EXPECT_TRUE(calls.Calls().empty()) << c.caption.toStdString();
    } else {
      ASSERT_EQ(calls.Calls().size(), 1u) << c.caption.toStdString();
      EXPECT_EQ(calls.Calls()[0].url, c.opened);
    }
  }
}

TEST_F(UrlLabel, ClickOfTheMouseOpensOnlyWhenReleasedOver) {
  auto label = Label(utTrack, false);
  SendMouse(*label, QEvent::MouseButtonPress, Qt::LeftButton, kInside);
  SendMouse(*label, QEvent::MouseButtonRelease, Qt::LeftButton, kOutside);
  EXPECT_TRUE(shell.Calls().empty());
  // Both halves of this click land on the label, so only the button can be the reason that nothing
  // opens.
  SendMouse(*label, QEvent::MouseButtonPress, Qt::RightButton, kInside);
  SendMouse(*label, QEvent::MouseButtonRelease, Qt::RightButton, kInside);
  EXPECT_TRUE(shell.Calls().empty());

  QWidget window;
  // The label joins the window before the window is shown, so that it is shown along with it.
  label->setParent(&window);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, kHangLimitMs));
  QTest::mouseClick(label.get(), Qt::LeftButton, {}, QPoint(5, 5));
  ASSERT_EQ(shell.Calls().size(), 1u);
  EXPECT_EQ(shell.Calls()[0].url, QUrl(QStringLiteral("http://www.example.org")));
  // A window deletes its children, and this one is destroyed before the unique_ptr that owns the
  // label. Detaching it keeps the label from being deleted twice.
  label->setParent(nullptr);
}

TEST_F(UrlLabel, AssignCopiesStateTrackingAndUrl) {
  TUrlLabel source;
  source.SetBrowserState(wsMaximized);
  source.SetURL(QStringLiteral("http://example.org"));
  source.setText(QStringLiteral("Источник"));
  THotTracking tracking;
  // All three settings differ from those of a new label (fuchsia, red, utTrack), so one left out
  // of the copy would show.
  tracking.ClickColor = kGreen;
  tracking.TrackColor = clBlack;
  tracking.Underline = utEver;
  source.SetHotTracking(tracking);

  TUrlLabel target;
  target.Assign(source);
  EXPECT_EQ(target.BrowserState(), wsMaximized);
  EXPECT_EQ(target.URL(), QStringLiteral("http://example.org"));
  EXPECT_EQ(target.HotTracking().ClickColor, kGreen);
  EXPECT_EQ(target.HotTracking().TrackColor, clBlack);
  EXPECT_EQ(target.HotTracking().Underline, utEver);
  // The caption is not part of the copy: the source has one and the target stays empty.
  EXPECT_TRUE(target.text().isEmpty());
  EXPECT_EQ(target.FontColor(), clBlue);
}
