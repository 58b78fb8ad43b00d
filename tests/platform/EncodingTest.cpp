#include "Encoding.h"

#include <gtest/gtest.h>

TEST(Encoding, RoundTripsEveryAssignedByte) {
  for (int b = 1; b < 256; ++b) {
    if (b == 0x98) continue;  // unassigned in the code page
    const std::string one(1, static_cast<char>(b));
    EXPECT_EQ(plat::Utf8ToCp1251(plat::Cp1251ToUtf8(one)), one) << b;
  }
}

TEST(Encoding, KnownLettersAndCasing) {
  EXPECT_EQ(plat::Cp1251ToUtf8("\xC0\xFF\xA8\xB8\x96"), "АяЁё–");
  EXPECT_EQ(plat::Utf8ToCp1251("Ёжик €"), "\xA8\xE6\xE8\xEA \x88");
  EXPECT_EQ(plat::Utf8ToCp1251("日本"), "??");
  EXPECT_EQ(plat::Utf8ToCp1251("\xD0"), "?");  // cut in the middle of a character
  EXPECT_EQ(plat::AnsiUpperCase(W1251("ёжик abc")), W1251("ЁЖИК ABC"));
  EXPECT_TRUE(plat::AnsiSameText(W1251("Первый"), W1251("ПЕРВЫЙ")));
  EXPECT_EQ(plat::KoiToWinByte(193), 224);
  EXPECT_EQ(plat::KoiToWinByte(192), 254);
  EXPECT_EQ(plat::KoiToWinByte(163), 184);
  EXPECT_EQ(plat::KoiToWinByte('A'), 'A');
  // Every Windows-1251 letter goes to KOI8-R and back unchanged.
  const std::string letters = W1251("АБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯабвгдеёжзийклмнопрстуфхцчшщъыьэюя 12 ab");
  const std::string koi = plat::WinToKoi(letters);
  EXPECT_NE(koi, letters);
  std::string back;
  for (char c : koi) back.push_back(static_cast<char>(plat::KoiToWinByte(static_cast<unsigned char>(c))));
  EXPECT_EQ(back, letters);
}

TEST(Encoding, TitlesCompareInRussianAlphabeticalOrder) {
  // Each text sorts before the next one.
  const char* const ordered[] = {"«Время»", "1 канал", "Zoo", "Ель", "ёлка", "Жук", "Шоу", "Я"};
  for (size_t i = 0; i + 1 < std::size(ordered); ++i)
    EXPECT_LT(plat::AnsiCompareText(plat::Utf8ToCp1251(ordered[i]), plat::Utf8ToCp1251(ordered[i + 1])), 0)
        << ordered[i] << " / " << ordered[i + 1];
  EXPECT_EQ(plat::AnsiCompareText(W1251("ЁЖ"), W1251("ёж")), 0);
  EXPECT_LT(plat::AnsiCompareText(W1251("Ель"), W1251("Ель!")), 0);
}

// A name shown to the user keeps every character it has, but the ones that would break it
// into lines of its own making (or turn the line around) are written out: what follows a
// line break in a file name cannot pass for a line of the question it is shown in.
TEST(Encoding, ControlCharactersOfANameAreWrittenOut) {
  struct Case {
    const char* name;
    std::string text;
    std::string bytes;  // EscapeControlChars, for Windows-1251 and UTF-8 text alike
    std::string utf8;   // EscapeFsNameControls, for a file-system name
  };
  const Case cases[] = {
      {"plain", "conv/Канал.vdc", "conv/Канал.vdc", "conv/Канал.vdc"},
      {"line breaks and tab", "a\nb\r\nc\td", "a\\nb\\r\\nc\\td", "a\\nb\\r\\nc\\td"},
      {"other controls", std::string("x\0y\x1B\x7F", 5), "x\\x00y\\x1B\\x7F", "x\\x00y\\x1B\\x7F"},
      {"line and paragraph separators", "a\u2028b\u2029c", "a\u2028b\u2029c", "a\\u2028b\\u2029c"},
      {"next line, a C1 control", "a\u0085b", "a\u0085b", "a\\u0085b"},
      {"direction turned around", "evil\u202Ecdv.exe\u2066\u200F", "evil\u202Ecdv.exe\u2066\u200F",
       "evil\\u202Ecdv.exe\\u2066\\u200F"},
      {"neighbours of those kept", "\u2027\u2030\u00A0\u2065", "\u2027\u2030\u00A0\u2065", "\u2027\u2030\u00A0\u2065"},
      {"Windows-1251 letters", "\xCA\xE0\xED\xE0\xEB\x0A", "\xCA\xE0\xED\xE0\xEB\\n", "\xCA\xE0\xED\xE0\xEB\\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(plat::EscapeControlChars(c.text), c.bytes);
    EXPECT_EQ(plat::EscapeFsNameControls(c.text), c.utf8);
    EXPECT_FALSE(plat::HasControlChar(plat::EscapeControlChars(c.text)));
  }
}
