/*
 * Runs the commit of a received week against real files: each test lays out stored week folders
 * and a temporary folder, calls CheckDataCRC or ReceivedWeekOK, and then compares what lies on
 * disk byte for byte. The fixture's request carries the state between these steps, and a test
 * changes only the fields its case turns on. CheckDataCRC is asked before ReceivedWeekOK where
 * both are used, because a commit or a discard takes the temporary folder away. A hook on renames
 * stands in for a disk that refuses a file.
 */
#include "CommitWeek.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Canary.h"
#include "Folders.h"
#include "TempDir.h"
#include "Text1251.h"
#include "TextFile.h"

namespace fs = std::filesystem;

namespace {

// Dates count in days, so adding d to the Monday gives the seven dates in order. The day passed
// must itself be a Monday (8, 15 and 22 January 2001 are), as nothing here moves it to one.
TWeekDays WeekOf(int year, int month, int mondayDay) {
  TWeekDays w{};
  const TDateTime monday = plat::EncodeDate(year, month, mondayDay);
  for (int d = 0; d < 7; ++d) w[static_cast<std::size_t>(d)] = monday + d;
  return w;
}

// The path needs a folder part, which is made when missing. Binary mode keeps each \r\n as given,
// since checksums and comparisons go by exact bytes. The unnamed stream closes at the end of its
// statement, so the next line can already read the file.
void WriteFile(const std::string& path, const std::string& bytes) {
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

// An unreadable file comes back as "<missing>", so a failed comparison shows that the file was
// absent instead of stopping the test.
std::string ReadFile(const std::string& path) {
  const auto text = plat::ReadWholeFile(std::string_view(path));
  return text ? *text : std::string("<missing>");
}

// A data package with two stored weeks (8 and 15 January 2001, each with dir.crc) and a
// received week in its temporary folder.
class CommitWeekTest : public IsolatedTest {
 protected:
  // Each WriteDirCRC comes after the files of its week, because the checksums are made from what
  // the folder holds at that moment.
  void SetUp() override {
    IsolatedTest::SetUp();
    WriteFile("data/08.01.2001/a.vdg", "[08.01.2001]\r\n19:00=Старое А\r\n");
    WriteDirCRC("data/08.01.2001", true);
    WriteFile("data/15.01.2001/a.vdg", "[15.01.2001]\r\n19:00=Текущее А\r\n");
    WriteFile("data/15.01.2001/b.vdg", "[15.01.2001]\r\n19:00=Текущее Б\r\n");
    WriteDirCRC("data/15.01.2001", true);
    request.Done = 1;
    // The request takes program paths with backslashes and a closing one, while the tests reach
    // the same folders with forward slashes.
    request.TempDir = "data\\_15.01.2001\\";
    request.DirOfData = "data\\";
    request.Monday = plat::EncodeDate(2001, 1, 15);
    request.Weeks = {WeekOf(2001, 1, 8), WeekOf(2001, 1, 15)};
    request.Today = plat::EncodeDate(2001, 1, 17) + 0.5;  // Wednesday noon of the later week
  }
  // The hook is set through a free function and does not go with the fixture. Clearing it here
  // also covers a test that ended early on a failed assertion, so later tests can rename again.
  void TearDown() override {
    plat::SetBeforeRenameHook(nullptr);
    IsolatedTest::TearDown();
  }

  // Writes to the folder of 15 January only; tests for another week write their files themselves
  // and point TempDir at them.
  void Receive(const std::string& name, const std::string& bytes) { WriteFile("data/_15.01.2001/" + name, bytes); }

  TOKRequest request;
};

TEST_F(CommitWeekTest, RecognisesAStoredWeekAndWhetherItIsTheCurrentOne) {
  // Starts as true so that the false expected below proves the call sets it even when no week
  // matches. At that point the temporary folder does not exist yet.
  bool isCurrent = true;
  EXPECT_FALSE(CheckDataCRC("data/_15.01.2001", "data\\", request.Weeks, request.Today, isCurrent));
  EXPECT_FALSE(isCurrent);

  Receive("a.vdg", ReadFile("data/15.01.2001/a.vdg"));
  EXPECT_TRUE(CheckDataCRC("data/_15.01.2001", "data\\", request.Weeks, request.Today, isCurrent));
  EXPECT_TRUE(isCurrent);

  // Overwrites the file received above, so the folder now matches the week of 8 January, which
  // does not contain Today.
  Receive("a.vdg", ReadFile("data/08.01.2001/a.vdg"));
  EXPECT_TRUE(CheckDataCRC("data/_15.01.2001", "data\\", request.Weeks, request.Today, isCurrent));
  EXPECT_FALSE(isCurrent);

  // The same files are still stored on disk, but only the weeks passed in are searched.
  EXPECT_FALSE(CheckDataCRC("data/_15.01.2001", "data\\", {}, request.Today, isCurrent));
}

// A received week counts as loaded before only when every file of it is named in a stored
// week's dir.crc and equal there in its whole content; a dir.crc written by an older version
// (checksums of the first 2048 bytes only) still reads, and never vouches for what its
// checksums do not cover.
TEST_F(CommitWeekTest, AlreadyLoadedMeansEveryReceivedFileNamedAndEqualInFull) {
  // A listing of the whole week, far longer than 2048 bytes: Sunday lies beyond them.
  auto week = [](const std::string& channel, const std::string& sunday) {
    std::string text;
    for (int d = 15; d <= 21; ++d) {
      text += "[" + std::to_string(d) + ".01.2001]\r\n";
      // Hours 6 to 23 give 18 lines a day, 126 in the file. `sunday` replaces only the very last
      // one, so two weeks that differ in it agree in every byte before.
      for (int h = 6; h < 24; ++h)
        text += std::to_string(h) + ":00=" + (d == 21 && h == 23 ? sunday : "Передача " + channel + std::to_string(h)) + "\r\n";
    }
    return text;
  };
  const std::string longA = week("А", "Последняя"), longB = week("Б", "Последняя");
  const std::string shortA = "[15.01.2001]\r\n19:00=Текущее А\r\n", shortB = "[15.01.2001]\r\n19:00=Текущее Б\r\n";
  // Guards the cases below: with more than 3048 bytes, cutting the file at 3000 really shortens it
  // and still leaves its first 2048 bytes as they were.
  ASSERT_GT(longA.size(), kFileCRCBytes + 1000);
  // The first match is Monday's 6:00 programme, right after the first heading, so the change lies
  // well within the bytes an old checksum covers.
  std::string earlyChange = longA;
  earlyChange.replace(earlyChange.find("Передача"), std::string("Передача").size(), "Повтор");
  using Files = std::vector<std::pair<std::string, std::string>>;
  struct Case {
    const char* what;
    Files stored;
    bool oldForm;  // dir.crc as older versions wrote it
    Files received;
    bool loaded;
  };
  // A received week may be a part of the stored one, but one unknown channel makes it new. With an
  // old dir.crc the same long week counts as new too, since its end cannot be vouched for, while a
  // short file is covered whole and is recognised.
  const Case cases[] = {
      {"the same week", {{"a.vdg", longA}, {"b.vdg", longB}}, false, {{"a.vdg", longA}, {"b.vdg", longB}}, true},
      {"one channel of it, the same", {{"a.vdg", longA}, {"b.vdg", longB}}, false, {{"a.vdg", longA}}, true},
      {"a change after the first 2 KB", {{"a.vdg", longA}, {"b.vdg", longB}}, false,
       {{"a.vdg", week("А", "Другая")}, {"b.vdg", longB}}, false},
      {"a change within the first 2 KB", {{"a.vdg", longA}}, false, {{"a.vdg", earlyChange}},
       false},
      {"a file cut short", {{"a.vdg", longA}}, false, {{"a.vdg", longA.substr(0, 3000)}}, false},
      {"a new channel beside the same week", {{"a.vdg", longA}, {"b.vdg", longB}}, false,
       {{"a.vdg", longA}, {"b.vdg", longB}, {"c.vdg", shortA}}, false},
      {"old dir.crc, the same long week", {{"a.vdg", longA}, {"b.vdg", longB}}, true,
       {{"a.vdg", longA}, {"b.vdg", longB}}, false},
      {"old dir.crc, a change after the first 2 KB", {{"a.vdg", longA}, {"b.vdg", longB}}, true,
       {{"a.vdg", week("А", "Другая")}, {"b.vdg", longB}}, false},
      {"old dir.crc, the same short week", {{"a.vdg", shortA}, {"b.vdg", shortB}}, true,
       {{"a.vdg", shortA}, {"b.vdg", shortB}}, true},
      {"old dir.crc, a short file changed", {{"a.vdg", shortA}, {"b.vdg", shortB}}, true,
       {{"a.vdg", shortA}, {"b.vdg", shortA}}, false},
      {"old dir.crc, a new channel", {{"a.vdg", shortA}}, true, {{"a.vdg", shortA}, {"c.vdg", shortB}}, false},
  };
  // Leaves out the week of 8 January, so that a match can come only from the folder each case
  // builds.
  request.Weeks = {WeekOf(2001, 1, 15)};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A commit keeps channels that were not received, so files of the case before would otherwise
    // stay in the week.
    fs::remove_all("data/15.01.2001");
    fs::remove_all("data/_15.01.2001");
    std::string oldCrc = "[FILES]\r\n";
    for (const auto& [name, bytes] : c.stored) {
      WriteFile("data/15.01.2001/" + name, bytes);
      oldCrc += name + "=" + CRCText(FileCRC("data/15.01.2001/" + name)) + "\r\n";
    }
    if (c.oldForm)
      WriteFile("data/15.01.2001/dir.crc", oldCrc);
    else
      WriteDirCRC("data/15.01.2001", true);
    for (const auto& [name, bytes] : c.received) Receive(name, bytes);

    bool isCurrent = false;
    EXPECT_EQ(CheckDataCRC("data/_15.01.2001", "data\\", request.Weeks, request.Today, isCurrent), c.loaded);

    // The scheduled load's default settles a week loaded before by discarding it: anything
    // else is stored.
    request.Tag = kOKDiscard;
    // No question function is needed, as this tag decides without asking.
    const TOKOutcome out = ReceivedWeekOK(request, nullptr);
    EXPECT_EQ(out.Result, c.loaded ? TOKResult::Cancel : TOKResult::Ok);
    if (!c.loaded) {
      for (const auto& [name, bytes] : c.received) EXPECT_EQ(ReadFile("data/15.01.2001/" + name), bytes) << name;
    }
  }
}

// The flag chooses the wording: true speaks of the current week, false of one of the weeks.
TEST_F(CommitWeekTest, QuestionNamesTheWeekFound) {
  EXPECT_EQ(U8(AlreadyLoadedQuestion(true)),
            "Полученные данные уже были загружены для текущей недели. Сохранить?");
  EXPECT_EQ(U8(AlreadyLoadedQuestion(false)),
            "Полученные данные уже были загружены для одной из недель. Сохранить?");
}

TEST_F(CommitWeekTest, NewDataAreCommittedWithoutAQuestion) {
  Receive("a.vdg", "[15.01.2001]\r\n19:00=Новое А\r\n");
  int asked = 0;
  // Counts the call and answers no, so a question asked by mistake would show.
  const TOKOutcome out = ReceivedWeekOK(request, [&](bool) { return ++asked, false; });
  EXPECT_EQ(out.Result, TOKResult::Ok);
  EXPECT_EQ(asked, 0);
  // Channel A replaced, channel B kept, and both in the new checksum file.
  EXPECT_EQ(ReadFile("data/15.01.2001/a.vdg"), "[15.01.2001]\r\n19:00=Новое А\r\n");
  EXPECT_EQ(ReadFile("data/15.01.2001/b.vdg"), "[15.01.2001]\r\n19:00=Текущее Б\r\n");
  EXPECT_FALSE(fs::exists("data/_15.01.2001"));
  const std::string crc = ReadFile("data/15.01.2001/dir.crc");
  // The checksum is taken from the file as it is now, so an entry left from the replaced channel A
  // would not match.
  EXPECT_NE(crc.find("a.vdg=" + CRCText(FileCRC("data/15.01.2001/a.vdg"))), std::string::npos);
  EXPECT_NE(crc.find("b.vdg="), std::string::npos);
  // The same data again are now recognised.
  Receive("a.vdg", "[15.01.2001]\r\n19:00=Новое А\r\n");
  bool isCurrent = false;
  EXPECT_TRUE(CheckDataCRC("data/_15.01.2001", "data\\", request.Weeks, request.Today, isCurrent));
}

TEST_F(CommitWeekTest, AWeekNeverStoredBeforeIsCommittedIntoANewFolder) {
  request.Weeks.clear();
  request.Monday = plat::EncodeDate(2001, 1, 22);
  request.TempDir = "data\\_22.01.2001\\";
  WriteFile("data/_22.01.2001/a.vdg", "[22.01.2001]\r\n19:00=А\r\n");
  EXPECT_EQ(ReceivedWeekOK(request, nullptr).Result, TOKResult::Ok);
  EXPECT_TRUE(fs::exists("data/22.01.2001/a.vdg"));
  EXPECT_TRUE(fs::exists("data/22.01.2001/dir.crc"));
}

// A week folder that is a link to a folder of the user's is no week of the package: the
// received week is stored in a folder of its own in the link's place, and nothing is written
// where the link pointed.
TEST_F(CommitWeekTest, AWeekFolderThatIsALinkIsReplacedByARealOne) {
  const TCanary canary(dir_ / "home");
  request.Weeks.clear();
  request.Monday = plat::EncodeDate(2001, 1, 22);
  request.TempDir = "data\\_22.01.2001\\";
  WriteFile("data/_22.01.2001/a.vdg", "[22.01.2001]\r\n19:00=А\r\n");
  // The link bears the name of the week's folder, so writing through it would land beside the
  // canary file.
  fs::create_directory_symlink(canary.File().parent_path(), "data/22.01.2001");

  EXPECT_EQ(ReceivedWeekOK(request, nullptr).Result, TOKResult::Ok);
  // is_symlink looks at the entry itself, where exists would follow a link to its target.
  EXPECT_FALSE(fs::is_symlink("data/22.01.2001"));
  EXPECT_TRUE(RegularFileHolds("data/22.01.2001/a.vdg", "[22.01.2001]\r\n19:00=А\r\n"));
  EXPECT_TRUE(fs::exists("data/22.01.2001/dir.crc"));
  EXPECT_TRUE(canary.Unchanged());
}

TEST_F(CommitWeekTest, DuplicateIsSettledByTheTagOrTheAnswer) {
  struct Case {
    int tag;
    bool answer;
    TOKResult result;
    bool committed;
    bool tempKept;
    int asked;
  };
  // Discard is paired with a yes and save with a no, so the results show that these tags ignore
  // the answer. Tag 7 is none of the three: nothing is asked or stored, and the temporary folder
  // stays.
  const Case cases[] = {
      {kOKAsk, true, TOKResult::Ok, true, false, 1},          {kOKAsk, false, TOKResult::Cancel, false, false, 1},
      {kOKDiscard, true, TOKResult::Cancel, false, false, 0}, {kOKSave, false, TOKResult::Ok, true, false, 0},
      {7, true, TOKResult::None, false, true, 0},
  };
  // The week as it was received, and channel B since marked by the user: only a commit
  // brings the received B back.
  const std::string receivedB = ReadFile("data/15.01.2001/b.vdg");
  const std::string markedB = "[15.01.2001]\r\n19:00={1}Текущее Б\r\n";
  for (const Case& c : cases) {
    // Marked again for each case, since a commit puts the received B in its place. dir.crc is left
    // alone and still describes B as received, which is why the week counts as loaded before.
    WriteFile("data/15.01.2001/b.vdg", markedB);
    Receive("a.vdg", ReadFile("data/15.01.2001/a.vdg"));
    Receive("b.vdg", receivedB);
    request.Tag = c.tag;
    int asked = 0;
    bool askedCurrent = false;
    const TOKOutcome out = ReceivedWeekOK(request, [&](bool current) {
      ++asked;
      askedCurrent = current;
      return c.answer;
    });
    EXPECT_EQ(out.Result, c.result) << "tag " << c.tag;
    EXPECT_EQ(asked, c.asked) << "tag " << c.tag;
    if (c.asked > 0) {
      EXPECT_TRUE(askedCurrent);
    }
    EXPECT_EQ(ReadFile("data/15.01.2001/b.vdg"), c.committed ? receivedB : markedB) << "tag " << c.tag;
    EXPECT_EQ(fs::exists("data/_15.01.2001"), c.tempKept) << "tag " << c.tag;
    // The flag is set for a cancel only: after an Ok the folder is gone as well, yet TempDeleted
    // stays false.
    EXPECT_EQ(out.TempDeleted, c.result == TOKResult::Cancel) << "tag " << c.tag;
    fs::remove_all("data/_15.01.2001");
  }
}

TEST_F(CommitWeekTest, NothingReceivedCannotBeCommitted) {
  Receive("a.vdg", "[15.01.2001]\r\n19:00=Новое А\r\n");
  // Either condition alone is enough to cancel: first Done is 0 with a folder named, then Done is
  // 3 with no folder.
  request.Done = 0;
  EXPECT_EQ(ReceivedWeekOK(request, nullptr).Result, TOKResult::Cancel);
  request.Done = 3;
  request.TempDir.clear();
  EXPECT_EQ(ReceivedWeekOK(request, nullptr).Result, TOKResult::Cancel);
  // The window's close removes the folder; the decision itself leaves it.
  EXPECT_TRUE(fs::exists("data/_15.01.2001/a.vdg"));
  EXPECT_EQ(ReadFile("data/15.01.2001/a.vdg"), "[15.01.2001]\r\n19:00=Текущее А\r\n");
}

TEST_F(CommitWeekTest, FailedCopyKeepsTheReceivedWeekAndTheChecksums) {
  Receive("a.vdg", "[15.01.2001]\r\n19:00=Новое А\r\n");
  Receive("b.vdg", "[15.01.2001]\r\n19:00=Новое Б\r\n");
  const std::string crcBefore = ReadFile("data/15.01.2001/dir.crc");
  // Refuses the rename onto b.vdg and lets all others pass, so the commit fails partway. Channel A
  // may or may not be replaced by then, so its stored file is not checked.
  plat::SetBeforeRenameHook([](const fs::path&, const fs::path& target) { return target.filename() != "b.vdg"; });

  const TOKOutcome out = ReceivedWeekOK(request, nullptr);
  EXPECT_EQ(out.Result, TOKResult::CommitFailed);
  EXPECT_FALSE(out.TempDeleted);
  EXPECT_EQ(ReadFile("data/_15.01.2001/a.vdg"), "[15.01.2001]\r\n19:00=Новое А\r\n");
  EXPECT_EQ(ReadFile("data/_15.01.2001/b.vdg"), "[15.01.2001]\r\n19:00=Новое Б\r\n");
  EXPECT_EQ(ReadFile("data/15.01.2001/b.vdg"), "[15.01.2001]\r\n19:00=Текущее Б\r\n");
  // The hook would have let dir.crc through, so its old bytes show that checksums are not renewed
  // after a file has failed.
  EXPECT_EQ(ReadFile("data/15.01.2001/dir.crc"), crcBefore);

  // Once the disk takes the files, the same folder commits.
  plat::SetBeforeRenameHook(nullptr);
  // The retry uses the same request and works only because the failed attempt left both received
  // files in the temporary folder.
  EXPECT_EQ(ReceivedWeekOK(request, nullptr).Result, TOKResult::Ok);
  EXPECT_EQ(ReadFile("data/15.01.2001/b.vdg"), "[15.01.2001]\r\n19:00=Новое Б\r\n");
  EXPECT_FALSE(fs::exists("data/_15.01.2001"));
}

}  // namespace
