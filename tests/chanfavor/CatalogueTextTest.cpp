// The channel list and the favourite levels written and read back: every text a user can
// type comes back as typed, and the rules that keep two channels apart.
#include <gtest/gtest.h>

#include "Catalogues.h"
#include "ChannelList.h"
#include "Encoding.h"
#include "FavorEntries.h"
#include "Matching.h"
#include "ProgramFolder.h"
#include "Text1251.h"

namespace {

// Sets only the name, the file and the switch; a test that needs a logo, a shift or synonyms fills
// them in on the returned row.
TChannelRow Row(std::string_view name, std::string_view file, bool enabled = true) {
  TChannelRow row;
  row.name = W(name);
  row.enabled = enabled;
  row.channel.FFileName = W(file);
  return row;
}

}  // namespace

class CatalogueTextTest : public ProgramFolderTest {
 protected:
  // The base class goes first because the path is built from its program folder. Missing parents
  // are created too, so Data/Default exists before a test saves into it.
  void SetUp() override {
    ProgramFolderTest::SetUp();
    std::filesystem::create_directories(ProgramFolder() / "Data" / "Default");
  }
};

TEST_F(CatalogueTextTest, ChannelListReadsBackAsWritten) {
  struct Case {
    const char* label;
    const char* name;
    bool enabled;
    const char* file;
    const char* logo;
    int shift;
    bool ignore;
    const char* description;
    const char* synonyms;
  };
  // The list line uses "=" after the name, "," between the fields and a backslash to escape
  // either. The hard cases put a typed backslash right before a separator: in "диск C:\" followed
  // by synonyms, the comma after the backslash must still end the description instead of joining
  // it to "Путь ТВ".
  const Case cases[] = {
      {"plain", "Первый", true, "ch1.vdg", "", 0, false, "", ""},
      {"every field", "Sport", false, "sport.vdg", "sport.bmp", 60, true, "Спорт", "Спорт-1;Sport One"},
      {"equals sign in the name", "Канал=1", true, "k1.vdg", "", 0, false, "", ""},
      {"name ending in a backslash", "Канал\\", true, "k2.vdg", "", 0, false, "", ""},
      {"comma in the description", "Обзор", true, "o.vdg", "", -60, false, "a, b", ""},
      {"description ending in a comma", "Обзор 2", true, "o2.vdg", "", 0, false, "a,", ""},
      {"description ending in a backslash before synonyms", "Путь", true, "p.vdg", "", 0, false, "диск C:\\", "Путь ТВ"},
      {"backslash and comma typed in the description", "Слэш", true, "s.vdg", "", 0, false, "a\\,b", "x"},
      {"comma in the synonyms", "Синонимы", true, "syn.vdg", "", 0, false, "", "A;B,C"},
      {"synonyms ending in a backslash and comma", "Конец", true, "end.vdg", "", 0, true, "", "x\\,"},
      {"comma in the file and the logo", "Запятые", true, "a,b.vdg", "logos,old.bmp", 5, false, "d", ""},
      {"logo with a drive and a library picture", "Диск", true, "d.vdg", "C|\\Logos\\lib.vdl:OKT", 0, false, "", ""},
      {"logo ending in a backslash", "Папка", true, "f.vdg", "logos\\", 0, false, "после", ""},
  };
  std::vector<TChannelRow> rows;
  for (const Case& c : cases) {
    TChannelRow row = Row(c.name, c.file, c.enabled);
    row.channel.FLogo = W(c.logo);
    row.channel.FTimeShift = c.shift;
    row.channel.FIgnore = c.ignore;
    row.channel.FDescription = W(c.description);
    row.channel.FSynonyms = W(c.synonyms);
    rows.push_back(row);
  }
  // Written twice: a list read back and saved again stays the same.
  for (int save = 0; save < 2; ++save) {
    ASSERT_TRUE(WriteChannels(kChannelFile, rows));
    const std::vector<TChannelEditRow> read = ReadChannelRows(kChannelFile);
    // Asserted, not expected: the loop below indexes cases by the position in what was read.
    ASSERT_EQ(read.size(), std::size(cases));
    for (std::size_t i = 0; i < read.size(); ++i) {
      SCOPED_TRACE(cases[i].label);
      const TChannelRow& back = read[i].row;
      EXPECT_EQ(U8(back.name), cases[i].name);
      EXPECT_EQ(back.enabled, cases[i].enabled);
      EXPECT_EQ(U8(back.channel.FFileName), cases[i].file);
      EXPECT_EQ(U8(back.channel.FLogo), cases[i].logo);
      EXPECT_EQ(back.channel.FTimeShift, cases[i].shift);
      EXPECT_EQ(back.channel.FIgnore, cases[i].ignore);
      EXPECT_EQ(U8(back.channel.FDescription), cases[i].description);
      EXPECT_EQ(U8(back.channel.FSynonyms), cases[i].synonyms);
    }
    // The next pass saves what was read, not the original rows. Escaping that is not fully undone,
    // such as a backslash doubled at each save, would show up in the second round.
    rows.clear();
    for (const TChannelEditRow& r : read) rows.push_back(r.row);
  }
  // The main window's reader takes the same names, skipping the switched-off channel.
  const TChannelList list = ReadChannels();
  // The sizes agree although Sport is skipped, because this list holds one entry more than the
  // switched-on channels: 12 of the 13 cases plus that one. It stands before them, so the cases
  // after Sport keep their own index, 2 for "Канал=1" and 6 for "Путь".
  ASSERT_EQ(list.size(), std::size(cases));
  EXPECT_EQ(U8(list[2].name), "Канал=1");
  EXPECT_EQ(U8(list[6].channel.FDescription), "диск C:\\");
  EXPECT_EQ(U8(list[6].channel.FSynonyms), "Путь ТВ");
}

TEST_F(CatalogueTextTest, ChannelLinesKeepTheirShortForms) {
  // The order after "=" is file, logo, shift, ignore flag, description. Empty fields at the end
  // are dropped together with their commas, but those before a filled one keep theirs: a
  // description alone needs four commas. A zero shift and a cleared flag are written as empty, and
  // "@" marks a channel that is switched off.
  const struct {
    TChannelRow row;
    const char* line;
  } cases[] = {
      {Row("Name", "file.vdg"), "Name = file.vdg"},
      {[] {
         TChannelRow row = Row("Name", "file.vdg");
         row.channel.FDescription = "text";
         return row;
       }(),
       "Name = file.vdg,,,, text"},
      {[] {
         TChannelRow row = Row("Sport", "sport.vdg", false);
         row.channel.FLogo = "sport.bmp";
         row.channel.FTimeShift = 60;
         row.channel.FIgnore = true;
         row.channel.FDescription = W("Спорт");
         return row;
       }(),
       "@Sport = sport.vdg, sport.bmp, 60, 1, Спорт"},
  };
  for (const auto& c : cases) EXPECT_EQ(U8(ChannelLine(c.row)), c.line);
}

TEST_F(CatalogueTextTest, RowsWithoutAFileGetTheFirstFreeDefaultName) {
  struct Case {
    const char* label;
    std::vector<const char*> files;  // "" for a row without a file
    std::vector<const char*> expected;
  };
  // The search starts at the row's own position and counts up past names used anywhere in the
  // list. In the second case row 1 tries channel1, held by CHANNEL1.VDG, then channel2, held by
  // the row below, and gets channel3. In the last case row 0 gives way to a later row's channel0
  // and takes channel1.
  const Case cases[] = {
      {"the position when free", {"a.vdg", "b.vdg", ""}, {"a.vdg", "b.vdg", "channel2.vdg"}},
      {"a name in use is passed over, in any letter case", {"CHANNEL1.VDG", "", "channel2.vdg"},
       {"CHANNEL1.VDG", "channel3.vdg", "channel2.vdg"}},
      {"two empty rows get two files", {"", ""}, {"channel0.vdg", "channel1.vdg"}},
      {"a later row's name is not taken either", {"", "channel0.vdg"}, {"channel1.vdg", "channel0.vdg"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    std::vector<TChannelRow> rows;
    // Names n0, n1 and so on keep the rows distinct, so that only the files matter here.
    for (const char* file : c.files) rows.push_back(Row("n" + std::to_string(rows.size()), file));
    ASSERT_TRUE(WriteChannels(kChannelFile, rows));
    std::vector<std::string> files;
    // The names come from the saved list, so the test sees what a later start of the program would
    // see.
    for (const TChannelEditRow& row : ReadChannelRows(kChannelFile)) files.push_back(row.row.channel.FFileName);
    EXPECT_EQ(files, std::vector<std::string>(c.expected.begin(), c.expected.end()));
  }
  // The editor's Add proposes the next number after the rows it has.
  std::vector<TChannelRow> five;
  // The number is the count of rows: five rows, channel0 to channel4, give channel5.
  for (int i = 0; i < 5; ++i) five.push_back(Row("c", "channel" + std::to_string(i) + ".vdg"));
  EXPECT_EQ(NewChannelFileName(five, five.size()), "channel5.vdg");
}

TEST_F(CatalogueTextTest, ListsThatWouldLoseOrMixUpChannelsAreRefused) {
  struct Case {
    const char* label;
    std::vector<TChannelRow> rows;
    TChannelProblem::Kind kind;
    int row;
    int other;
  };
  // The row field is the index of the offending channel and other the earlier one it clashes with,
  // or -1 when there is no second channel. Names are compared without letter case or outer spaces,
  // so "КАНАЛ " clashes with "Канал". Files are compared without case as well: X.VDG in row 2
  // meets x.vdg in row 0. Two rows without a file are no clash, since each gets its own default
  // name on saving.
  const Case cases[] = {
      {"sound list", {Row("Один", "one.vdg"), Row("Два", ""), Row("Три", "")}, TChannelProblem::None, -1, -1},
      {"blank name", {Row("Один", "one.vdg"), Row("  ", "two.vdg")}, TChannelProblem::BlankName, 1, -1},
      // Written after their "@", these read back as they are.
      {"switched-off channels without a name",
       {Row("Один", "one.vdg"), Row("", "two.vdg", false), Row("", "three.vdg", false)},
       TChannelProblem::None, -1, -1},
      {"switched-off channels with marks", {Row("@Один", "one.vdg", false), Row(";Два", "two.vdg", false)},
       TChannelProblem::None, -1, -1},
      {"a nameless channel switched on", {Row("", "two.vdg", false), Row("", "three.vdg")}, TChannelProblem::BlankName, 1, -1},
      {"comment name", {Row(";Один", "one.vdg")}, TChannelProblem::MarkedName, 0, -1},
      {"switched-off mark typed", {Row("@Один", "one.vdg")}, TChannelProblem::MarkedName, 0, -1},
      {"same name in another case", {Row("Канал", "a.vdg"), Row("КАНАЛ ", "b.vdg")}, TChannelProblem::SameName, 1, 0},
      {"one file for two", {Row("A", "x.vdg"), Row("B", "y.vdg"), Row("C", "X.VDG")}, TChannelProblem::SharedFile, 2, 0},
      {"leading dot", {Row("A", ".vdg")}, TChannelProblem::UnsafeFile, 0, -1},
      {"parent folder", {Row("A", "../x.vdg")}, TChannelProblem::UnsafeFile, 0, -1},
      {"slash", {Row("A", "/etc/x.vdg")}, TChannelProblem::UnsafeFile, 0, -1},
      {"backslash", {Row("A", "\\x.vdg")}, TChannelProblem::UnsafeFile, 0, -1},
      {"the week's checksums", {Row("A", "Dir.crc")}, TChannelProblem::UnsafeFile, 0, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const TChannelProblem problem = CheckChannelRows(c.rows);
    EXPECT_EQ(problem.kind, c.kind);
    EXPECT_EQ(problem.row, c.row);
    EXPECT_EQ(problem.other, c.other);
  }
}

TEST_F(CatalogueTextTest, FileAndShiftFields) {
  const struct {
    const char* typed;
    // Only a name without an extension gets .vdg. An empty field stays empty, which leaves the row
    // to the default naming on saving.
    const char* stored;
  } files[] = {{"abc", "abc.vdg"}, {"abc.dat", "abc.dat"}, {"", ""}, {"v1.2.vdg", "v1.2.vdg"}};
  for (const auto& c : files) EXPECT_EQ(ChannelFileFromField(c.typed), c.stored) << c.typed;
  const struct {
    const char* typed;
    // Anything that is not wholly a number counts as 0: "1a" gives 0, not 1, and so does the lone
    // "-" that appears while a negative shift is being typed.
    int shift;
  } shifts[] = {{"-", 0}, {"-5", -5}, {"60", 60}, {"+15", 15}, {"1a", 0}, {"", 0}, {"9999", 9999}};
  for (const auto& c : shifts) EXPECT_EQ(ShiftFromField(c.typed), c.shift) << c.typed;
}

TEST_F(CatalogueTextTest, FavouriteEntriesReadBackAsWrittenByEditorAndMatcher) {
  struct Case {
    const char* label;
    std::vector<TPhraseRow> rows;
  };
  // Entries are separated by ";" and the two halves of an entry by "|", so a bar typed among the
  // words has to be escaped, and so does a backslash that would otherwise escape the separator
  // after it. No case types a semicolon, because reading cuts at each one.
  const Case cases[] = {
      {"two entries, the second without exclusions", {{"Футбол", "Обзор"}, {"Сериал", ""}}},
      {"a bar among the contains words", {{"Кино|Фильм", "Реклама"}, {"a|b", ""}}},
      {"contains words ending in a backslash", {{"Путь\\", "x"}, {"y\\", ""}}},
      {"a backslash and bar typed", {{"a\\|b", "c"}}},
      {"exclusions only", {{"", "реклама"}, {"Новости", ""}}},
      {"a bar among the exclusions", {{"x", "y|z"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    TFavorWords words;
    std::vector<TPhraseRow> rows;
    for (const TPhraseRow& row : c.rows) rows.push_back({W(row.Contains), W(row.NotContains)});
    // Only the text at index 1 is filled. Comparing the whole of back with words below also shows
    // that nothing strayed into another level.
    words[1] = WriteFavorEntries(rows);
    ASSERT_TRUE(SaveFavorits(words));
    TFavorWords back;
    ReadFavorites(back);
    EXPECT_EQ(back, words);
    EXPECT_EQ(ReadFavorEntries(back[1]), rows);
    // The list marks titles by the same words the editor shows.
    const std::vector<TKeyPhrase> phrases = ParseKeyPhraseList(back[1]);
    ASSERT_EQ(phrases.size(), rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
      // The matcher keeps its phrases in upper case, so the editor's words are raised by the same
      // function before the comparison.
      EXPECT_EQ(phrases[i].Contains, plat::AnsiUpperCase(rows[i].Contains));
      EXPECT_EQ(phrases[i].NotContains, plat::AnsiUpperCase(rows[i].NotContains));
    }
  }
}

TEST_F(CatalogueTextTest, ReadingALevelCutsAtEverySemicolon) {
  // A semicolon at the end adds no entry, but one at the start or two in a row leave an empty
  // entry between the cuts, so "A;;B" gives three. Spaces around the words are trimmed.
  const struct {
    const char* words;
    std::vector<TPhraseRow> rows;
  } cases[] = {
      {"A|B;C", {{"A", "B"}, {"C", ""}}},
      {"A;", {{"A", ""}}},
      {";A", {{"", ""}, {"A", ""}}},
      {"A;;B", {{"A", ""}, {"", ""}, {"B", ""}}},
      {" A | B ", {{"A", "B"}}},
      {"", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(ReadFavorEntries(c.words), c.rows) << c.words;
}

TEST_F(CatalogueTextTest, MovedEntriesJoinTheTargetLevel) {
  // A separator is added only when the level already has text. An entry with exclusions alone
  // keeps its leading bar, as "реклама" without it would read back as contains words. An entry
  // with both halves empty leaves the level as it was, with no stray ";".
  const struct {
    const char* label;
    const char* target;
    TPhraseRow moved;
    const char* result;
  } cases[] = {
      {"into an empty level", "", {"A", "B"}, "A|B"},
      {"after the entries there", "X;Y", {"A", ""}, "X;Y;A"},
      {"exclusions only", "X", {"", "реклама"}, "X;|реклама"},
      {"exclusions only into an empty level", "", {"", "реклама"}, "|реклама"},
      {"nothing at all", "X", {"", ""}, "X"},
      {"a bar among the contains words", "", {"a|b", ""}, "a\\|b"},
  };
  for (const auto& c : cases) {
    // AppendFavorEntry changes its first argument in place, so each case works on its own copy.
    std::string words = c.target;
    AppendFavorEntry(words, c.moved);
    EXPECT_EQ(words, c.result) << c.label;
  }
}
