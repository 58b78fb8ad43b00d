/*
 * Pins down the small string helpers by comparing their results with literal expected text. The
 * inputs lean on the edges: empty strings, counts below zero or past the end, escaped separators
 * and Windows-1251 bytes above 127. SplitAt gets the closest look, since it fills two output
 * strings and callers pass the same variable as input and output. The tests share no state, so
 * they can run in any order.
 */
#include "Strs.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Encoding.h"

namespace {

struct SplitCase {
  const char* text;
  char sep;
  const char* left;
  const char* right;
};

}  // namespace

TEST(Strs, TrimDropsControlsButKeepsCyrillic) {
  EXPECT_EQ(Trim(" \t\r\n a b \x01\x1F "), "a b");
  EXPECT_EQ(Trim(W1251(" Ая ")), W1251("Ая"));  // bytes above 127 are letters, not blanks
  EXPECT_EQ(Trim("\xA0x\xA0"), "\xA0x\xA0");    // a non-breaking space is no blank here
  EXPECT_EQ(Trim("   "), "");
  EXPECT_EQ(TrimLeft("  a  "), "a  ");
  EXPECT_EQ(TrimRight("  a  "), "  a");
}

TEST(Strs, SplitAtCutsAtFirstUnescapedSeparator) {
  const SplitCase cases[] = {
      {"Name = a, b", '=', "Name", "a, b"},
      {"Na\\=me = x", '=', "Na=me", "x"},               // escape before the cut resolved
      {"Ch = desc\\, more, x", '=', "Ch", "desc\\, more, x"},  // escape after the cut kept
      {"desc\\, more, x", ',', "desc, more", "x"},
      {"  no separator  ", '=', "  no separator  ", ""},  // whole, not trimmed
      {"  esc\\=aped  ", '=', "  esc=aped  ", ""},
      {"= value", '=', "", "value"},
      {"a\\=\\=b=c", '=', "a==b", "c"},
      {"key==v", '=', "key", "=v"},
      {"\\=", '=', "=", ""},
      {"", '=', "", ""},
      {W1251("Канал = Первый").c_str(), '=', W1251("Канал").c_str(), W1251("Первый").c_str()},
  };
  for (const auto& c : cases) {
    // Both outputs start as "old" so that a part left unwritten shows up: splitting "" must still
    // set left and right to "".
    std::string left = "old", right = "old";
    SplitAt(c.text, c.sep, left, right);
    EXPECT_EQ(left, c.left) << c.text;
    EXPECT_EQ(right, c.right) << c.text;
  }
}

TEST(Strs, SplitAtAcceptsItsOwnOutputAsInput) {
  // Readers peel fields off one line in a loop: SplitAt(rest, ',', field, rest).
  std::string rest = "one, two\\, three, four";
  std::string field;
  std::vector<std::string> fields;
  // The loop ends only because SplitAt empties rest when no separator is left: after "one" and
  // "two, three", rest is "four", which goes whole into field.
  while (!rest.empty()) {
    SplitAt(rest, ',', field, rest);
    fields.push_back(field);
  }
  EXPECT_EQ(fields, (std::vector<std::string>{"one", "two, three", "four"}));

  std::string line = "x = y";
  std::string right;
  // Here the input doubles as the left output, the mirror of the loop above, where it doubles as
  // the right one.
  SplitAt(line, '=', line, right);
  EXPECT_EQ(line, "x");
  EXPECT_EQ(right, "y");
}

TEST(Strs, CopyAndPad) {
  EXPECT_EQ(CopyLeft("abcdef", 3), "abc");
  EXPECT_EQ(CopyLeft("abc", 10), "abc");
  EXPECT_EQ(CopyLeft("abc", 0), "");
  // A negative count acts as zero: CopyLeft takes nothing, and CopyAfter below skips nothing.
  EXPECT_EQ(CopyLeft("abc", -2), "");
  EXPECT_EQ(CopyAfter("abcdef", 2), "cdef");
  EXPECT_EQ(CopyAfter("abc", 3), "");
  EXPECT_EQ(CopyAfter("abc", 7), "");
  EXPECT_EQ(CopyAfter("abc", 0), "abc");
  EXPECT_EQ(CopyAfter("abc", -1), "abc");
  EXPECT_EQ(PadZeros("7", 3), "007");
  EXPECT_EQ(PadZeros("1234", 3), "1234");
  EXPECT_EQ(PadZeros("", 2), "00");
  EXPECT_EQ(PadZeros("5", -1), "5");
}

TEST(Strs, CharacterSetRoutines) {
  EXPECT_EQ(DeleteChars("a-b_c-", "-_"), "abc");
  EXPECT_EQ(DeleteChars(W1251("ёлка"), W1251("ё")), W1251("лка"));
  EXPECT_EQ(DeleteSpaces(" a b  c "), "abc");
  EXPECT_EQ(ReplaceChars("a;b,c", ";,", '|'), "a|b|c");
  EXPECT_EQ(CharsToSpaces("a_b\tc", "_\t"), "a b c");
  // The inserted text is never scanned again, even when it holds a character of the set.
  EXPECT_EQ(ReplaceCharsStr("a-b-c", "-", "--"), "a--b--c");
  // Each character is judged once in the source text: a becomes b, b becomes b and c stays, which
  // gives "bbc".
  EXPECT_EQ(ReplaceCharsStr("abc", "ab", "b"), "bbc");
  EXPECT_EQ(ReplaceCharsStr("a-b", "-", ""), "ab");
  EXPECT_EQ(ReplaceCharsStr("", "-", "x"), "");
  EXPECT_EQ(ReplaceCharsStr("a-b", "", "x"), "a-b");
}

TEST(Strs, FoldAndUnfoldLines) {
  // "\r" alone becomes the bar and "\n" just vanishes, so the bare "\n" after "two" joins it to
  // "three".
  EXPECT_EQ(FoldLines("one\r\ntwo\nthree\r"), "one|twothree|");
  EXPECT_EQ(UnfoldLines("one|two||"), "one\r\ntwo\r\n\r\n");
  const std::string text = "first line\r\nsecond\r\n\r\nlast";
  // The round trip holds because the text ends its lines with "\r\n" and has no bar of its own.
  EXPECT_EQ(UnfoldLines(FoldLines(text)), text);
}
