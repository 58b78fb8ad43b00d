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
