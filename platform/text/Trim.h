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

}  // namespace plat
