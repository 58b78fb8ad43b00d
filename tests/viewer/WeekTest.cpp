// The week box, the Week menu and the day buttons: which week and day are shown, and a week
// made for the programme date between two stored ones.
#include <QAction>
#include <QComboBox>
#include <QMenu>

#include <filesystem>
#include <functional>

#include "Dates.h"
#include "MainWin.h"
#include "QtText.h"
#include "ViewerFixture.h"

namespace fs = std::filesystem;

class WeekTest : public ViewerTest {
 protected:
  void SetUp() override {
    ViewerTest::SetUp();
    fs::remove_all(ProgramFolder() / "Data/Default/11.03.2024");
    WriteText("Data/Default/04.03.2024/ch1.vdg", "[06.03.2024]\n10:00=Прошлая среда\n[08.03.2024]\n10:00=Прошлая пятница\n");
    WriteText("Data/Default/18.03.2024/ch1.vdg", "[20.03.2024]\n10:00=Следующая среда\n");
  }

  static std::vector<QAction*> WeekItems(TMainWin& win) {
    std::vector<QAction*> items;
    for (QAction* item : Child<QMenu>(&win, "mWeek")->actions()) items.push_back(item);
    return items;
  }

  static std::string FirstTitle(const TMainWin& win) {
    return win.Rows().empty() ? std::string() : U8(win.Rows().front().Title);
  }
};

TEST_F(WeekTest, TheProgrammeDatesWeekIsMadeAndTakesItsPlaceInBoxAndMenu) {
  auto win = NewMainWin();
  EXPECT_TRUE(fs::is_directory(ProgramFolder() / "Data/Default/11.03.2024"));
  auto* box = Child<QComboBox>(win.get(), "cbWeek");
  ASSERT_EQ(box->count(), 3);
  EXPECT_EQ(box->itemText(0), QStringLiteral("04.03.2024 – 10.03.2024"));
  EXPECT_EQ(box->itemText(1), QStringLiteral("11.03.2024 – 17.03.2024"));
  EXPECT_EQ(box->itemText(2), QStringLiteral("18.03.2024 – 24.03.2024"));
  EXPECT_EQ(box->currentIndex(), 1);
  // The menu follows the sorted list: the new week sits between the two others.
  const auto items = WeekItems(*win);
  ASSERT_EQ(items.size(), 3u);
  const TDateTime mondays[] = {plat::EncodeDate(2024, 3, 4), plat::EncodeDate(2024, 3, 11), plat::EncodeDate(2024, 3, 18)};
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(items[i]->text(), ToQ(WeekRangeStr(4, mondays[i])));
    EXPECT_EQ(items[i]->isChecked(), i == 1);
  }
  EXPECT_EQ(win->ShownDay(), 2);
  EXPECT_EQ(win->ShownDate(), plat::EncodeDate(2024, 3, 13));
  EXPECT_EQ(Child<QAction>(win.get(), "tbDay2")->text(), QStringLiteral("13.03"));
  EXPECT_EQ(Child<QAction>(win.get(), "mDay2")->text(), QStringLiteral("13 марта 2024"));
}

TEST_F(WeekTest, ChoosingAWeekKeepsTheDayAndChoosingADayKeepsTheWeek) {
  auto win = NewMainWin();
  // The Week menu refers to weeks by their Monday.
  WeekItems(*win)[2]->trigger();
  EXPECT_EQ(Child<QComboBox>(win.get(), "cbWeek")->currentIndex(), 2);
  EXPECT_EQ(win->ShownDate(), plat::EncodeDate(2024, 3, 20));
  EXPECT_EQ(FirstTitle(*win), "Следующая среда");
  EXPECT_TRUE(WeekItems(*win)[2]->isChecked());

  auto* box = Child<QComboBox>(win.get(), "cbWeek");
  box->setCurrentIndex(0);
  box->activated(0);
  EXPECT_EQ(win->ShownDate(), plat::EncodeDate(2024, 3, 6));
  EXPECT_EQ(FirstTitle(*win), "Прошлая среда");

  Child<QAction>(win.get(), "tbDay4")->trigger();
  EXPECT_EQ(win->ShownDay(), 4);
  EXPECT_TRUE(Child<QAction>(win.get(), "mDay4")->isChecked());
  EXPECT_EQ(FirstTitle(*win), "Прошлая пятница");
  Child<QAction>(win.get(), "tbDay4")->trigger();
  EXPECT_TRUE(Child<QAction>(win.get(), "tbDay4")->isChecked());
  Child<QAction>(win.get(), "mDay2")->trigger();
  EXPECT_TRUE(Child<QAction>(win.get(), "tbDay2")->isChecked());
  EXPECT_EQ(FirstTitle(*win), "Прошлая среда");

  // "Сегодня" brings back the programme date's week and day.
  Child<QAction>(win.get(), "mDayToday")->trigger();
  EXPECT_EQ(win->ShownDate(), plat::EncodeDate(2024, 3, 13));
  EXPECT_EQ(box->currentIndex(), 1);
  EXPECT_TRUE(win->Rows().empty());
}

TEST_F(WeekTest, TodayInANewWeekAddsThatWeekToBoxAndMenu) {
  auto win = NewMainWin();
  // A week later, past midnight but before the day starts: the programme date is still
  // Tuesday 19.03, in the stored week of 18.03.
  clock_.Set(plat::EncodeDate(2024, 3, 20) + plat::EncodeTime(3, 0));
  win->tNewDayTimer();
  Child<QAction>(win.get(), "mDayToday")->trigger();
  EXPECT_EQ(win->ShownDate(), plat::EncodeDate(2024, 3, 19));
  EXPECT_EQ(Child<QComboBox>(win.get(), "cbWeek")->currentIndex(), 2);

  // Two weeks on, in a week nobody stored: its folder is made and it joins box and menu.
  clock_.Set(plat::EncodeDate(2024, 4, 3) + plat::EncodeTime(9, 0));
  win->tNewDayTimer();
  Child<QAction>(win.get(), "mDayToday")->trigger();
  EXPECT_TRUE(fs::is_directory(ProgramFolder() / "Data/Default/01.04.2024"));
  EXPECT_EQ(win->ShownDate(), plat::EncodeDate(2024, 4, 3));
  auto* box = Child<QComboBox>(win.get(), "cbWeek");
  ASSERT_EQ(box->count(), 4);
  EXPECT_EQ(box->currentIndex(), 3);
  const auto items = WeekItems(*win);
  ASSERT_EQ(items.size(), 4u);
  EXPECT_EQ(items[3]->text(), ToQ(WeekRangeStr(4, plat::EncodeDate(2024, 4, 1))));
  EXPECT_TRUE(items[3]->isChecked());
  EXPECT_FALSE(items[1]->isChecked());
  // Its item leads to it like the others.
  items[0]->trigger();
  EXPECT_EQ(win->ShownDate(), plat::EncodeDate(2024, 3, 6));
  WeekItems(*win)[3]->trigger();
  EXPECT_EQ(win->ShownDate(), plat::EncodeDate(2024, 4, 3));
}

// Another program makes a week folder and removes another while the window runs: F5 and the
// next day switch show the weeks as the disk has them, in the box and in the Week menu, and the
// new week leads to its listings. The shown week stays shown.
TEST_F(WeekTest, WeeksAnotherProgramMakesOrRemovesShowAtF5AndAtTheNextDaySwitch) {
  const struct {
    const char* what;
    std::function<void(TMainWin&)> show;
  } cases[] = {
      {"F5", [](TMainWin& win) { Child<QAction>(&win, "mViewRefrash")->trigger(); }},
      {"a day switch", [](TMainWin& win) { Child<QAction>(&win, "tbDay4")->trigger(); }},
  };
  const TDateTime mondays[] = {plat::EncodeDate(2024, 3, 11), plat::EncodeDate(2024, 3, 18),
                               plat::EncodeDate(2024, 3, 25)};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // As the fixture left them (the week shown is made by the window, within the archive limit).
    fs::remove_all(ProgramFolder() / "Data/Default/25.03.2024");
    fs::remove_all(ProgramFolder() / "Data/Default/11.03.2024");
    WriteText("Data/Default/04.03.2024/ch1.vdg", "[06.03.2024]\n10:00=Прошлая среда\n");
    auto win = NewMainWin();
    auto* box = Child<QComboBox>(win.get(), "cbWeek");
    ASSERT_EQ(box->count(), 3);

    WriteText("Data/Default/25.03.2024/ch1.vdg", "[27.03.2024]\n10:00=Через две недели\n[29.03.2024]\n10:00=Пятница\n");
    fs::remove_all(ProgramFolder() / "Data/Default/04.03.2024");
    c.show(*win);
    ASSERT_EQ(box->count(), 3);
    EXPECT_EQ(box->itemText(0), QStringLiteral("11.03.2024 – 17.03.2024"));
    EXPECT_EQ(box->itemText(2), QStringLiteral("25.03.2024 – 31.03.2024"));
    EXPECT_EQ(box->currentIndex(), 0);
    EXPECT_EQ(win->Navigation().WeekDates()[0], mondays[0]);
    const auto items = WeekItems(*win);
    ASSERT_EQ(items.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
      EXPECT_EQ(items[i]->text(), ToQ(WeekRangeStr(4, mondays[i])));
      EXPECT_EQ(items[i]->isChecked(), i == 0);
    }
    items[2]->trigger();
    EXPECT_EQ(box->currentIndex(), 2);
    EXPECT_FALSE(FirstTitle(*win).empty());
  }
}

// The folder of the shown week goes: the week stays shown and in the box (where it was), the
// others follow the disk; choosing another week then leaves it.
TEST_F(WeekTest, TheShownWeeksFolderRemovedByAnotherProgramKeepsTheWeekShown) {
  auto win = NewMainWin();
  auto* box = Child<QComboBox>(win.get(), "cbWeek");
  ASSERT_EQ(box->currentIndex(), 1);
  fs::remove_all(ProgramFolder() / "Data/Default/11.03.2024");
  fs::remove_all(ProgramFolder() / "Data/Default/18.03.2024");
  Child<QAction>(win.get(), "mViewRefrash")->trigger();
  ASSERT_EQ(box->count(), 2);
  EXPECT_EQ(box->itemText(0), QStringLiteral("04.03.2024 – 10.03.2024"));
  EXPECT_EQ(box->itemText(1), QStringLiteral("11.03.2024 – 17.03.2024"));
  EXPECT_EQ(box->currentIndex(), 1);
  EXPECT_EQ(win->ShownDate(), plat::EncodeDate(2024, 3, 13));
  // The menu lists the stored weeks only.
  ASSERT_EQ(WeekItems(*win).size(), 1u);
  WeekItems(*win)[0]->trigger();
  EXPECT_EQ(win->ShownDate(), plat::EncodeDate(2024, 3, 6));
  EXPECT_EQ(FirstTitle(*win), "Прошлая среда");
}
