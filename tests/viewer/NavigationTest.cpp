// Days, the date panel, the minute tick and the refresh in the real main window, on a set
// clock: no test waits for a timer, each calls the timer's handler itself.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QMenu>
#include <QMouseEvent>
#include <QTextDocument>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>
#include <filesystem>

#include "Dates.h"
#include "MainWin.h"
#include "frame/CoolBar.h"
#include "qvCtrls.h"
#include "ViewerFixture.h"

namespace fs = std::filesystem;

namespace {

// Adds one tool to the viewer fixture: RemoveListings deletes the folder of the week that starts
// on Monday, 11 March 2024. After that, unchanged titles prove the list was kept, and an empty
// list proves the files were looked for again.
class NavigationTest : public ViewerTest {
 protected:
  // Takes the week's listing files away: whatever the list shows afterwards was not read
  // again.
  void RemoveListings() const { fs::remove_all(ProgramFolder() / "Data/Default/11.03.2024"); }
};

TEST_F(NavigationTest, DayButtonsAndDayMenuCarryTheShownWeeksDates) {
  auto win = NewMainWin();
  const char* const buttons[7] = {"11.03", "12.03", "13.03", "14.03", "15.03", "16.03", "17.03"};
  const char* const items[7] = {"11 марта 2024", "12 марта 2024", "13 марта 2024", "14 марта 2024",
                                "15 марта 2024", "16 марта 2024", "17 марта 2024"};
  auto* bar = Child<QToolBar>(win.get(), "tbDayOfWeek");
  // The day index ties everything together: it ends both action names, is stored in each action's
  // data, and counts from Monday, so index 2 is 11 + 2 = 13 March, the day shown at the start.
  for (int day = 0; day < 7; ++day) {
    const QByteArray button = "tbDay" + QByteArray::number(day);
    const QByteArray item = "mDay" + QByteArray::number(day);
    QAction* b = Child<QAction>(win.get(), button.constData());
    QAction* m = Child<QAction>(win.get(), item.constData());
    EXPECT_EQ(b->data().toInt(), day);
    EXPECT_EQ(m->data().toInt(), day);
    EXPECT_EQ(b->text(), QString::fromUtf8(buttons[day]));
    EXPECT_EQ(m->text(), QString::fromUtf8(items[day]));
    // The hint repeats the menu's full date, so the date can still be read once the button text is
    // hidden below.
    EXPECT_EQ(b->toolTip(), m->text());
    EXPECT_FALSE(b->icon().isNull());
    EXPECT_EQ(b->isChecked(), day == 2);
    EXPECT_EQ(m->isChecked(), day == 2);
    EXPECT_GE(bar->widgetForAction(b)->width(), TMainWin::kDayButtonWidth);
  }

  // Pictures only: the hints still give the dates.
  auto* inDays = Child<QAction>(win.get(), "mViewDateInDays");
  EXPECT_TRUE(inDays->isChecked());
  // Each trigger flips both the check mark and Ini.DateInDays. The second trigger further down
  // proves the way back and leaves the setting as it was found.
  inDays->trigger();
  EXPECT_FALSE(Ini.DateInDays);
  EXPECT_FALSE(inDays->isChecked());
  EXPECT_EQ(bar->toolButtonStyle(), Qt::ToolButtonIconOnly);
  EXPECT_EQ(Child<QAction>(win.get(), "tbDay0")->toolTip(), QStringLiteral("11 марта 2024"));
  inDays->trigger();
  EXPECT_TRUE(Ini.DateInDays);
  EXPECT_EQ(bar->toolButtonStyle(), Qt::ToolButtonTextBesideIcon);
}

TEST_F(NavigationTest, ChoosingWhatIsShownAlreadyReadsNothing) {
  auto win = NewMainWin();
  // The titles must be taken before the files go, as they are the reference for every step that
  // should read nothing.
  const auto before = Titles(*win);
  RemoveListings();
  Child<QAction>(win.get(), "tbDay2")->trigger();
  EXPECT_TRUE(Child<QAction>(win.get(), "tbDay2")->isChecked());
  Child<QAction>(win.get(), "mDay2")->trigger();
  auto* weeks = Child<QComboBox>(win.get(), "cbWeek");
  // The signal is emitted by hand because choosing the current entry again changes no index, so
  // setCurrentIndex would not reach the handler.
  weeks->activated(weeks->currentIndex());
  Child<QAction>(win.get(), "mDayToday")->trigger();
  EXPECT_EQ(Titles(*win), before);
  // Another day is read.
  Child<QAction>(win.get(), "mDay3")->trigger();
  EXPECT_TRUE(Child<QAction>(win.get(), "tbDay3")->isChecked());
  // The counter-check: day 3 has to be read and its files are gone, so the list is empty. Without
  // this, the equal titles above could also mean that the removal had no effect.
  EXPECT_TRUE(win->Rows().empty());
}

TEST_F(NavigationTest, DatePanelShowsTheProgrammeDateAndLeadsToIt) {
  auto win = NewMainWin();
  auto* panel = Child<TQVPanel>(win.get(), "stDate");
  EXPECT_EQ(panel->text(), QStringLiteral(" 13 марта 2024 (Среда) "));
  EXPECT_EQ(ShownTip(panel->toolTip()), QStringLiteral("Текущая дата"));

  // Too narrow for the weekday: the date alone.
  auto* bar = Child<TCoolBar>(win.get(), "cbMain");
  // Widening the channel box's band takes room from the date panel. The text follows only after
  // the layout events have run, hence processEvents before each check.
  bar->SetBandWidth(bar->BandOfControl(QStringLiteral("cbChannel")), 3000);
  QCoreApplication::processEvents();
  EXPECT_EQ(panel->text(), QStringLiteral(" 13 марта 2024 "));
  bar->SetBandWidth(bar->BandOfControl(QStringLiteral("cbChannel")), 221);
  QCoreApplication::processEvents();
  EXPECT_EQ(panel->text(), QStringLiteral(" 13 марта 2024 (Среда) "));

  // A click is "Сегодня".
  Child<QAction>(win.get(), "tbDay5")->trigger();
  EXPECT_EQ(win->ShownDay(), 5);
  // Day 5 is Saturday, 16 March; the click must lead back to index 2, the 13th, with its full list
  // of 13 rows.
  SendClick(*panel);
  EXPECT_EQ(win->ShownDay(), 2);
  EXPECT_TRUE(Child<QAction>(win.get(), "mDay2")->isChecked());
  EXPECT_EQ(win->Rows().size(), 13u);
}

TEST_F(NavigationTest, TheMinuteTickMovesOnlyTheDatePanelAtTheDayStart) {
  auto win = NewMainWin();
  // A selected row makes an unwanted refill easier to notice: the titles could come back the same
  // while the selection is lost.
  win->SelectRow(3);
  const auto rows = Titles(*win);
  auto* panel = Child<TQVPanel>(win.get(), "stDate");

  // Thursday before the day starts at 06:00 is still Wednesday's programme day.
  clock_.Set(plat::EncodeDate(2024, 3, 14) + plat::EncodeTime(5, 59));
  win->tNewDayTimer();
  EXPECT_EQ(win->ProgrammeDate(), plat::EncodeDate(2024, 3, 13));
  EXPECT_EQ(panel->text(), QStringLiteral(" 13 марта 2024 (Среда) "));

  // The boundary itself belongs to the new day: 05:59 still gives the 13th, 06:00 gives the 14th.
  clock_.Set(plat::EncodeDate(2024, 3, 14) + plat::EncodeTime(6, 0));
  win->tNewDayTimer();
  EXPECT_EQ(win->ProgrammeDate(), plat::EncodeDate(2024, 3, 14));
  EXPECT_EQ(panel->text(), QStringLiteral(" 14 марта 2024 (Четверг) "));
  // The list and the shown day stay where the user put them.
  EXPECT_EQ(win->ShownDay(), 2);
  EXPECT_EQ(Titles(*win), rows);
  EXPECT_EQ(win->SelectedRow(), 3);
  // "Today" follows the programme date moved by the tick, so it now leads to index 3 (11 + 3 = 14
  // March).
  Child<QAction>(win.get(), "mDayToday")->trigger();
  EXPECT_EQ(win->ShownDay(), 3);
  EXPECT_TRUE(Child<QAction>(win.get(), "tbDay3")->isChecked());

  // A memorable day's two texts make a two-line hint.
  clock_.Set(plat::EncodeDate(2024, 4, 12) + plat::EncodeTime(9, 0));
  win->tNewDayTimer();
  EXPECT_EQ(ShownTip(panel->toolTip()),
            QStringLiteral("Всемирный День Авиации и Космонавтики\nДень Войск Противовоздушной Обороны"));
}

TEST_F(NavigationTest, RefreshFiltersTheShownDayAgainstTheClock) {
  auto win = NewMainWin();
  auto* refresh = Child<QTimer>(win.get(), "tRefresh");
  EXPECT_EQ(refresh->interval(), 5 * 60000);
  EXPECT_FALSE(refresh->isActive());
  // The same action switches the time filter on here and off at the end, and the timer runs only
  // in between.
  Child<QAction>(win.get(), "FNowButton")->trigger();
  EXPECT_TRUE(refresh->isActive());
  EXPECT_EQ(Titles(*win), (std::vector<std::string>{"<b>x</b>", "Футбол. Лига"}));

  clock_.Set(plat::EncodeDate(2024, 3, 13) + plat::EncodeTime(13, 40));
  // At 13:40 "<b>x</b>", which began at 12:00, is still listed while the other entry has changed;
  // by 15:10 it has given way to "Хоккей", which starts at 15:00.
  win->tRefreshTimer();
  EXPECT_EQ(Titles(*win), (std::vector<std::string>{"<b>x</b>", "Фильм дня"}));
  clock_.Set(plat::EncodeDate(2024, 3, 13) + plat::EncodeTime(15, 10));
  Child<QAction>(win.get(), "mViewRefrash")->trigger();
  EXPECT_EQ(Titles(*win), (std::vector<std::string>{"Реклама", "Хоккей"}));

  // Without a time filter the timer rests.
  Child<QAction>(win.get(), "FNowButton")->trigger();
  EXPECT_FALSE(refresh->isActive());
}

}  // namespace
