/*
 * Shortens the conversions between UTF-8 and Windows-1251 for test code; the list form of W
 * converts line by line, keeping order and count.
 */
#include "Text1251.h"


#include "Encoding.h"

std::string W(std::string_view utf8) { return plat::Utf8ToCp1251(utf8); }
std::vector<std::string> W(std::initializer_list<std::string_view> utf8Lines) {
  std::vector<std::string> lines;
  lines.reserve(utf8Lines.size());
  for (std::string_view line : utf8Lines) lines.push_back(W(line));
  return lines;
}

std::string U8(std::string_view text1251) { return plat::Cp1251ToUtf8(text1251); }

