// Data packages made to do harm: catalogue, layout and listing files that are links to the
// user's own files, and week folders dated far ahead. The program keeps to its own folder
// and loses none of the weeks it keeps.
#include <filesystem>
#include <functional>

#include <gtest/gtest.h>

#include "BandLayout.h"
#include "Canary.h"
#include "Catalogues.h"
#include "Dates.h"
#include "DayList.h"
#include "StoreTestSupport.h"
#include "WeekStore.h"

namespace fs = std::filesystem;

namespace {

class HostilePackageTest : public StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    Ini.DirOfData = "Data\\Pack\\";
    fs::create_directories("Data/Pack/08.01.2001");
  }
};

}  // namespace

// Every writer of a package file replaces a link in the file's place with the file itself.
TEST_F(HostilePackageTest, WritersReplaceLinksToTheUsersFiles) {
  TChannelList channels(2);
  channels[1].name = "Lit";
  channels[1].channel.FFileName = "lit.vdg";
  TDayStore days(channels);

  struct Case {
    const char* file;
    std::function<bool()> write;
    const char* written;  // a text the new file holds
  } const cases[] = {
      {"channel.chl",
       [] {
         std::vector<TChannelRow> rows(1);
         rows[0].name = "Lit";
         rows[0].channel.FFileName = "lit.vdg";
         return WriteChannels(kChannelFile, rows);
       },
       "Lit = lit.vdg"},
      {"categor.ctl",
       [] {
         std::vector<TType> types(1);
         types[0].FTitle = "News";
         types[0].FWords = "NEWS";
         return WriteTypes(kTypeFile, types);
       },
       "News = , NEWS"},
      {"favorit.fvl", [] { return SaveFavorits({"Quiz", "", ""}); }, "Normal = Quiz"},
      {"desktop.cfg", [] { return WriteBands(BuiltInBands()); }, "[ToolBar0]"},
      {"08.01.2001/lit.vdg",
       [&days] {
         days.ReadData(1, plat::EncodeDate(2001, 1, 9));
         days.AddData("10:00", "Quiz", 1, days.FDayList, -1);
         return days.WriteD(1, plat::EncodeDate(2001, 1, 9)) == TWriteResult::Written;
       },
       "10:00=Quiz"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const TCanary canary(dir_ / "home" / c.file);
    const fs::path file = fs::path("Data/Pack") / c.file;
    canary.LinkFrom(file);
    EXPECT_TRUE(c.write());
    EXPECT_TRUE(canary.Unchanged());
    EXPECT_TRUE(IsRegularFile(file));
    EXPECT_NE(Get(file.string()).find(c.written), std::string::npos) << Get(file.string());
  }
}

// Week folders dated far ahead are no archive: they neither count against ArchiveWeeks nor
// push out the weeks that do, and the current and the next week are never purged.
TEST_F(HostilePackageTest, WeeksAheadNeverPushOutTheCurrentWeeks) {
  plat::ManualClock clock;
  plat::SetClock(&clock);
  clock.Set(plat::EncodeDate(2001, 1, 16) + plat::EncodeTime(12, 0));  // Tuesday of the week of 15.01.2001

  struct Case {
    const char* what;
    std::vector<const char*> folders;
    int archiveWeeks;
    std::vector<std::string> kept;  // the week list after ReadWeek
  } const cases[] = {
      {"two weeks of 2099", {"01.01.2001", "08.01.2001", "15.01.2001", "05.01.2099", "12.01.2099"}, 2,
       {"08.01.2001", "15.01.2001", "05.01.2099", "12.01.2099"}},
      {"the week after next is ahead", {"08.01.2001", "15.01.2001", "29.01.2001"}, 1, {"15.01.2001", "29.01.2001"}},
      {"the next week counts", {"01.01.2001", "08.01.2001", "15.01.2001", "22.01.2001"}, 2,
       {"15.01.2001", "22.01.2001"}},
      {"current and next week outlast a limit of one", {"08.01.2001", "15.01.2001", "22.01.2001"}, 1,
       {"15.01.2001", "22.01.2001"}},
      {"only weeks ahead", {"05.01.2099", "12.01.2099", "19.01.2099"}, 1,
       {"15.01.2001", "05.01.2099", "12.01.2099", "19.01.2099"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all("Data/Pack");
    for (const char* folder : c.folders) Put(std::string("Data/Pack/") + folder + "/ch.vdg", "[x]\r\n10:00=X\r\n");
    Ini.ArchiveWeeks = c.archiveWeeks;
    TWeekStore store;
    store.ReadWeek();
    std::vector<std::string> weeks;
    for (const TWeekEntry& w : store.Weeks()) weeks.push_back(FormatDateKind(1, w.Monday()));
    EXPECT_EQ(weeks, c.kept);
    for (const std::string& week : c.kept) EXPECT_TRUE(Exists("Data/Pack/" + week)) << week;
    // A week that left the list left the disk with it; a week that stayed kept its files.
    for (const char* folder : c.folders) {
      const bool kept = std::find(c.kept.begin(), c.kept.end(), folder) != c.kept.end();
      EXPECT_EQ(Exists(std::string("Data/Pack/") + folder + "/ch.vdg"), kept) << folder;
    }
  }
}

// On a Monday before the day begins the programme date is still Sunday: that week is shown
// and kept, and so are today's week and the next one.
TEST_F(HostilePackageTest, EarlyMondayKeepsSundaysWeekTodaysAndTheNext) {
  plat::ManualClock clock;
  plat::SetClock(&clock);
  Ini.NewDay = 360;
  clock.Set(plat::EncodeDate(2001, 1, 15) + plat::EncodeTime(3, 0));
  for (const char* folder : {"01.01.2001", "08.01.2001", "15.01.2001", "22.01.2001", "05.01.2099"})
    Put(std::string("Data/Pack/") + folder + "/ch.vdg", "[x]\r\n10:00=X\r\n");
  Ini.ArchiveWeeks = 1;
  TWeekStore store;
  const TWeekView view = store.ReadWeek();
  std::vector<std::string> weeks;
  for (const TWeekEntry& w : store.Weeks()) weeks.push_back(FormatDateKind(1, w.Monday()));
  EXPECT_EQ(weeks, (std::vector<std::string>{"08.01.2001", "15.01.2001", "22.01.2001", "05.01.2099"}));
  EXPECT_EQ(FormatDateKind(1, view.weekDates[0]), "08.01.2001");
}
