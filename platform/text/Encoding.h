#pragma once
// Text inside the core, the plug-ins and the host API is Windows-1251 bytes in std::string;
// these routines are the only places where it meets UTF-8 (files on disk that are UTF-8,
// file-system names, source literals) or KOI8-R.
#include <string>
#include <string_view>

namespace plat {

// Windows-1251 bytes to UTF-8.
std::string Cp1251ToUtf8(std::string_view text);
// UTF-8 to Windows-1251; a character the code page lacks becomes '?', malformed bytes too.
std::string Utf8ToCp1251(std::string_view text);
// Unicode code point of one 1251 byte.
char16_t Cp1251ToUnicode(unsigned char c);
// 1251 byte of a code point, or 0 when the code page lacks it (code point 0 maps to 0 too).
unsigned char UnicodeToCp1251(char32_t cp);

// '0'..'9' only: std::isdigit depends on the locale and on the sign of char.
inline bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The control characters of the code page: 0..31 and 127 (DEL). A text from a file or the
// network that holds one may not become a name, a path, a line of a file or part of a request.
inline bool IsControlChar(char c) {
  const auto u = static_cast<unsigned char>(c);
  return u < 32 || u == 127;
}
inline bool HasControlChar(std::string_view text) {
  for (const char c : text)
    if (IsControlChar(c)) return true;
  return false;
}
// The text with every control character written out ("\n", "\r", "\t", else "\xHH"), for
// showing a name that came from a file or a folder listing: it cannot break a question or a
// message into lines of its own making. Windows-1251 and UTF-8 texts alike (their control
// characters are the same single bytes).
std::string EscapeControlChars(std::string_view text);
// The same for a file-system name (UTF-8), with the Unicode characters that also break a
// line or turn the text's direction around written out as "\uHHHH": the C1 controls
// (U+0080..U+009F), the line and paragraph separators (U+2028, U+2029) and the
// bidirectional marks, embeddings, overrides and isolates.
std::string EscapeFsNameControls(std::string_view utf8);

// Windows upper/lower-casing of the 1251 code page (Cyrillic letters, ё/Ё included).
unsigned char UpCase1251(unsigned char c);
unsigned char LoCase1251(unsigned char c);
std::string AnsiUpperCase(std::string_view text);
std::string AnsiLowerCase(std::string_view text);
// Case-insensitive comparison in the order of a Russian alphabetical list (symbols, digits,
// Latin, then Cyrillic with Ё after Е); <0, 0, >0 like strcmp; 0 only for texts equal
// ignoring case.
int AnsiCompareText(std::string_view a, std::string_view b);
bool AnsiSameText(std::string_view a, std::string_view b);
// A key whose byte order (as unsigned bytes) is the order of AnsiCompareText, for sorting
// many texts without comparing them anew each time.
std::string AnsiCollationKey(std::string_view text);

// KOI8-R letter bytes (192..255, 163, 179) to Windows-1251; other bytes unchanged.
unsigned char KoiToWinByte(unsigned char c);
// The other way: Windows-1251 text as a KOI8-R site would send it (letters recoded, the rest kept).
std::string WinToKoi(std::string_view text1251);

}  // namespace plat

// A Windows-1251 copy of a UTF-8 source literal, converted once per call site.
#define W1251(utf8literal)                                                  \
  ([]() -> const std::string& {                                             \
    static const std::string converted = ::plat::Utf8ToCp1251(utf8literal); \
    return converted;                                                       \
  }())
