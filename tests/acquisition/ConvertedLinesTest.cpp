/*
 * Follows programme lines from raw text to the listing files of a temporary week folder. IsTime
 * judges a single time, LineParse turns a line into "times=title" or an empty string, and
 * TListingWriter gathers blocks of such lines and stores them under the date of the target day.
 * The writer remembers its folder from the first write on, so the order of writes matters. Most
 * results are read back from disk or from a log that keeps its rows, and the global Ini is reset
 * around the tests that depend on it.
 */
#include "ConvertedLines.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "Canary.h"
#include "Dates.h"
#include "IniFile.h"
#include "Settings.h"
#include "TempDir.h"
#include "Text1251.h"
#include "TextFile.h"

namespace fs = std::filesystem;

namespace {

// Keeps the rows in the order they arrive, so a test can check the exact text of one row or,
// through Count, how many of one kind came.
struct TRecordingLog : IConvertLog {
  std::vector<std::pair<int, std::string>> rows;
  void AddLog(int Kind, const std::string& Text) override { rows.emplace_back(Kind, Text); }
  int Count(int kind) const {
    int n = 0;
    for (const auto& r : rows) n += r.first == kind ? 1 : 0;
    return n;
  }
};

TEST(IsTimeTest, AcceptsTimesOfDayOnly) {
  // Minutes may be missing after the colon and an empty text passes, but a number without a colon
  // does not. Hour 24 is accepted only as "24:" or "24:00"; with seconds, as in "24:00:00", it is
  // refused.
  const std::pair<const char*, bool> cases[] = {
      {"", true},        {"0:00", true},      {"7:05", true},     {"23:59", true},  {"19:", true},
      {"24:00", true},   {"24:", true},       {"19:30:15", true}, {"24:01", false}, {"25:00", false},
      {"19:60", false},  {"19:30:60", false}, {"19", false},      {":30", false},   {"123:00", false},
      {"19:3a", false},  {"24:00:00", false}, {"-1:00", false},
  };
  for (const auto& [text, valid] : cases) EXPECT_EQ(IsTime(text), valid) << text;
}

class LineParseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    DefaultIni();
    // With CoolMarks off, straight quotes stay as they are; the one test about them turns it on.
    // Ini is global, hence the reset in TearDown.
    Ini.CoolMarks = false;
  }
  void TearDown() override { DefaultIni(); }
  TRecordingLog log;
};

TEST_F(LineParseTest, ConvertsListingLines) {
  // Spaces around a dash change its meaning: "20.00-21.00" is a range and keeps its hyphen, while
  // "20.00 - 21.00" becomes two separate times joined by a comma. Only the leading run of times is
  // taken, so in "7.30 7 дней" the second 7 belongs to the title. Angle brackets and curly quotes
  // become «» even with CoolMarks off.
  const std::pair<const char*, const char*> cases[] = {
      {"19.30 Новости", "19:30=Новости"},
      {"7.00, 9.00 Доброе утро", "7:00,9:00=Доброе утро"},
      {"19.30; 21.00\tСериал", "19:30,21:00=Сериал"},
      {"19.00 ...И снова здравствуйте", "19:00=...И снова здравствуйте"},
      {"20.00 - 21.00 Кино", "20:00,21:00=Кино"},
      {"20.00-21.00 Кино", "20:00-21:00=Кино"},
      {"20.00–21.00 Кино", "20:00-21:00=Кино"},
      {"20.00 — 21.00 Кино", "20:00,21:00=Кино"},
      {"7.30 7 дней", "7:30=7 дней"},
      {"24.00 Полночь", "24:00=Полночь"},
      {"19.00 Фильм <Брат>", "19:00=Фильм «Брат»"},
      {"19.00 Фильм “Брат”", "19:00=Фильм «Брат»"},
      {"19.00 Два   пробела  тут", "19:00=Два пробела тут"},
      {"19.00 Фильм \"Брат\"", "19:00=Фильм \"Брат\""},
      {"Новости", ""},
      {"12345", ""},
      {"", ""},
      // A run without a time leaves an empty time part, yet the line is a programme line.
      {"7 дней", "=7 дней"},
      {"- Новости", "=Новости"},
  };
  for (const auto& [line, result] : cases) EXPECT_EQ(LineParse(W(line), &log), W(result)) << line;
  EXPECT_TRUE(log.rows.empty());
}

TEST_F(LineParseTest, RejectsImpossibleTimesWithAWarning) {
  // In a comma list only the bad time is quoted, '9:70' without the good 7:00 before it, but a
  // range is judged and quoted as a whole, '19:00-25:00'.
  const std::pair<const char*, const char*> cases[] = {
      {"25.00 Ночной эфир", "Неправильный формат '25:00'"},
      {"19.00-25.00 Кино", "Неправильный формат '19:00-25:00'"},
      {"7.00, 9.70 Утро", "Неправильный формат '9:70'"},
  };
  for (const auto& [line, warning] : cases) {
    log.rows.clear();
    EXPECT_EQ(LineParse(W(line), &log), "") << line;
    ASSERT_EQ(log.rows.size(), 1u) << line;
    EXPECT_EQ(log.rows[0].first, lkWarning);
    EXPECT_EQ(log.rows[0].second, W(warning));
  }
  // Without a log the line is rejected all the same.
  EXPECT_EQ(LineParse(W("25.00 Ночной эфир"), nullptr), "");
}

TEST_F(LineParseTest, WarningIsCutAt255Characters) {
  // The time part alone is 5 + 300 + 1 = 306 characters, so a warning that quotes it has to be
  // cut.
  const std::string line = "25.00" + std::string(300, '1') + "0 X";
  EXPECT_EQ(LineParse(line, &log), "");
  ASSERT_EQ(log.rows.size(), 1u);
  EXPECT_EQ(log.rows[0].second.size(), 255u);
}

TEST_F(LineParseTest, CoolMarksTurnStraightQuotesTypographic) {
  Ini.CoolMarks = true;
  EXPECT_EQ(LineParse(W("19.00 Фильм \"Брат\""), &log), W("19:00=Фильм «Брат»"));
}

// A package folder with a shown week, as the conversion window fixes it at the start.
class ListingWriterTest : public IsolatedTest {
 protected:
  void SetUp() override {
    IsolatedTest::SetUp();
    DefaultIni();
    Ini.CoolMarks = false;
    fs::create_directories("data");
    writer.Target.DirOfData = "data\\";
    const TDateTime monday = plat::EncodeDate(2001, 1, 8);
    // Day 0 is Monday, 8 January 2001, which also names the temporary folder _08.01.2001; day 2 is
    // therefore 10.01.2001.
    for (int d = 0; d < 7; ++d) writer.Target.WeekDates[static_cast<std::size_t>(d)] = monday + d;
    // The channel number is the index here: channel 1 writes one.vdg, channel 2 two.vdg, and
    // channels 0 and 3 have no file name.
    writer.Target.ChannelFiles = {"", "one.vdg", "two.vdg", ""};
  }
  void TearDown() override {
    // Cleared here as well as in the test that sets it, so that a test ending early cannot leave
    // renames refused for the tests after it.
    plat::SetBeforeRenameHook(nullptr);
    DefaultIni();
    IsolatedTest::TearDown();
  }

  // Reads one day's lines back through TIniFile; the section name is the date, and a missing file
  // or section is expected to give an empty list.
  std::vector<std::string> Section(const std::string& file, const char* day) const {
    plat::TIniFile ini("data/_08.01.2001/" + file);
    return ini.ReadSectionValues(day);
  }

  TRecordingLog log;
  // Must stay declared after log: members are built in the order of declaration, and the writer is
  // handed log when it is built.
  TListingWriter writer{log};
};

TEST_F(ListingWriterTest, TempWeekFolderIsBesideTheWeekFolders) {
  EXPECT_EQ(TempWeekFolder("Data\\Default\\", plat::EncodeDate(2001, 1, 8)), "Data\\Default\\_08.01.2001\\");
}

TEST_F(ListingWriterTest, VariantsCollectTheirBlocks) {
  struct Case {
    int variant;
    std::vector<std::string> data;
    bool result;
    std::vector<std::string> written;
  };
  // The blank lines tell the variants apart. Variants 1, 3 and 5 skip the one at the start and end
  // at the next; variant 2 ends at the first line already and so collects nothing; variant 4
  // passes over blanks and reaches 21:00.
  const std::vector<std::string> startsEmpty = W({"", "19:00 А", "20:00 Б", "", "21:00 В"});
  // Here a line without a time follows the first programme. Variant 1 drops it and goes on, 2 and
  // 4 end there, 3 attaches it as notes after "|", and 5 joins it to the title with a space.
  const std::vector<std::string> withText = W({"19:00 А", "текст", "20:00 Б", "", "21:00 В"});
  // Variant 3 adds "|" even when the notes line is blank, hence "20:00=Б|". Variant 5 splits a
  // title at its first full stop only when a further line was joined to it: "Фильм. Драма" with a
  // cast line becomes "Фильм| Драма В ролях: Иванов", but stays whole without one. A variant
  // number outside 1 to 5, such as 6, collects nothing.
  const Case cases[] = {
      {1, startsEmpty, true, W({"19:00=А", "20:00=Б"})},
      {2, startsEmpty, false, {}},
      {3, startsEmpty, true, W({"19:00=А", "20:00=Б|"})},
      {4, startsEmpty, true, W({"19:00=А", "20:00=Б", "21:00=В"})},
      {5, startsEmpty, true, W({"19:00=А", "20:00=Б"})},
      {1, withText, true, W({"19:00=А", "20:00=Б"})},
      {2, withText, true, W({"19:00=А"})},
      {3, withText, true, W({"19:00=А|текст", "20:00=Б|"})},
      {4, withText, true, W({"19:00=А"})},
      {5, withText, true, W({"19:00=А текст", "20:00=Б"})},
      {5, W({"19:00 Фильм. Драма", "В ролях: Иванов", "21:00 Новости"}), true,
       W({"19:00=Фильм| Драма В ролях: Иванов", "21:00=Новости"})},
      {5, W({"19:00 Фильм. Драма", "", "21:00 Новости"}), true, W({"19:00=Фильм. Драма"})},
      {3, W({"19:00 Фильм", "Драма", "21:00 Новости"}), true, W({"19:00=Фильм|Драма", "21:00=Новости"})},
      // A line opening with a number that is no time is a line of its own, never notes.
      {3, W({"19:00 Фильм", "2 серии", "21:00 Новости"}), true, W({"19:00=Фильм", "=2 серии", "21:00=Новости"})},
      {5, W({"19:00 Фильм. Драма", "2 серии", "21:00 Новости"}), true,
       W({"19:00=Фильм. Драма", "=2 серии", "21:00=Новости"})},
      {2, W({"19:00 А", "7 дней", "20:00 Б"}), true, W({"19:00=А", "=7 дней", "20:00=Б"})},
      {1, W({"** 19.00 Кино. **", "   ", "20:00 Б"}), true, W({"19:00=Кино"})},
      {6, withText, false, {}},
  };
  for (const Case& c : cases) {
    log.rows.clear();
    fs::remove_all("data/_08.01.2001");
    // Each case starts like a new conversion, with neither the folder on disk nor its remembered
    // name, so the section read back holds this case's lines alone.
    writer.FTempDir.clear();
    EXPECT_EQ(writer.StdWriteData(c.variant, 1, 0, c.data), c.result) << "variant " << c.variant;
    EXPECT_EQ(Section("one.vdg", "08.01.2001"), c.written) << "variant " << c.variant;
    EXPECT_EQ(log.Count(lkSuccess), c.result ? 1 : 0) << "variant " << c.variant;
  }
}

TEST_F(ListingWriterTest, StartLineBeyondTheDataCollectsNothing) {
  const auto data = W({"19:00 А"});
  EXPECT_FALSE(writer.StdWriteData(1, 1, 1, data));
  EXPECT_TRUE(writer.StdWriteData(1, 1, -3, data));
  EXPECT_EQ(Section("one.vdg", "08.01.2001"), W({"19:00=А"}));
}

TEST_F(ListingWriterTest, NotesLinesAreExaminedAgainAndWarnAgain) {
  // "25.00 Б" is no valid programme line, so variant 3 keeps it as notes in its raw spelling, with
  // the dot. It is parsed once as possible notes and once more as a possible next line, which
  // makes two warnings for one line.
  EXPECT_TRUE(writer.StdWriteData(3, 1, 0, W({"19:00 А", "25.00 Б"})));
  EXPECT_EQ(Section("one.vdg", "08.01.2001"), W({"19:00=А|25.00 Б"}));
  EXPECT_EQ(log.Count(lkWarning), 2);
}

TEST_F(ListingWriterTest, WritesTheTargetDaySectionAndReplacesItOnRewrite) {
  writer.SetWeekDay(2);
  // A day outside 0 to 6 leaves the earlier choice in force, so the next write still goes to day
  // 2, 10.01.2001.
  writer.SetWeekDay(7);   // ignored
  writer.SetWeekDay(-1);  // ignored
  EXPECT_TRUE(writer.WriteData(1, W({"19:00=Первая", "20:00=Вторая"})));
  writer.SetWeekDay(3);
  EXPECT_TRUE(writer.WriteData(1, W({"08:00=Утро"})));
  writer.SetWeekDay(2);
  EXPECT_TRUE(writer.WriteData(1, W({"21:00=Позже", "22:00 = Ещё", "21:00=Заменено"})));

  // The second write for this day replaces the whole section: 19:00 and 20:00 are gone. For a
  // repeated time the last title wins but keeps the first one's place, and spaces around "=" are
  // dropped.
  EXPECT_EQ(Section("one.vdg", "10.01.2001"), W({"21:00=Заменено", "22:00=Ещё"}));
  EXPECT_EQ(Section("one.vdg", "11.01.2001"), W({"08:00=Утро"}));
  EXPECT_EQ(writer.FTempDir, "data\\_08.01.2001\\");
  const std::string bytes = *plat::ReadWholeFile(std::string_view("data/_08.01.2001/one.vdg"));
  EXPECT_NE(bytes.find("\r\n"), std::string::npos);
}

// The temporary week folder and the listing files in it are the program's own: a link in
// either place - to a folder or a file of the user's - is replaced, never written through.
TEST_F(ListingWriterTest, LinksInTheTemporaryWeekAreReplacedNotWrittenThrough) {
  const TCanary folder(dir_ / "home/folder");
  const TCanary file(dir_ / "home/file");
  // The link stands where the first write expects its folder, so that write has to remove the link
  // itself and leave the contents of its target alone.
  fs::create_directory_symlink(folder.File().parent_path(), "data/_08.01.2001");
  EXPECT_TRUE(writer.WriteData(1, W({"19:00=Первая"})));
  EXPECT_FALSE(fs::is_symlink("data/_08.01.2001"));
  EXPECT_EQ(Section("one.vdg", "08.01.2001"), W({"19:00=Первая"}));

  // By now the week folder is a real one, so this part tests the link in place of a single listing
  // file.
  file.LinkFrom("data/_08.01.2001/two.vdg");
  EXPECT_TRUE(writer.WriteData(2, W({"20:00=Вторая"})));
  EXPECT_TRUE(IsRegularFile("data/_08.01.2001/two.vdg"));
  EXPECT_EQ(Section("two.vdg", "08.01.2001"), W({"20:00=Вторая"}));
  EXPECT_TRUE(folder.Unchanged());
  EXPECT_TRUE(file.Unchanged());
}

TEST_F(ListingWriterTest, ChannelsWithoutAFileWriteNothing) {
  // Channel 0 has an empty name, and -1 and 4 lie outside the four entries. WriteData refuses
  // these without a log row and before any folder is made.
  EXPECT_FALSE(writer.WriteData(0, W({"19:00=А"})));
  EXPECT_FALSE(writer.WriteData(-1, W({"19:00=А"})));
  EXPECT_FALSE(writer.WriteData(4, W({"19:00=А"})));
  EXPECT_FALSE(fs::exists("data/_08.01.2001"));
  EXPECT_TRUE(log.rows.empty());

  // A channel whose listing file name was unusable: the lines cannot be stored.
  EXPECT_TRUE(writer.StdWriteData(1, 3, 0, W({"19:00 А"})));
  // StdWriteData still returned true: its result says that lines were collected, not that they
  // were stored. Only the log tells the two apart.
  EXPECT_EQ(log.Count(lkError), 1);
  EXPECT_EQ(log.Count(lkSuccess), 0);
}

TEST_F(ListingWriterTest, LeftoverFolderIsEmptiedOnlyBeforeTheFirstWrite) {
  fs::create_directories("data/_08.01.2001/old");
  {
    std::ofstream("data/_08.01.2001/stale.vdg") << "[08.01.2001]\r\n1:00=Старое\r\n";
  }
  // The first write clears what an earlier conversion left, subfolders included. The second must
  // not, or it would delete the listing of channel 1 just written.
  EXPECT_TRUE(writer.WriteData(1, W({"19:00=А"})));
  EXPECT_FALSE(fs::exists("data/_08.01.2001/stale.vdg"));
  EXPECT_FALSE(fs::exists("data/_08.01.2001/old"));
  EXPECT_TRUE(writer.WriteData(2, W({"20:00=Б"})));
  EXPECT_TRUE(fs::exists("data/_08.01.2001/one.vdg"));
  EXPECT_TRUE(fs::exists("data/_08.01.2001/two.vdg"));
}

TEST_F(ListingWriterTest, FolderThatCannotBeMadeIsAnErrorAndNoStep) {
  // The parent folder does not exist either, and the writer must not create it: only the week
  // folder itself is its to make.
  writer.Target.DirOfData = "missing\\package\\";
  EXPECT_TRUE(writer.StdWriteData(1, 1, 0, W({"19:00 А"})));
  ASSERT_EQ(log.rows.size(), 1u);
  EXPECT_EQ(log.rows[0].first, lkError);
  EXPECT_EQ(log.rows[0].second, W("Не возможно создать каталог \"missing\\package\\_08.01.2001\\\""));
  EXPECT_FALSE(fs::exists("missing"));
}

TEST_F(ListingWriterTest, FileThatCannotBeWrittenIsAnErrorAndNoStep) {
  EXPECT_TRUE(writer.WriteData(1, W({"19:00=А"})));
  const std::string before = *plat::ReadWholeFile(std::string_view("data/_08.01.2001/one.vdg"));
  // Returning false from the hook makes the rename that would put the new file in place fail, so
  // the old listing must survive byte for byte.
  plat::SetBeforeRenameHook([](const fs::path&, const fs::path&) { return false; });
  EXPECT_TRUE(writer.StdWriteData(1, 1, 0, W({"21:00 Б"})));
  plat::SetBeforeRenameHook(nullptr);
  // The first, successful WriteData added no success row either; that row comes from StdWriteData,
  // and only once the file is stored.
  EXPECT_EQ(log.Count(lkSuccess), 0);
  ASSERT_EQ(log.Count(lkError), 1);
  EXPECT_EQ(log.rows.back().second, W("Не возможно записать файл \"data\\_08.01.2001\\one.vdg\""));
  EXPECT_EQ(*plat::ReadWholeFile(std::string_view("data/_08.01.2001/one.vdg")), before);
}

}  // namespace
