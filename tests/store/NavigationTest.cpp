#include "Navigation.h"

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "Dates.h"
#include "StoreTestSupport.h"

namespace fs = std::filesystem;

namespace {

// January 2001: the 8th, 15th and 22nd are Mondays.
TDateTime D(int y, int m, int d) { return plat::EncodeDate(y, m, d); }

class NavigationTest : public StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    plat::SetClock(&clock_);
  }
  void Week(std::string_view monday) { fs::create_directories(dir_ / ("work/Data/Default/" + std::string(monday))); }
  void Now(int y, int m, int d, int h, int min) { clock_.Set(D(y, m, d) + plat::EncodeTime(h, min)); }
  // Reads the stored weeks and runs the first tick, as the window's creation does.
  TNavigation& Start() {
    nav_.ApplyWeekView(store_.ReadWeek());
    nav_.ShowProgrammeWeekday();
    nav_.tNewDayTimer();
    return nav_;
  }
  int BoxIndex(TDateTime monday) const {
    for (std::size_t i = 0; i < nav_.WeekBox().size(); ++i)
      if (nav_.WeekBox()[i].monday == monday) return static_cast<int>(i);
    return -1;
  }

  plat::ManualClock clock_;
  TWeekStore store_;
  TNavigation nav_{store_};
};

}  // namespace

TEST_F(NavigationTest, TodayFollowsTheDayStartMinute) {
  // A Tuesday: before 06:00 the programme day is still Monday's.
  struct Case {
    int hour, minute;
    TDateTime shown;
  };
  for (const Case& c : {Case{5, 59, D(2001, 1, 15)}, Case{6, 0, D(2001, 1, 16)}}) {
    Week("08.01.2001");
    Week("15.01.2001");
    Now(2001, 1, 16, c.hour, c.minute);
    TNavigation nav(store_);
    nav.ApplyWeekView(store_.ReadWeek());
    nav.tNewDayTimer();
    // The user looks at Friday of the week before.
    nav.cbWeekChange(0);
    nav.ChangeDay(4);
    ASSERT_EQ(nav.ShownDate(), D(2001, 1, 12));

    const TNavStep step = nav.mDayTodayClick();
    EXPECT_TRUE(step.ReadDay && step.Day && step.Week) << c.hour << ":" << c.minute;
    EXPECT_EQ(nav.ShownDate(), c.shown) << c.hour << ":" << c.minute;
    EXPECT_EQ(nav.WeekBox()[static_cast<std::size_t>(nav.LastWeek())].monday, D(2001, 1, 15));
    // Pressed again it has nothing left to do.
    EXPECT_TRUE(nav.mDayTodayClick().Nothing());
  }
}

TEST_F(NavigationTest, NewProgrammeDayMovesOnlyTheDatePanel) {
  Week("15.01.2001");
  Now(2001, 1, 16, 5, 59);
  Start();
  EXPECT_EQ(nav_.ProgrammeDate(), D(2001, 1, 15));
  EXPECT_EQ(nav_.DateTag(), 0);
  nav_.ChangeDay(4);
  nav_.SetAutoLoadDone(true);

  // Still the same programme day: nothing moves, not even the scheduled-load flag.
  clock_.AdvanceMinutes(0.5);
  EXPECT_TRUE(nav_.tNewDayTimer().Nothing());
  EXPECT_TRUE(nav_.AutoLoadDone());

  clock_.AdvanceMinutes(1);  // 06:00:30
  const TNavStep step = nav_.tNewDayTimer();
  TNavStep expected;
  expected.DatePanel = true;
  expected.TodayAlerts = true;
  EXPECT_EQ(step, expected);
  EXPECT_EQ(nav_.ProgrammeDate(), D(2001, 1, 16));
  EXPECT_EQ(nav_.DateTag(), 1);
  EXPECT_EQ(nav_.TodayDay(), 1);
  EXPECT_FALSE(nav_.AutoLoadDone());
  EXPECT_EQ(nav_.ShownDay(), 4);
  EXPECT_EQ(nav_.ShownDate(), D(2001, 1, 19));

  EXPECT_TRUE(nav_.tNewDayTimer().Nothing());
  // A forced rebuild (the settings dialog) runs the panel and the list again.
  nav_.SetTodayDay(-1);
  EXPECT_TRUE(nav_.tNewDayTimer().TodayAlerts);
  // A machine that slept exactly a week wakes on the same weekday: the date still moves.
  Now(2001, 1, 23, 12, 0);
  EXPECT_TRUE(nav_.tNewDayTimer().DatePanel);
  EXPECT_EQ(nav_.ProgrammeDate(), D(2001, 1, 23));
}

TEST_F(NavigationTest, ChoosingWhatIsShownAgainChangesNothing) {
  Week("08.01.2001");
  Week("15.01.2001");
  Now(2001, 1, 17, 12, 0);
  Start();
  ASSERT_EQ(nav_.ShownDay(), 2);

  EXPECT_TRUE(nav_.mDayClick(2).Nothing());
  EXPECT_TRUE(nav_.cbWeekChange(nav_.LastWeek()).Nothing());
  EXPECT_TRUE(nav_.WeekClick(D(2001, 1, 15)).Nothing());
  // The shown day's button only stays down.
  TNavStep keepDown;
  keepDown.Day = true;
  EXPECT_EQ(nav_.tbDayOfWeekClick(2), keepDown);
  // Nothing outside the box or the week is taken for a choice.
  for (const int bad : {-1, 7, 99}) {
    EXPECT_TRUE(nav_.cbWeekChange(bad).Nothing()) << bad;
    EXPECT_TRUE(nav_.mDayClick(bad).Nothing()) << bad;
    EXPECT_FALSE(nav_.tbDayOfWeekClick(bad).ReadDay) << bad;
    EXPECT_TRUE(nav_.ChangeDayOfWeek(bad).Nothing()) << bad;
  }
  EXPECT_TRUE(nav_.WeekClick(D(2001, 3, 5)).Nothing());
  EXPECT_EQ(nav_.ShownDate(), D(2001, 1, 17));

  // Another day is read; ChangeDay(-1) reads the shown day again.
  EXPECT_TRUE(nav_.tbDayOfWeekClick(5).ReadDay);
  EXPECT_EQ(nav_.ShownDate(), D(2001, 1, 20));
  const TNavStep again = nav_.ChangeDay(-1);
  EXPECT_TRUE(again.ReadDay);
  EXPECT_FALSE(again.Day);
}

TEST_F(NavigationTest, AnotherWeekKeepsTheWeekday) {
  Week("08.01.2001");
  Week("15.01.2001");
  Now(2001, 1, 18, 12, 0);  // Thursday
  Start();
  ASSERT_EQ(nav_.ShownDate(), D(2001, 1, 18));

  const TNavStep step = nav_.cbWeekChange(BoxIndex(D(2001, 1, 8)));
  EXPECT_TRUE(step.Week && step.ChannelChange);
  EXPECT_FALSE(step.ReadDay);  // the channel change reads it
  EXPECT_EQ(nav_.ShownDate(), D(2001, 1, 11));
  EXPECT_TRUE(nav_.IsShownWeek(D(2001, 1, 8)));
  EXPECT_FALSE(nav_.IsShownWeek(D(2001, 1, 15)));

  // The Week menu names a week by its Monday.
  EXPECT_TRUE(nav_.WeekClick(D(2001, 1, 15)).Week);
  EXPECT_EQ(nav_.ShownDate(), D(2001, 1, 18));
  EXPECT_EQ(nav_.LastWeek(), BoxIndex(D(2001, 1, 15)));

  const TDayCaptions captions = nav_.SetMenuDayOfWeek();
  EXPECT_EQ(captions.Button[0], "15.01");
  EXPECT_EQ(captions.Button[6], "21.01");
  EXPECT_EQ(U8(captions.MenuItem[3]), "18 января 2001");
  EXPECT_EQ(captions.Hint[3], captions.MenuItem[3]);
}

TEST_F(NavigationTest, TodayDoesNothingInTheCalendarWeekOnTheProgrammeWeekday) {
  // Monday 03:00: the programme date is Sunday the 14th, the calendar week starts on the 15th.
  // Sunday of the calendar week counts as shown already.
  Week("08.01.2001");
  Week("15.01.2001");
  Now(2001, 1, 15, 3, 0);
  Start();
  ASSERT_EQ(nav_.DateTag(), 6);
  nav_.cbWeekChange(BoxIndex(D(2001, 1, 15)));
  ASSERT_EQ(nav_.ShownDate(), D(2001, 1, 21));
  EXPECT_TRUE(nav_.mDayTodayClick().Nothing());

  // From any other day it goes to the week holding the programme date.
  nav_.ChangeDay(0);
  EXPECT_TRUE(nav_.mDayTodayClick().ReadDay);
  EXPECT_EQ(nav_.ShownDate(), D(2001, 1, 14));
}

TEST_F(NavigationTest, TodayMakesTheWeekOfTodayWhenNoneIsStored) {
  Week("08.01.2001");
  Now(2001, 1, 10, 12, 0);
  Start();
  // A week later the programme date's week is not stored.
  Now(2001, 1, 17, 12, 0);
  nav_.tNewDayTimer();

  const TNavStep step = nav_.mDayTodayClick();
  EXPECT_TRUE(step.WeekBox && step.ReadDay);
  EXPECT_EQ(nav_.ShownDate(), D(2001, 1, 17));
  EXPECT_TRUE(fs::is_directory(dir_ / "work/Data/Default/15.01.2001"));
  ASSERT_EQ(nav_.WeekBox().size(), 2u);
  EXPECT_TRUE(nav_.WeekBox()[1].listed);
}

TEST_F(NavigationTest, BoxEntryWithoutListedWeekIsShownFromItsMonday) {
  Week("08.01.2001");
  Now(2001, 1, 10, 12, 0);
  Start();
  // The week of the 17th gets a folder behind the list's back: WeekNow shows it in the box
  // but cannot add it, so the box holds one entry more than the list.
  Week("15.01.2001");
  Now(2001, 1, 17, 12, 0);
  nav_.tNewDayTimer();
  nav_.mDayTodayClick();
  ASSERT_EQ(store_.Weeks().size(), 1u);
  ASSERT_EQ(nav_.WeekBox().size(), 2u);
  ASSERT_FALSE(nav_.WeekBox()[1].listed);

  nav_.cbWeekChange(0);
  EXPECT_EQ(nav_.ShownDate(), D(2001, 1, 10));
  EXPECT_TRUE(nav_.cbWeekChange(1).Week);
  EXPECT_EQ(nav_.ShownDate(), D(2001, 1, 17));
  EXPECT_EQ(nav_.WeekDates()[0], D(2001, 1, 15));
  EXPECT_EQ(nav_.WeekDates()[6], D(2001, 1, 21));
}

TEST(DatePanel, CaptionDropsTheWeekdayWhenTooWide) {
  const TDateTime tuesday = D(2001, 1, 16);
  const TTextWidth width = [](const std::string& text) { return static_cast<int>(text.size()) * 7; };
  const std::string full = " 16 января 2001 (Вторник) ";
  const int fullWidth = static_cast<int>(plat::Utf8ToCp1251(full).size()) * 7;
  struct Case {
    int panel;
    std::string caption;
  };
  for (const Case& c : {Case{500, full}, Case{fullWidth, full}, Case{fullWidth - 1, " 16 января 2001 "}, Case{10, " 16 января 2001 "}})
    EXPECT_EQ(U8(TNavigation::DatePanelCaption(tuesday, c.panel, width)), c.caption) << c.panel;
}

TEST(DatePanel, HintBreaksMemorableDaysIntoLines) {
  EXPECT_EQ(U8(TNavigation::ReadHolidays(D(2001, 4, 12))),
            "Всемирный День Авиации и Космонавтики\r\nДень Войск Противовоздушной Обороны");
  EXPECT_EQ(U8(TNavigation::ReadHolidays(D(2001, 1, 7))), "Рождество Христово");
  EXPECT_EQ(U8(TNavigation::ReadHolidays(D(2001, 1, 20))), "Текущая дата");
}
