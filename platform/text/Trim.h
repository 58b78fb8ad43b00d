#pragma once
// Trimming, the one routine every reader of the program's texts shares. Texts are
// Windows-1251 bytes; the Cyrillic bytes above 127 are never trimmed.
#include <string>
#include <string_view>

namespace plat {

// Leading and trailing characters up to and including 32 (blanks and control characters).
std::string_view TrimView(std::string_view text);
std::string Trim(std::string_view text);
std::string TrimLeft(std::string_view text);
std::string TrimRight(std::string_view text);

// Leading and trailing characters of the set `chars`, for formats that trim only some
// blanks (INI files trim blanks and tabs but keep other control characters).
std::string_view TrimView(std::string_view text, std::string_view chars);
// Spaces and tabs only, as the settings store and desktop entries trim lines and values.
inline std::string_view TrimSpacesAndTabs(std::string_view text) { return TrimView(text, " \t"); }

// The blanks INI files trim around sections, keys and values, as the Windows private-profile
// routines do; other control characters belong to the text.
inline bool IsIniBlank(char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f'; }
inline std::string_view TrimIniBlanks(std::string_view text) {
  while (!text.empty() && IsIniBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsIniBlank(text.back())) text.remove_suffix(1);
  return text;
}

}  // namespace plat
