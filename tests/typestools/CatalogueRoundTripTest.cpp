// categor.ctl and macros.mcl written and read back: whatever a user can type into a title,
// a logo or a key phrase comes back as it was.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Catalogues.h"
#include "Encoding.h"
#include "ProgramFolder.h"
#include "Strs.h"
#include "TempDir.h"
#include "Text1251.h"

namespace {

// Every test starts with a channel list in Data/Default, the folder where the catalogues under
// test are also written.
class CatalogueRoundTripTest : public ProgramFolderTest {
 protected:
  void SetUp() override {
    ProgramFolderTest::SetUp();
    WriteText("Data/Default/channel.chl", "Первый = ch1.vdg\n");  // the data package folder
  }
};

// One category as the user would enter it; the same fields serve as input and as the expected
// result.
struct TypeCase {
  const char* what;
  const char* title;  // UTF-8
  const char* logo;
  const char* words;
  bool blackList;
  bool enabled;
};

// The titles, logos and phrases contain the characters the line format uses itself: the equals
// sign, the comma, the backslash, and a semicolon, @ or _ at the start. Each must come back as
// text and not be taken for syntax.
TEST_F(CatalogueRoundTripTest, CategoriesReadBackAsWritten) {
  const TypeCase cases[] = {
      {"plain", "Новости", "news.bmp", "новост|спорт;выпуск", false, true},
      {"equals sign in the title", "Дважды=два", "", "", false, true},
      {"escaped equals typed as text", "a\\=b", "", "x", false, true},
      {"title that looks like a comment", ";Полночь", "", "ночь", false, true},
      {"title beginning with @ on an enabled row", "@Утро", "", "", false, true},
      {"title beginning with _ on a plain row", "_Кино", "", "", false, true},
      {"title beginning with @ on a disabled black list", "@_Оба", "", "", true, false},
      {"title beginning with a backslash", "\\@x", "", "", false, true},
      {"title ending with a backslash", "Путь\\", "", "", false, true},
      {"comma in the logo", "Лого", "lib,one.vdl:A", "a", false, true},
      {"logo ending with a backslash", "Папка", "C:\\Logos\\", "слово", false, true},
      {"logo ending with a backslash and no phrases", "Папка2", "x\\", "", false, true},
      {"disabled separator", "-", "", "", false, false},
      {"black list with phrases", "Реклама", "ad.bmp", "реклама|не реклама", true, true},
  };
  // All cases write the same file, so a size of 1 also shows that writing replaces the row of the
  // case before.
  for (const TypeCase& c : cases) {
    SCOPED_TRACE(c.what);
    TType type;
    type.FTitle = W(c.title);
    type.FLogo = W(c.logo);
    type.FWords = W(c.words);
    type.FBlackList = c.blackList;
    type.FEnabled = c.enabled;
    ASSERT_TRUE(WriteTypes(kTypeFile, {type}));
    const std::vector<TType> read = ReadTypes();
    ASSERT_EQ(read.size(), 1u) << ReadText("Data/Default/categor.ctl");
    // U8 turns the text read back into UTF-8, the form the case table is written in.
    EXPECT_EQ(U8(read[0].FTitle), c.title);
    EXPECT_EQ(U8(read[0].FLogo), c.logo);
    EXPECT_EQ(U8(read[0].FWords), c.words);
    EXPECT_EQ(read[0].FBlackList, c.blackList);
    EXPECT_EQ(read[0].FEnabled, c.enabled);
  }
}

// The opposite direction to the test above: it starts from file lines, not from fields. Three of
// the four lines must come back character for character, while the last, with nothing but an
// underscore before its equals sign, yields no category.
TEST_F(CatalogueRoundTripTest, CategoryLinesKeepTheirFormWhenReadAndWrittenUnchanged) {
  WriteText("Data/Default/categor.ctl",
            "@_Кино = film.bmp, фильм|мульт;кино\n"
            "@- =\n"
            "Новости =\n"
            "_ = x.bmp, a\n");
  std::vector<std::string> lines;
  for (const TType& type : ReadTypes()) lines.push_back(U8(TypeLine(type)));
  EXPECT_EQ(lines, (std::vector<std::string>{"@_Кино = film.bmp, фильм|мульт;кино", "@- =", "Новости ="}));
}

struct PhraseCase {
  const char* what;
  std::vector<TKeyPhraseRow> rows;  // UTF-8
};

// Entries are joined with semicolons, and a bar parts what a phrase contains from its exceptions.
// A bar or a closing backslash typed by the user must therefore not be mistaken for that bar or
// change its meaning, and an entry with one empty side must keep the other side in its place.
TEST_F(CatalogueRoundTripTest, KeyPhrasesSurviveJoiningAndSplitting) {
  const PhraseCase cases[] = {
      {"two entries, the second without exceptions", {{"фильм", "мульт"}, {"кино", ""}}},
      {"bar inside the contains side", {{"A|B", "C"}, {"D|", ""}}},
      {"bar ending the last contains side", {{"x", ""}, {"конец|", ""}}},
      {"bar inside the exceptions", {{"A", "B|C"}}},
      {"backslash ending the contains side", {{"C:\\", "tmp"}, {"end\\", ""}}},
      {"empty contains side", {{"", "реклама"}}},
      {"commas stay word separators", {{"A, B", "C,D"}}},
  };
  for (const PhraseCase& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<TKeyPhraseRow> rows;
    for (const TKeyPhraseRow& row : c.rows) rows.push_back({W(row.contains), W(row.notContains)});
    // The joined text is split again in memory first, so a failure here lies in the joining or
    // splitting and not in the file format.
    const std::string words = JoinTypeWords(rows);
    EXPECT_EQ(SplitTypeWords(words), rows) << U8(words);

    // Through the file as well.
    TType type;
    type.FTitle = "T";
    type.FWords = words;
    type.FEnabled = true;
    ASSERT_TRUE(WriteTypes(kTypeFile, {type}));
    const std::vector<TType> read = ReadTypes();
    ASSERT_EQ(read.size(), 1u);
    // The rows are compared rather than the joined text, since the rows are what the user typed.
    EXPECT_EQ(SplitTypeWords(read[0].FWords), rows);
  }
}

// The separator is added even after an empty target or one that ends in a semicolon: "a;" with the
// phrase b and the exception c becomes "a;;b|c", which keeps the empty entry between them. A
// phrase with both sides empty adds nothing, not even the separator.
TEST_F(CatalogueRoundTripTest, MovedPhraseIsAppendedAfterTheTargetsOwn) {
  struct {
    const char* target;
    TKeyPhraseRow moved;
    const char* result;
  } const cases[] = {
      {"спорт", {"", "реклама"}, "спорт;|реклама"},
      {"", {"футбол", ""}, ";футбол"},
      {"a;", {"b", "c"}, "a;;b|c"},
      {"спорт", {"", ""}, "спорт"},
  };
  for (const auto& c : cases) {
    std::string words = W(c.target);
    AppendTypeWords(words, {W(c.moved.contains), W(c.moved.notContains)});
    EXPECT_EQ(U8(words), c.result) << c.target;
  }
}

// A semicolon parts the entries, so a phrase text holding one is refused, while commas and bars
// are accepted.
TEST_F(CatalogueRoundTripTest, PhraseTextsWithASemicolonAreRefused) {
  EXPECT_TRUE(KeyPhraseHasNoSeparator(W("фильм, кино|мульт")));
  EXPECT_FALSE(KeyPhraseHasNoSeparator("a;b"));
}

// Unlike the category cases, this one has a separate expected command text, because line ends and
// a last semicolon do not come back as typed.
struct MacroCase {
  const char* what;
  const char* title;
  const char* logo;
  const char* commands;  // as a text widget or the file's form gives it
  bool enabled;
  const char* readBack;  // the command text read back, lines joined with "|"
};

// The file keeps a macro's commands on one line, with a bar where the lines broke. Both CR LF and
// bare LF count as one break: "%Today;\n%AllTypes;\n%Refresh" reads back as
// "%Today;|%AllTypes;|%Refresh". Semicolons before a break stay, and one at the very end is cut.
TEST_F(CatalogueRoundTripTest, MacrosReadBackAsWritten) {
  const MacroCase cases[] = {
      {"CR LF lines", "Вечер", "default.vdl:M2", "%LaterTelecasts;\r\n%SortByTime", false, "%LaterTelecasts;|%SortByTime"},
      {"bare LF lines from a text widget", "Ночь", "", "%Today;\n%AllTypes;\n%Refresh", true, "%Today;|%AllTypes;|%Refresh"},
      {"trailing semicolon is cut", "Утро", "", "%Today;", true, "%Today"},
      {"equals sign and leading @ in the title", "@A=B", "", "%Refresh", true, "%Refresh"},
      {"comment-like title", ";Тихо", "", "$NoRefresh;", true, "$NoRefresh"},
      {"comma and trailing backslash in the logo", "Лого", "a,b\\", "%Channel(Один, Два)", true, "%Channel(Один, Два)"},
      {"empty command text", "Пусто", "m.bmp", "", true, ""},
  };
  for (const MacroCase& c : cases) {
    SCOPED_TRACE(c.what);
    TMacroRow row;
    row.macro.FTitle = W(c.title);
    row.macro.FLogo = W(c.logo);
    row.macro.FCommands = W(c.commands);
    row.enabled = c.enabled;
    ASSERT_TRUE(WriteMacros(kMacroFile, {row}));
    // ReadMacroRows returns disabled macros too, so the flag itself can be compared; ReadMacros
    // below leaves them out.
    const std::vector<TMacroRow> read = ReadMacroRows(kMacroFile);
    ASSERT_EQ(read.size(), 1u) << ReadText("Data/Default/macros.mcl");
    EXPECT_EQ(U8(read[0].macro.FTitle), c.title);
    EXPECT_EQ(U8(read[0].macro.FLogo), c.logo);
    EXPECT_EQ(U8(read[0].macro.FCommands), c.readBack);
    EXPECT_EQ(read[0].enabled, c.enabled);
    // The main window's bar takes only enabled macros, by the same title.
    const std::vector<TMacros> bar = ReadMacros();
    // The first case is disabled and must give an empty bar, so bar[0] is looked at only for
    // enabled rows.
    ASSERT_EQ(bar.size(), c.enabled ? 1u : 0u);
    if (c.enabled) {
      EXPECT_EQ(U8(bar[0].FTitle), c.title);
    }
  }
}

// Writing an empty list reports success yet keeps the old contents, so a caller cannot clear a
// catalogue this way and must not read true as proof that the file changed.
TEST_F(CatalogueRoundTripTest, AnEmptyListLeavesTheFileAlone) {
  WriteText("Data/Default/categor.ctl", "A = , a\n");
  WriteText("Data/Default/macros.mcl", "M = , %Today\n");
  EXPECT_TRUE(WriteTypes(kTypeFile, {}));
  EXPECT_TRUE(WriteMacros(kMacroFile, {}));
  EXPECT_EQ(ReadText("Data/Default/categor.ctl"), "A = , a\n");
  EXPECT_EQ(ReadText("Data/Default/macros.mcl"), "M = , %Today\n");
}

// Checks the raw bytes, because reading the rows back would not show the header or which line ends
// were written.
TEST_F(CatalogueRoundTripTest, WritersPutTheHeaderAndWindowsLineEnds) {
  TMacroRow row;
  row.macro.FTitle = W("Вечер");
  row.macro.FCommands = "%Today;\n%Refresh";
  ASSERT_TRUE(WriteMacros(kMacroFile, {row}));
  const std::string bytes = ReadBytes(ProgramFolder() / "Data/Default/macros.mcl");
  // The header is 12 characters, and CR LF makes it 14.
  EXPECT_EQ(bytes.substr(0, 14), ";Macros List\r\n");
  // The empty logo still leaves its comma, so the commands keep their place after it.
  EXPECT_NE(bytes.find(W("Вечер = , %Today;|%Refresh\r\n")), std::string::npos);
}

}  // namespace
