/*
 * Feeds RTF text to ReadRtf and checks the document it returns: paragraphs, the runs inside them,
 * each run's format and the flattened PlainText. Small tables pair an input with the text expected
 * from it, and a failing row prints its RTF. The later tests turn to damaged input: fixed
 * malformed strings, 200000 nested groups, each prefix of a sample and 3000 seeded scrambles. Cut
 * and scrambled input has no exact expected text, so there ValidUtf8 looks at the bytes instead.
 */
#include "RtfReader.h"

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

// Whether text is well-formed UTF-8 (no stray or truncated sequences, no surrogates).
bool ValidUtf8(const std::string& text) {
  std::size_t i = 0;
  while (i < text.size()) {
    const auto c = static_cast<unsigned char>(text[i]);
    std::size_t n = 0;
    char32_t cp = 0;
    if (c < 0x80) {
      ++i;
      continue;
    } else if ((c & 0xE0) == 0xC0) {
      n = 1;
      cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
      n = 2;
      cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
      n = 3;
      cp = c & 0x07;
    } else {
      return false;
    }
    // The last byte needed sits at i + n, so a lone D0 (i = 0, n = 1, size 1) is refused before
    // the loop reads past the text.
    if (i + n >= text.size()) return false;
    for (std::size_t k = 1; k <= n; ++k) {
      const auto d = static_cast<unsigned char>(text[i + k]);
      if ((d & 0xC0) != 0x80) return false;
      // A continuation byte adds six bits: D0 9F starts as 0x10, becomes 0x400 after the shift and
      // 0x41F with the low bits, which is П.
      cp = (cp << 6) | (d & 0x3F);
    }
    if (cp >= 0xD800 && cp <= 0xDFFF) return false;
    i += n + 1;
  }
  return true;
}

TEST(RtfReaderTest, RecognisesRtfByItsOpening) {
  EXPECT_TRUE(IsRtf("{\\rtf1\\ansi text}"));
  EXPECT_FALSE(IsRtf("plain text"));
  EXPECT_FALSE(IsRtf("{\\rt"));
  EXPECT_FALSE(IsRtf(""));
}

TEST(RtfReaderTest, ReadsParagraphsWithTheirFormatting) {
  // The colour table opens with an empty entry, so \cf0 is the automatic colour, \cf1 red and \cf2
  // dark blue. One space after a control word only ends it: of the two after \cf0 the second is
  // text.
  const TRtfDocument doc = ReadRtf(
      "{\\rtf1\\ansi\\ansicpg1251\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}"
      "{\\colortbl ;\\red255\\green0\\blue0;\\red0\\green0\\blue128;}"
      "{\\*\\generator Some writer;}\\viewkind4\\uc1"
      "\\pard\\qc\\b\\fs32 Title\\b0\\par"
      "\\pard\\fs20 plain {\\i italic} \\cf1 red\\cf0  \\ul under\\ulnone\\par"
      "\\qr\\cf2 right\\par}");
  ASSERT_EQ(doc.Paragraphs.size(), 3u);

  const TRtfParagraph& title = doc.Paragraphs[0];
  EXPECT_EQ(title.Align, TRtfAlign::Center);
  ASSERT_EQ(title.Runs.size(), 1u);
  EXPECT_EQ(title.Runs[0].Text, "Title");
  EXPECT_TRUE(title.Runs[0].Format.Bold);
  EXPECT_EQ(title.Runs[0].Format.HalfPoints, 32);

  const TRtfParagraph& body = doc.Paragraphs[1];
  EXPECT_EQ(body.Align, TRtfAlign::Left);
  EXPECT_EQ(body.Text(), "plain italic red under");
  ASSERT_GE(body.Runs.size(), 5u);
  EXPECT_FALSE(body.Runs[0].Format.Bold);
  EXPECT_EQ(body.Runs[0].Format.HalfPoints, 20);
  EXPECT_EQ(body.Runs[1].Text, "italic");
  EXPECT_TRUE(body.Runs[1].Format.Italic);
  EXPECT_FALSE(body.Runs[2].Format.Italic);  // the group ended
  // These runs are found by their text, as their index depends on how the spaces around them are
  // split. A flag also stays false when no such run exists.
  bool sawRed = false;
  bool sawUnderline = false;
  for (const TRtfRun& run : body.Runs) {
    if (run.Text == "red") sawRed = run.Format.Color == TRtfColor{false, 255, 0, 0};
    if (run.Text == "under") sawUnderline = run.Format.Underline && run.Format.Color.Auto;
  }
  EXPECT_TRUE(sawRed);
  EXPECT_TRUE(sawUnderline);

  EXPECT_EQ(doc.Paragraphs[2].Align, TRtfAlign::Right);
  EXPECT_EQ(doc.Paragraphs[2].Runs[0].Format.Color, (TRtfColor{false, 0, 0, 128}));
  EXPECT_EQ(doc.PlainText(), "Title\nplain italic red under\nright");
}

TEST(RtfReaderTest, ReadsCharactersOfEveryForm) {
  struct Case {
    const char* rtf;
    const char* text;
  };
  const Case cases[] = {
      {"{\\rtf1 \\'cf\\'f0\\'e8\\'e2\\'e5\\'f2}", "Привет"},
      {"{\\rtf1 \xcc\xe8\xf0}", "Мир"},
      {"{\\rtf1 \\u1055?\\u1088?\\u1080?}", "При"},
      {"{\\rtf1\\uc0 \\u1055\\u1088}", "Пр"},
      {"{\\rtf1\\uc2 \\u1055\\'3f\\'3fx}", "Пx"},
      {"{\\rtf1 {\\uc2 \\u1055??}\\u1088?}", "Пр"},
      {"{\\rtf1 \\u-10179?\\u-8704?}", "\xF0\x9F\x98\x80"},
      {"{\\rtf1 \\u-10179?x}", "\xEF\xBF\xBDx"},
      {"{\\rtf1 a\\\\b\\{c\\}d}", "a\\b{c}d"},
      {"{\\rtf1 a\\tab b\\line c\\~d}", "a\tb\xE2\x80\xA8" "c\xC2\xA0" "d"},
      {"{\\rtf1 a\\emdash b\\ldblquote c\\rdblquote}", "a\xE2\x80\x94" "b\xE2\x80\x9C" "c\xE2\x80\x9D"},
      {"{\\rtf1 \\unknownword123 kept \\zzz-5 too}", "kept too"},
      {"{\\rtf1 {\\*\\userprops {hidden}} {\\info{\\title T}}shown}", " shown"},
      {"{\\rtf1 line\r\nbreak\\\r\nnext}", "linebreak\nnext"},
      {"{\\rtf1 a\\-b\\_c}", "ab-c"},
  };
  for (const Case& c : cases) EXPECT_EQ(ReadRtf(c.rtf).PlainText(), c.text) << c.rtf;
}

// Word processors write tables as cells and rows, and numbered lists with the number and a
// tab in a group of their own; both must read as text a person can follow.
TEST(RtfReaderTest, TablesReadAsRowsOfCellsAndListNumbersAsText) {
  struct Case {
    const char* rtf;
    const char* text;
  };
  // \cell puts a tab between cells, and \row ends the line without a tab after the last one. The
  // tab inside a list number's group becomes a space, whereas \tab in running text stays a tab.
  const Case cases[] = {
      {"{\\rtf1 \\trowd\\cellx1000\\cellx2000 \\pard\\intbl Day\\cell Show\\cell\\row "
       "\\trowd\\cellx1000\\cellx2000 \\pard\\intbl Mon\\cell News\\cell\\row \\pard after\\par}",
       "Day\tShow\nMon\tNews\nafter"},
      {"{\\rtf1 \\intbl a\\cell \\cell c\\cell\\row}", "a\t\tc"},
      {"{\\rtf1 \\intbl \\cell b\\cell\\row}", "\tb"},
      {"{\\rtf1 \\intbl x\\nestcell y\\nestcell\\nestrow z}", "x\ty\nz"},
      {"{\\rtf1 {\\listtext\\pard\\plain 1.\\tab}First\\par{\\listtext 2.\\tab}Second\\par}",
       "1. First\n2. Second"},
      {"{\\rtf1 {\\pntext\\'b7\\tab}Point\\tab end}", "\xC2\xB7 Point\tend"},
  };
  for (const Case& c : cases) EXPECT_EQ(ReadRtf(c.rtf).PlainText(), c.text) << c.rtf;
}

TEST(RtfReaderTest, PlainResetsAndGroupsRestoreTheFormat) {
  // Closing the group brings back bold for " again", and the second space after the last \plain
  // belongs to the text.
  const TRtfDocument doc = ReadRtf("{\\rtf1\\b\\i bold {\\plain plain} again\\plain  reset}");
  ASSERT_EQ(doc.Paragraphs.size(), 1u);
  const auto& runs = doc.Paragraphs[0].Runs;
  ASSERT_EQ(runs.size(), 4u);
  EXPECT_TRUE(runs[0].Format.Bold && runs[0].Format.Italic);
  EXPECT_EQ(runs[1].Text, "plain");
  EXPECT_EQ(runs[1].Format, TRtfFormat{});
  EXPECT_TRUE(runs[2].Format.Bold);
  EXPECT_EQ(runs[3].Text, " reset");
  EXPECT_EQ(runs[3].Format, TRtfFormat{});
}

TEST(RtfReaderTest, MalformedInputStillGivesADocument) {
  struct Case {
    const char* rtf;
    const char* text;
  };
  const Case cases[] = {
      {"", ""},
      {"{\\rtf1 unclosed", "unclosed"},
      {"}}}} text {{", " text "},
      {"{\\rtf1 end\\", "end"},
      {"{\\rtf1 hex\\'", "hex"},
      {"{\\rtf1 hex\\'4", "hex4"},
      {"{\\rtf1 hex\\'zz}", "hexzz"},
      {"{\\rtf1 \\u}", ""},
      {"{\\rtf1 \\u99999999?x}", "x"},
      {"{\\rtf1 \\fs99999999999999999999 big}", "big"},
      {"{\\rtf1 \\fs-4 neg}", "neg"},
      {"{\\rtf1 {\\colortbl\\red300\\green-1\\blue2}\\cf1 a\\cf99 b\\cf-1 c}", "abc"},
      {"{\\rtf1 \\colortbl\\red1 swallowed", ""},
      {"{\\rtf1 \\aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa1 long}", "long"},
  };
  for (const Case& c : cases) EXPECT_EQ(ReadRtf(c.rtf).PlainText(), c.text) << c.rtf;

  // Red 300 is held to 255, the largest value a colour part can have.
  const TRtfDocument colours = ReadRtf("{\\rtf1 {\\colortbl;\\red300\\green2\\blue3;}\\cf1 a}");
  EXPECT_EQ(colours.Paragraphs.at(0).Runs.at(0).Format.Color, (TRtfColor{false, 255, 2, 3}));
}

TEST(RtfReaderTest, DeepNestingIsReadWithoutExhaustingTheStack) {
  // A reader that called itself once per group would need 200000 stack frames here. The run after
  // the last closing brace must have lost the bold set at each level.
  std::string deep = "{\\rtf1 ";
  for (int i = 0; i < 200000; ++i) deep += "{\\b ";
  deep += "inner";
  for (int i = 0; i < 200000; ++i) deep += "}";
  deep += " outer}";
  const TRtfDocument doc = ReadRtf(deep);
  EXPECT_EQ(doc.PlainText(), "inner outer");
  ASSERT_EQ(doc.Paragraphs.at(0).Runs.size(), 2u);
  EXPECT_TRUE(doc.Paragraphs[0].Runs[0].Format.Bold);
  EXPECT_FALSE(doc.Paragraphs[0].Runs[1].Format.Bold);
}

TEST(RtfReaderTest, EveryCutAndEveryScrambleOfASampleReads) {
  const std::string sample =
      "{\\rtf1\\ansi\\ansicpg1251{\\fonttbl{\\f0 Arial;}}{\\colortbl ;\\red255\\green0\\blue0;}"
      "\\pard\\qc\\b\\fs28 \\'cf\\'f0\\'e8\\'e2\\'e5\\'f2\\b0\\par\\pard\\cf1\\u1055?\\uc2\\u-10179??\\u-8704??"
      "{\\*\\generator x;}\\line\\tab end\\par}";
  for (std::size_t cut = 0; cut <= sample.size(); ++cut)
    EXPECT_TRUE(ValidUtf8(ReadRtf(sample.substr(0, cut)).PlainText())) << cut;

  // With a fixed seed the same edits come up on each run, so a failing round can be repeated.
  std::mt19937 random(20010108u);
  const std::string alphabet = "{}\\'*;- 0123456789abfuclinpardqcrt\xcf\xff\r\n";
  for (int round = 0; round < 3000; ++round) {
    std::string text = sample;
    const int edits = 1 + static_cast<int>(random() % 12);
    for (int e = 0; e < edits; ++e) {
      // The position may equal the size, which is fine for inserting but leaves nothing to erase
      // or overwrite, hence the checks below. The + 1 also keeps the divisor above zero once a
      // text has shrunk to nothing.
      const std::size_t at = random() % (text.size() + 1);
      switch (random() % 3) {
        case 0:
          text.insert(at, 1, alphabet[random() % alphabet.size()]);
          break;
        case 1:
          if (at < text.size()) text.erase(at, 1 + random() % 6);
          break;
        default:
          if (at < text.size()) text[at] = static_cast<char>(random() % 256);
          break;
      }
    }
    const TRtfDocument doc = ReadRtf(text);
    for (const TRtfParagraph& p : doc.Paragraphs)
      for (const TRtfRun& r : p.Runs) {
        ASSERT_TRUE(ValidUtf8(r.Text)) << text;
        // Scrambled digits after \fs can ask for a zero or negative size; a run must still come
        // out at 1 point (2 half-points) or more.
        ASSERT_GE(r.Format.HalfPoints, 2);
      }
  }
}

}  // namespace
