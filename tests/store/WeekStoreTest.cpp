/*
 * Runs the week store against real folders in a temporary program folder, with a clock the test
 * sets by hand. A test makes week folders, sets the date and the settings, then asks for a view
 * through ReadWeek or WeekNow. It compares three things that have to agree: the store's own week
 * list, the box entries of the view and the folders left on disk. January 2001 suits the dates,
 * since the 1st, 8th, 15th, 22nd and 29th are Mondays.
 */
#include "WeekStore.h"

#include <filesystem>

#include <gtest/gtest.h>

#include "Dates.h"
#include "StoreTestSupport.h"

namespace fs = std::filesystem;

namespace {

class WeekStoreTest : public StoreTest {
 protected:
  // The base class is set up first; the clock is installed after it, so that every later reading
  // of the time in a test comes from clock_.
  void SetUp() override {
    StoreTest::SetUp();
    plat::SetClock(&clock_);
  }
  // A nested name such as "01.01.2001/sub" makes the week folder on the way.
  void Folder(std::string_view name) { fs::create_directories(dir_ / ("work/Data/Default/" + std::string(name))); }
  // The check follows links, so a link counts as existing only while its target does.
  bool FolderExists(std::string_view name) const { return fs::exists(dir_ / ("work/Data/Default/" + std::string(name))); }
  void Now(int y, int m, int d, int h, int min) { clock_.Set(plat::EncodeDate(y, m, d) + plat::EncodeTime(h, min)); }

  static TDateTime D(int y, int m, int d) { return plat::EncodeDate(y, m, d); }
  static std::vector<std::string> Mondays(const TWeekStore& store) {
    std::vector<std::string> out;
    for (const TWeekEntry& w : store.Weeks()) out.push_back(FormatDateKind(1, w.Monday()));
    return out;
  }
  // The box as text: a star after the date marks an entry that the store's week list does not
  // hold.
  static std::vector<std::string> Box(const TWeekView& view) {
    std::vector<std::string> out;
    for (const TWeekBoxEntry& e : view.box) out.push_back(FormatDateKind(1, e.monday) + (e.listed ? "" : "*"));
    return out;
  }

  plat::ManualClock clock_;
  TWeekStore store_;
};

}  // namespace

TEST(WeekFolderName, OnlyExactDatesAreWeeks) {
  TDateTime date = 0;
  EXPECT_TRUE(ReadWeekFolderName("08.01.2001", date));
  EXPECT_EQ(date, plat::EncodeDate(2001, 1, 8));
  EXPECT_TRUE(ReadWeekFolderName("29.02.2004", date));
  // Day and month need two digits, the year four, with dots between and nothing before or after;
  // the date must also exist, so 29.02 passes for 2004 and fails for 2001.
  for (const char* name : {"_08.01.2001", "backup", "8.01.2001", "08.1.2001", "08.01.01", "08-01-2001", "08.01.2001x",
                           "32.01.2001", "08.13.2001", "29.02.2001", "00.01.2001", "", "0a.01.2001", "+8.01.2001"})
    EXPECT_FALSE(ReadWeekFolderName(name, date)) << name;
}

TEST_F(WeekStoreTest, ProgrammeDateBeginsAtNewDay) {
  struct Case {
    int hour, minute, newDay;
    int day;  // of January 2001; the 15th is a Monday
  };
  // NewDay counts minutes from midnight. With 360 the day begins at 6:00: 5:59 is minute 359 and
  // still belongs to the 14th, 6:00 is minute 360 and belongs to the 15th. With 0 no time is
  // early.
  const Case cases[] = {{3, 0, 360, 14}, {5, 59, 360, 14}, {6, 0, 360, 15}, {23, 59, 360, 15}, {0, 0, 0, 15}, {0, 30, 60, 14}};
  for (const Case& c : cases) {
    Ini.NewDay = c.newDay;
    Now(2001, 1, 15, c.hour, c.minute);
    EXPECT_EQ(ValidDate(), D(2001, 1, c.day)) << c.hour << ":" << c.minute << " NewDay " << c.newDay;
  }
}

TEST_F(WeekStoreTest, ReadWeekPurgesTheOldestWeeksAndIgnoresWhatIsNoWeek) {
  Folder("15.01.2001");
  // The week to be purged holds a file, a subfolder with a file and a link, so removing it has to
  // work through a whole tree.
  Folder("01.01.2001/sub");
  Put("Data/Default/01.01.2001/ch.vdg", "[01.01.2001]\r\n10:00=X\r\n");
  Put("Data/Default/01.01.2001/sub/f.txt", "x");
  Folder("08.01.2001");
  Folder("_08.01.2001");
  Folder("backup");
  Folder(".05.02.2001");
  Put("Data/Default/22.01.2001", "a file, not a folder");
  // Links are no weeks, and purging never reaches through one.
  Put("outside/keep.txt", "keep");
  // The name is a valid Monday, so only its being a link keeps it out of the list.
  fs::create_directory_symlink(dir_ / "work/outside", dir_ / "work/Data/Default/29.01.2001");
  fs::create_directory_symlink(dir_ / "work/outside", dir_ / "work/Data/Default/01.01.2001/link");

  // Three real weeks remain as candidates, the 1st, 8th and 15th; keeping two drops the 1st.
  Ini.ArchiveWeeks = 2;
  Now(2001, 1, 16, 12, 0);
  const TWeekView view = store_.ReadWeek();

  EXPECT_EQ(Mondays(store_), (std::vector<std::string>{"08.01.2001", "15.01.2001"}));
  EXPECT_FALSE(FolderExists("01.01.2001"));
  EXPECT_TRUE(FolderExists("08.01.2001"));
  EXPECT_TRUE(FolderExists("_08.01.2001"));
  EXPECT_TRUE(FolderExists("backup"));
  EXPECT_TRUE(FolderExists("29.01.2001"));
  EXPECT_EQ(dir_.Read("work/outside/keep.txt"), "keep");

  EXPECT_EQ(Box(view), (std::vector<std::string>{"08.01.2001", "15.01.2001"}));
  // The 16th is a Tuesday in the week of the 15th, which is the second box entry.
  EXPECT_EQ(view.selected, 1);
  EXPECT_FALSE(view.added);
  EXPECT_EQ(view.weekDates[0], D(2001, 1, 15));
  EXPECT_EQ(view.weekDates[6], D(2001, 1, 21));
  EXPECT_EQ(view.box[0].text, WeekRangeStr(1, D(2001, 1, 8)));
}

TEST_F(WeekStoreTest, EarlyMondayShowsTheStoredWeekOfSunday) {
  Folder("08.01.2001");
  Now(2001, 1, 15, 3, 0);  // a Monday before NewDay: the programme date is Sunday the 14th
  const TWeekView view = store_.ReadWeek();
  EXPECT_EQ(Box(view), (std::vector<std::string>{"08.01.2001"}));
  EXPECT_EQ(view.selected, 0);
  EXPECT_FALSE(view.added);
  EXPECT_FALSE(FolderExists("15.01.2001"));
}

TEST_F(WeekStoreTest, EarlyMondayWithoutSundaysWeekMakesTodaysWeekInItsSortedPlace) {
  // Neither the week of Sunday the 14th nor that of Monday the 15th exists, and the one stored
  // week is later than both.
  Folder("22.01.2001");
  Now(2001, 1, 15, 3, 0);
  const TWeekView view = store_.ReadWeek();
  EXPECT_TRUE(FolderExists("15.01.2001"));
  EXPECT_TRUE(view.added);
  // The box follows the sorted list, so the box entry and the list agree on every week.
  EXPECT_EQ(Mondays(store_), (std::vector<std::string>{"15.01.2001", "22.01.2001"}));
  EXPECT_EQ(Box(view), (std::vector<std::string>{"15.01.2001", "22.01.2001"}));
  EXPECT_EQ(view.selected, 0);
  EXPECT_EQ(view.weekDates[0], D(2001, 1, 15));
  // Any day finds its week, not the Monday alone: the 17th lies between the 15th and the 21st.
  EXPECT_EQ(store_.IndexOfWeek(D(2001, 1, 17)), 0);
  ASSERT_NE(store_.FindWeek(D(2001, 1, 21)), nullptr);
  EXPECT_EQ(store_.FindWeek(D(2001, 1, 21))->dates[3], D(2001, 1, 18));

  // Asking again finds the week now listed, and adds nothing.
  const TWeekView again = store_.WeekNow(true, D(2001, 1, 16), D(2001, 1, 16));
  EXPECT_FALSE(again.added);
  EXPECT_EQ(Box(again), Box(view));
}

TEST_F(WeekStoreTest, AFallbackWeekThatCannotBeListedIsShownMarkedAndNeverLookedUp) {
  // Its folder exists, but the week list does not hold it: it is shown all the same.
  Folder("15.01.2001");
  Folder("22.01.2001");
  Folder("01.01.2001");
  // ReadWeek has not run yet, so the list is empty although three folders exist.
  TWeekView view = store_.WeekNow(false, D(2001, 1, 2), D(2001, 1, 2));
  EXPECT_FALSE(view.added);
  EXPECT_EQ(Box(view), (std::vector<std::string>{"01.01.2001*"}));
  EXPECT_EQ(view.selected, 0);
  EXPECT_EQ(view.weekDates[0], D(2001, 1, 1));
  EXPECT_EQ(store_.FindWeek(D(2001, 1, 1)), nullptr);
  EXPECT_EQ(store_.IndexOfWeek(D(2001, 1, 1)), -1);

  // Among listed weeks it takes its place by date.
  Ini.ArchiveWeeks = 5;
  // Five weeks may stay and three exist, so this reading purges nothing.
  Now(2001, 1, 16, 12, 0);
  store_.ReadWeek();
  Folder("08.01.2001");  // made after the list was read
  // The 30th has no week, so the second date decides: the 10th belongs to Monday the 8th, which
  // sorts between the 1st and the 15th.
  view = store_.WeekNow(false, D(2001, 1, 30), D(2001, 1, 10));
  EXPECT_FALSE(view.added);
  EXPECT_EQ(Box(view), (std::vector<std::string>{"01.01.2001", "08.01.2001*", "15.01.2001", "22.01.2001"}));
  EXPECT_EQ(view.selected, 1);

  // A fallback week that is listed is selected, not shown twice.
  view = store_.WeekNow(false, D(2001, 1, 30), D(2001, 1, 17));
  EXPECT_EQ(Box(view), (std::vector<std::string>{"01.01.2001", "15.01.2001", "22.01.2001"}));
  EXPECT_EQ(view.selected, 1);
}

TEST_F(WeekStoreTest, NoDataPackageMeansNoWeeksAndNothingCreated) {
  // The view still has its seven dates without a package, but its week is marked as unlisted and
  // no folder is made for it.
  Ini.DirOfData = "Data\\Missing\\";
  Now(2001, 1, 16, 12, 0);
  const TWeekView view = store_.ReadWeek();
  EXPECT_TRUE(store_.Weeks().empty());
  EXPECT_FALSE(view.added);
  EXPECT_EQ(Box(view), (std::vector<std::string>{"15.01.2001*"}));
  EXPECT_EQ(view.weekDates[1], D(2001, 1, 16));
  EXPECT_FALSE(fs::exists(dir_ / "work/Data/Missing"));
}

TEST_F(WeekStoreTest, WeekFolderIsNamedByTheMonday) {
  EXPECT_EQ(WeekFolder(D(2001, 1, 10)), "Data\\Default\\08.01.2001\\");
  // Sunday the 14th closes the week of the 8th; the next day opens a new folder.
  EXPECT_EQ(WeekFolder(D(2001, 1, 14)), "Data\\Default\\08.01.2001\\");
  EXPECT_EQ(WeekFolder(D(2001, 1, 15)), "Data\\Default\\15.01.2001\\");
}
