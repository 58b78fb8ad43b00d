/*
 * Checks the text routines for titles, tags, quotes, lists and placeholders, mostly through tables
 * of input and expected output. DeleteTags and ReplaceAllText are also run on random text against
 * slow reference versions that search again after each change. Many routines edit their argument
 * in place, so the loops copy the table's text into a string first. Bytes above 127 are
 * Windows-1251, written as hex escapes or converted with W1251. CleanTitle depends on the global
 * Ini, which its fixture puts back after the test.
 */
#include "TextRoutines.h"

#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Encoding.h"
#include "Settings.h"

namespace {

using Strings = std::vector<std::string>;

// The removal the routines stand for, done the slow way: search from the front, delete,
// search again. The fast routines must give the same text.
void SlowReplaceIgnoringCase(std::string& s, const std::string& oldText, const std::string& newText) {
  // oldText must not be empty: an empty one is found at every position, and with a non-empty
  // newText the loop would never end. Matches are found in an upper-cased copy, whose offsets
  // serve for s as long as upper-casing keeps the length.
  const std::string upperOld = plat::AnsiUpperCase(oldText);
  std::string upper = plat::AnsiUpperCase(s);
  std::size_t pos = 0;
  while ((pos = upper.find(upperOld, pos)) != std::string::npos) {
    s.replace(pos, oldText.size(), newText);
    // The copy gets the same edit as s, or the offsets of later matches would drift apart.
    upper.replace(pos, oldText.size(), plat::AnsiUpperCase(newText));
    // Moves past the inserted text so it is never matched. "aaa" with "aa" to "b" becomes "ba",
    // and the search goes on at 1, where a single "a" is left.
    pos += newText.size();
  }
}

std::string SlowDeleteTags(std::string s) {
  while (!s.empty()) {
    const std::size_t p = s.find('<');
    if (p == std::string::npos) break;
    const std::size_t q = s.find('>');
    // A ">" ahead of the first "<" is dropped alone and the search starts over. ">a<b>c" first
    // becomes "a<b>c", then "ac". With no "<" left the loop has already stopped, so "a>b" keeps
    // its bracket.
    if (q != std::string::npos && p > q) {
      s.erase(q, 1);
      continue;
    }
    const std::size_t end = s.find('>', p);
    // The unterminated case needs its own branch: with p at 0, npos - p + 1 wraps round to 0,
    // nothing would be erased and the loop would not end.
    s.erase(p, end == std::string::npos ? std::string::npos : end - p + 1);
  }
  // Entities come last because removing a tag can join the halves of one, as in "&nb<i>sp;".
  SlowReplaceIgnoringCase(s, "&NBSP;", " ");
  SlowReplaceIgnoringCase(s, "&QUOT;", "\"");
  return s;
}

std::string RandomText(std::mt19937& rng, std::string_view alphabet, int maxLength) {
  std::uniform_int_distribution<int> length(0, maxLength);
  // The bounds are inclusive, hence the - 1; an empty alphabet would wrap it round to a huge
  // index.
  std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
  std::string s;
  for (int n = length(rng); n > 0; --n) s.push_back(alphabet[pick(rng)]);
  return s;
}

Strings Split(std::string_view text, char delim) {
  Strings list;
  SplitToList(text, delim, list);
  return list;
}

// Keeps the global DelPoints setting around each test, so the values the test sets don't leak into
// other tests, even when an expectation fails.
class CleanTitleTest : public ::testing::Test {
 protected:
  void SetUp() override { saved_ = Ini.DelPoints; }
  void TearDown() override { Ini.DelPoints = saved_; }

 private:
  bool saved_ = true;
};

}  // namespace

TEST(SplitToList, ItemsEscapesAndEmptyItems) {
  const struct {
    const char* text;
    char delim;
    Strings items;
  } cases[] = {
      {"a\\;b; c ;", ';', {"a;b", "c"}},  // escape restored, no empty last item
      {" a ,, b ", ',', {"a", "", "b"}},
      {",a", ',', {"", "a"}},
      {"a, b\\,", ',', {"a", "b,"}},
      {"a;;", ';', {"a", ""}},
      {"single", ';', {"single"}},
      {" \t ", ';', {}},
      {"", ';', {}},
  };
  for (const auto& c : cases) EXPECT_EQ(Split(c.text, c.delim), c.items) << c.text;

  // SplitToList appends to the list it is given and does not clear it first.
  Strings list{"kept"};
  SplitToList("x;y", ';', list);
  EXPECT_EQ(list, (Strings{"kept", "x", "y"}));
}

TEST(SplitToList, ReadsBackWhatEscapeTextWrote) {
  const Strings items{W1251("Новости, спорт"), "a,,b", ",lead", "plain"};
  std::string line;
  // Items are joined with ", ", and reading back trims the blank after the comma. Commas inside an
  // item are escaped, so "a,,b" is written as "a\,\,b" and comes back as one item.
  for (const auto& item : items) line += (line.empty() ? "" : ", ") + EscapeText(item, ",");
  EXPECT_EQ(Split(line, ','), items);
  // Only the delimiter gets a backslash; one already in the text is left as it is.
  EXPECT_EQ(EscapeText("a,b\\c", ","), "a\\,b\\c");
  EXPECT_EQ(EscapeText("x", ""), "x");
  // The delimiter counts as one whole string: "::" gets a single backslash, not one for each
  // colon.
  EXPECT_EQ(EscapeText("::", "::"), "\\::");
}

TEST(WordsInText, BothModes) {
  // With mode true all the words must occur in the text; with false none of them may. An empty
  // word list passes in both modes.
  const struct {
    const char* words;
    const char* text;
    bool mode;
    bool result;
  } cases[] = {
      {"B,A", "A B", true, true},     // order does not matter
      {"A, C", "A B", true, false},
      {"A, B ", "A B", true, true},   // the last word is trimmed too
      {"A,,B", "A B", true, false},   // an empty word never occurs
      {"A,,B", "C", false, true},     // ...and is ignored when none may occur
      {"A, ", "A", true, false},
      {"", "X", true, true},
      {"", "X", false, true},
      {"C,D", "A B", false, true},
      {"C, B", "A B", false, false},
      {"AB", "XABY", true, true},     // a word is any substring
      {"a", "A", true, false},        // the test itself is case-sensitive
  };
  for (const auto& c : cases)
    EXPECT_EQ(WordsInText(c.words, c.text, c.mode), c.result) << c.words << " / " << c.text;
  EXPECT_TRUE(WordsInText(W1251("ФУТБОЛ, ЛИГА"), W1251("ЛИГА ЧЕМПИОНОВ. ФУТБОЛ"), true));
}

TEST_F(CleanTitleTest, StripsBlanksStarsAndOptionallyPoints) {
  const struct {
    const char* text;
    const char* withPoints;  // DelPoints on
    const char* keepPoints;  // DelPoints off
  } cases[] = {
      {"  * Title. ", "Title", "Title."},
      {".Title", ".Title", ".Title"},  // a leading "." is never removed
      {"Title...", "Title", "Title..."},
      {"Title .*.", "Title", "Title .*."},
      {"\xA0*Title*\xA0", "Title", "Title"},
      {"A\xA0" "B", "A B", "A B"},
      {"\t***\r\n", "", ""},
      {"", "", ""},
  };
  for (const auto& c : cases) {
    // The setting is read during the call, so it has to be set before each one. "Title .*." loses
    // its whole tail with points on; with points off the last "." stops the stripping at once and
    // the text stays whole.
    Ini.DelPoints = true;
    EXPECT_EQ(CleanTitle(c.text), c.withPoints) << c.text;
    Ini.DelPoints = false;
    EXPECT_EQ(CleanTitle(c.text), c.keepPoints) << c.text;
  }
}

TEST(CoolQuotes, PairsAndDropsUnpairedMarks) {
  // Some literals are cut in two, as in "\xAB" "a", because a hex escape takes in all the hex
  // digits that follow and "\xABa" would be read as one character.
  const struct {
    const char* in;
    const char* out;
  } cases[] = {
      {"Film \"Kino\"", "Film \xABKino\xBB"},
      {"\"a\" and 'b'", "\xAB" "a\xBB and \xAB" "b\xBB"},
      {"Film \"Kino", "Film Kino"},  // lone "«" turned "»", then dropped
      {"d'Artagnan", "dArtagnan"},
      {"\"He said \"hi\"\"", "\xABHe said \xABhi\xBB\xBB"},
      {"\"a \"", "\xAB" "a \xBB"},  // after a blank a mark opens, the last one closes
      {"\"\"", "\xAB\xBB"},
      {"\xAB" "abc", "abc"},
      {"no marks", "no marks"},
      {"", ""},
  };
  for (const auto& c : cases) {
    std::string s = c.in;
    CoolQuotes(s);
    EXPECT_EQ(s, c.out) << c.in;
  }
}

TEST(DelDoubleChar, ShrinksRuns) {
  const struct {
    char ch;
    const char* in;
    const char* out;
  } cases[] = {
      {' ', "a  b   c  ", "a b c "},
      {'-', "--", "-"},
      {'-', "a-b", "a-b"},
      {' ', "", ""},
  };
  for (const auto& c : cases) {
    std::string s = c.in;
    DelDoubleChar(c.ch, s);
    EXPECT_EQ(s, c.out) << c.in;
  }
}

TEST(DeleteTags, TagsStrayBracketsAndEntities) {
  const struct {
    const char* in;
    const char* out;
  } cases[] = {
      {"<b>Bold</b> text", "Bold text"},
      {">a<b>c", "ac"},           // ">" before a "<" goes
      {"x>y>z<p>", "xyz"},
      {"a<b", "a"},               // unterminated tag runs to the end
      {"a>b", "a>b"},             // no "<" after it: stays
      {"<a>x>", "x>"},
      {"<<a>b>", "b>"},
      {"a&nbsp;b&QUOT;c&Nbsp;", "a b\"c "},
      {"&nb<i>sp;", " "},         // entities are looked for once the tags are gone
      {"&amp; &nbsp", "&amp; &nbsp"},
      {"", ""},
  };
  for (const auto& c : cases) {
    std::string s = c.in;
    DeleteTags(s);
    EXPECT_EQ(s, c.out) << c.in;
  }
}

TEST(DeleteTags, SameAsRemovingTagsOneByOne) {
  // A fixed seed repeats the same texts on each run, so a mismatch can be reproduced.
  std::mt19937 rng(20240305);
  for (int i = 0; i < 3000; ++i) {
    // The alphabet holds the brackets and the letters of both entities in both cases, so that
    // tags, stray brackets and pieces of entities come up often in short texts.
    const std::string text = RandomText(rng, "<>a&nNbBsSpPqQuUoOtT; ", 24);
    std::string fast = text;
    DeleteTags(fast);
    ASSERT_EQ(fast, SlowDeleteTags(text)) << text;
  }
}

TEST(ReplaceAllText, IgnoresCaseAndSkipsInsertedText) {
  // Matches are taken from the left without overlap, and an empty oldText changes nothing.
  const struct {
    const char* text;
    const char* oldText;
    const char* newText;
    const char* out;
  } cases[] = {
      {"Hello hello HELLO", "hello", "bye", "bye bye bye"},
      {"ab", "a", "aa", "aab"},
      {"aaa", "aa", "b", "ba"},
      {"a-b-c", "-", "", "abc"},
      {"abc", "", "x", "abc"},
      {"", "a", "x", ""},
  };
  for (const auto& c : cases) {
    std::string s = c.text;
    ReplaceAllText(s, c.oldText, c.newText);
    EXPECT_EQ(s, c.out) << c.text;
  }
  // Case is ignored for Cyrillic letters in Windows-1251 too, not just for ASCII.
  std::string ru = W1251("Привет, ПРИВЕТ, приВЕТ!");
  ReplaceAllText(ru, W1251("привет"), "x");
  EXPECT_EQ(ru, "x, x, x!");
}

TEST(ReplaceAllText, SameAsSearchingAgainAfterEachInsert) {
  std::mt19937 rng(7);
  const char* olds[] = {"a", "ab", "aab", "aba", "BA", "abab"};
  const char* news[] = {"", "x", "ab", "AaB"};
  for (int i = 0; i < 3000; ++i) {
    const std::string text = RandomText(rng, "aAbB", 20);
    const std::string oldText = olds[i % std::size(olds)];
    // The replacement changes every seven rounds while the search text cycles through six, so each
    // replacement meets every search text: rounds 0 to 6 try "" with all of them.
    const std::string newText = news[(i / 7) % std::size(news)];
    std::string fast = text, slow = text;
    ReplaceAllText(fast, oldText, newText);
    SlowReplaceIgnoringCase(slow, oldText, newText);
    ASSERT_EQ(fast, slow) << text << " / " << oldText << " / " << newText;
  }
}

TEST(ReplaceParam, Placeholders) {
  // Names match in any letter case, and a placeholder with another name stays as written.
  EXPECT_EQ(ReplaceParam("%title% on %Title% at %TIME%", "TITLE", "News"),
            "News on News at %TIME%");
  EXPECT_EQ(ReplaceParam("[%T%]", "t", "%t%"), "[%t%]");  // a value is inserted once
  // Neighbouring placeholders share no percent sign: "%-%" is replaced between "%BEGIN%" and
  // "%END%", which keep theirs.
  EXPECT_EQ(ReplaceParam("%BEGIN%%-%%END%", "-", " - "), "%BEGIN% - %END%");
  EXPECT_EQ(ReplaceParam("a %x% b", "x", ""), "a  b");
  // A name counts only between two percent signs, and below an empty name does not match "%%".
  EXPECT_EQ(ReplaceParam("100%title", "title", "x"), "100%title");
  EXPECT_EQ(ReplaceParam("%%", "", "x"), "%%");
  EXPECT_EQ(ReplaceParam("", "x", "y"), "");
  EXPECT_EQ(ReplaceParam(W1251("Канал: %channel%"), "CHANNEL", W1251("Первый")),
            W1251("Канал: Первый"));
}

TEST(KoiToWin, EveryLetterAndNothingElse) {
  // The Russian alphabet, lower case then upper case, ё and Ё in their places, as KOI8-R.
  std::string koi =
      "\xC1\xC2\xD7\xC7\xC4\xC5\xA3\xD6\xDA\xC9\xCA\xCB\xCC\xCD\xCE\xCF\xD0\xD2\xD3\xD4\xD5"
      "\xC6\xC8\xC3\xDE\xDB\xDD\xDF\xD9\xD8\xDC\xC0\xD1"
      "\xE1\xE2\xF7\xE7\xE4\xE5\xB3\xF6\xFA\xE9\xEA\xEB\xEC\xED\xEE\xEF\xF0\xF2\xF3\xF4\xF5"
      "\xE6\xE8\xE3\xFE\xFB\xFD\xFF\xF9\xF8\xFC\xE0\xF1";
  KoiToWin(koi);
  EXPECT_EQ(koi, W1251("абвгдеёжзийклмнопрстуфхцчшщъыьэюяАБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ"));

  std::string others;
  // In KOI8-R the Russian letters fill 192 to 255, except ё at 163 and Ё at 179. The other 190
  // byte values below 192 must pass through unchanged.
  for (int b = 0; b < 192; ++b)
    if (b != 163 && b != 179) others.push_back(static_cast<char>(b));
  const std::string before = others;
  KoiToWin(others);
  EXPECT_EQ(others, before);
}

TEST(StripTitleQuotes, OuterMarksOnly) {
  // Marks go only when none of the same kind remains inside. In "«a» and «b»" the first and last
  // marks belong to different pairs, so removing them would leave the inner ones unbalanced.
  const struct {
    const char* in;
    const char* out;
  } cases[] = {
      {"\"Word\"", "Word"},
      {"\xABWord\xBB", "Word"},
      {"\"\xABWord\xBB\"", "Word"},
      {"\"Word", "Word"},
      {"\xAB" "a\xBB and \xAB" "b\xBB", "\xAB" "a\xBB and \xAB" "b\xBB"},  // inner marks: unchanged
      {"\"a\"b\"", "\"a\"b\""},
      {"\"\"", ""},
      {"Word", "Word"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(StripTitleQuotes(c.in), c.out) << c.in;
}

TEST(SmallFormatting, StarsGroupsAndFlags) {
  // Only a title of exactly three stars is spaced out; for any other title the first argument
  // comes back.
  EXPECT_EQ(StarsTitle("10:00", "***"), "* * *");
  EXPECT_EQ(StarsTitle("10:00", "****"), "10:00");
  EXPECT_EQ(StarsTitle("10:00", " ***"), "10:00");

  // Groups are counted from the right, and a length divisible by three must not start with a
  // comma: "123456" gives "123,456".
  const std::pair<const char*, const char*> groups[] = {
      {"", ""}, {"1", "1"}, {"123", "123"}, {"1234", "1,234"},
      {"123456", "123,456"}, {"1234567", "1,234,567"}};
  for (const auto& [in, out] : groups) EXPECT_EQ(GroupThousands(in), out) << in;

  EXPECT_EQ(BoolToYesNo(true), W1251("Да"));
  EXPECT_EQ(BoolToYesNo(false), W1251("Нет"));
  EXPECT_EQ(BoolToDigit(true), '1');
  EXPECT_EQ(BoolToDigit(false), '0');
}

TEST(NextSpacePos, FindsBlankAtOrAfter) {
  const std::string text = "abc def ghi";  // blanks at 4 and 8
  // Positions count from 1. With no blank ahead the position itself comes back, even past the end
  // (20 gives 20), and 0 searches from the start.
  const std::pair<int, int> cases[] = {{1, 4}, {4, 4}, {5, 8}, {9, 9}, {11, 11}, {20, 20}, {0, 4}};
  for (const auto& [pos, result] : cases) EXPECT_EQ(NextSpacePos(pos, text), result) << pos;
  EXPECT_EQ(NextSpacePos(3, ""), 3);
}

TEST(SplitAtPoint, LastPointBeforePosition) {
  // The search runs backwards from pos, counted from 1, and turns the first "." it meets into "|".
  // In "Ab. Cd. Ef" position 9 reaches the point at 7, while position 5 reaches the one at 3. An
  // "=" on the way ends the search with the text unchanged.
  const struct {
    int pos;
    const char* in;
    const char* out;
  } cases[] = {
      {9, "Ab. Cd. Ef", "Ab. Cd| Ef"},
      {5, "Ab. Cd. Ef", "Ab| Cd. Ef"},
      {4, "a=b.c", "a=b|c"},          // a point at the position itself
      {6, "T.x=abc", "T.x=abc"},      // "=" met first
      {3, "ab.", "ab."},              // position not below the length
      {0, "a.b", "a.b"},
      {2, "abc", "abc"},
  };
  for (const auto& c : cases) EXPECT_EQ(SplitAtPoint(c.pos, c.in), c.out) << c.in << " @" << c.pos;
}

TEST(AddHistoryItem, InsertsFirstUnlessPresent) {
  Strings history{"b", "a"};
  // An item already present keeps its place; it is not moved to the front.
  AddHistoryItem(history, "a");
  EXPECT_EQ(history, (Strings{"b", "a"}));
  AddHistoryItem(history, "A");  // exact comparison
  EXPECT_EQ(history, (Strings{"A", "b", "a"}));
  AddHistoryItem(history, "");
  EXPECT_EQ(history, (Strings{"", "A", "b", "a"}));
}

TEST(DrawProgressRect, RoundsHalvesToEven) {
  // The inner width is the cell's 102 less 2. The bar starts one pixel inside the left and top
  // edges, and its bottom lies two above the cell's: 40 gives 38.
  const TRect cell{10, 20, 112, 40};  // inner width 100
  const struct {
    int position, maximum, width;
  } cases[] = {
      {1, 2, 50}, {1, 8, 12}, {3, 8, 38}, {5, 8, 62}, {0, 5, 0}, {5, 5, 100}, {1, 3, 33},
      {2, 3, 67}, {3, 0, 0},  // no maximum, no bar
  };
  // Exact halves show the rounding: 1/8 is 12.5 and gives 12, 3/8 is 37.5 and gives 38, 5/8 is
  // 62.5 and gives 62. Plain rounding up would draw the first and the last one pixel wider.
  for (const auto& c : cases) {
    const TRect r = DrawProgressRect(c.position, c.maximum, cell);
    EXPECT_EQ(r, (TRect{11, 21, 11 + c.width, 38})) << c.position << "/" << c.maximum;
  }
}
