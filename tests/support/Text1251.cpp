#include "Text1251.h"

#include <array>

#include "Encoding.h"

std::string W(std::string_view utf8) { return plat::Utf8ToCp1251(utf8); }
std::vector<std::string> W(std::initializer_list<std::string_view> utf8Lines) {
  std::vector<std::string> lines;
  lines.reserve(utf8Lines.size());
  for (std::string_view line : utf8Lines) lines.push_back(W(line));
  return lines;
}

std::string U8(std::string_view text1251) { return plat::Cp1251ToUtf8(text1251); }

std::string WinToKoi(std::string_view text1251) {
  static const std::array<unsigned char, 256> table = [] {
    std::array<unsigned char, 256> t{};
    for (int c = 0; c < 256; ++c) t[static_cast<std::size_t>(c)] = static_cast<unsigned char>(c);
    for (int k = 128; k < 256; ++k) {
      const unsigned char w = plat::KoiToWinByte(static_cast<unsigned char>(k));
      if (w != k) t[w] = static_cast<unsigned char>(k);
    }
    return t;
  }();
  std::string out(text1251);
  for (char& c : out) c = static_cast<char>(table[static_cast<unsigned char>(c)]);
  return out;
}
