// What day and week switches freed goes back to the system once the switching stops: one trim
// after the quiet that follows any number of switches, never one before that quiet has passed
// since the last of them. The quiet is made short here; nothing checks how long anything took,
// only what came before what.
#include <QAction>
#include <QComboBox>

#include <chrono>
#include <thread>

#include "IdleTrim.h"
#include "ViewerFixture.h"

namespace {

using namespace std::chrono_literals;
using TSteady = std::chrono::steady_clock;

constexpr std::chrono::milliseconds kTestQuiet = 30ms;

// The trims a test's trim function saw, and when the last one ran.
struct TTrimLog {
  int count = 0;
  TSteady::time_point last{};
  TIdleTrim::TTrim Trim() {
    return [this] {
      ++count;
      last = TSteady::now();
    };
  }
};

// Lets the quiet pass without running the event loop: a timer started before is overdue
// when the loop next runs.
void LetTheQuietPass() { std::this_thread::sleep_for(kTestQuiet + 10ms); }

TEST(IdleTrim, OneTrimFollowsTheQuietAfterTheLastPostponeAndNoneBefore) {
  struct Case {
    const char* what;
    int postpones;     // in a row, with no event loop between them
    bool overdueGap;   // the quiet passes (loop not running) before the last postpone
  };
  const Case cases[] = {
      {"one postpone", 1, false},
      {"several in a row", 5, false},
      {"one more after the first one's quiet has passed", 2, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TTrimLog log;
    TIdleTrim trim(kTestQuiet, log.Trim());
    EXPECT_FALSE(trim.Pending());
    TSteady::time_point lastPostpone{};
    for (int i = 0; i < c.postpones; ++i) {
      if (c.overdueGap && i == c.postpones - 1) LetTheQuietPass();
      lastPostpone = TSteady::now();
      trim.Postpone();
    }
    EXPECT_TRUE(trim.Pending());
    ASSERT_TRUE(WaitUntil([&] { return log.count > 0; }));
    EXPECT_GE(log.last - lastPostpone, kTestQuiet) << "trimmed before the quiet after the last switch";
    // Nothing more is waiting: the run of switches made one trim.
    EXPECT_FALSE(trim.Pending());
    EXPECT_EQ(log.count, 1);
    EXPECT_EQ(trim.Trims(), 1);

    // The next switch brings the next trim.
    trim.Postpone();
    ASSERT_TRUE(WaitUntil([&] { return log.count == 2; }));
    EXPECT_FALSE(trim.Pending());
  }
}

TEST(IdleTrim, ANewQuietOrTrimTakesEffectForTheWaitingTrim) {
  TTrimLog first;
  TTrimLog second;
  TIdleTrim trim(1h, first.Trim());
  trim.Postpone();
  const TSteady::time_point changed = TSteady::now();
  trim.Set(kTestQuiet, second.Trim());
  EXPECT_TRUE(trim.Pending());
  ASSERT_TRUE(WaitUntil([&] { return second.count == 1; }));
  EXPECT_EQ(first.count, 0);
  EXPECT_GE(second.last - changed, kTestQuiet);
  EXPECT_FALSE(trim.Pending());
}

class IdleTrimWindowTest : public ViewerTest {};

// The switches a user makes, each through the control the user would use; every one of them
// puts the trim off until the window has been quiet after it.
TEST_F(IdleTrimWindowTest, DayAndWeekSwitchesGiveTheHeapBackOnceTheyStop) {
  WriteText("Data/Default/18.03.2024/ch1.vdg", "[18.03.2024]\n09:00=Следующая неделя\n");
  auto win = NewMainWin();
  auto* weeks = Child<QComboBox>(win.get(), "cbWeek");
  ASSERT_EQ(weeks->count(), 2);
  const int shownWeek = weeks->currentIndex();
  TTrimLog log;
  win->IdleTrim().Set(kTestQuiet, log.Trim());
  // What the window's own start read is given back first.
  ASSERT_TRUE(WaitUntil([&] { return !win->IdleTrim().Pending(); }));
  int trims = log.count;

  struct Case {
    const char* what;
    std::function<void()> switchOnce;
  };
  const Case cases[] = {
      {"a day button", [&] { Child<QAction>(win.get(), "tbDay4")->trigger(); }},
      {"a Day menu item", [&] { Child<QAction>(win.get(), "mDay5")->trigger(); }},
      {"Today", [&] { Child<QAction>(win.get(), "mDayToday")->trigger(); }},
      {"the week box", [&] { weeks->activated(1 - weeks->currentIndex()); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.switchOnce();
    EXPECT_TRUE(win->IdleTrim().Pending());
    ASSERT_TRUE(WaitUntil([&] { return log.count == trims + 1; }));
    trims = log.count;
    EXPECT_FALSE(win->IdleTrim().Pending());
  }
  EXPECT_EQ(weeks->currentIndex(), 1 - shownWeek) << "the week box switched once";

  // A user going on switching: one trim, after the quiet that follows the last switch.
  for (const char* day : {"tbDay0", "tbDay1", "tbDay2"}) Child<QAction>(win.get(), day)->trigger();
  LetTheQuietPass();
  const TSteady::time_point lastSwitch = TSteady::now();
  weeks->activated(shownWeek);
  ASSERT_TRUE(WaitUntil([&] { return log.count == trims + 1; }));
  EXPECT_GE(log.last - lastSwitch, kTestQuiet) << "trimmed while the user was still switching";
  EXPECT_FALSE(win->IdleTrim().Pending());
  EXPECT_EQ(log.count, trims + 1);
}

}  // namespace
