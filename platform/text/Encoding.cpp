/*
 * Converts text between Windows-1251 and UTF-8 and between KOI8-R and Windows-1251, changes case
 * and compares text within 1251, and writes control characters as visible escapes. Nearly all of
 * it is table lookup by byte: 1251 bytes go through a code point table to UTF-8, and decoded UTF-8
 * comes back through the reverse of that same table. Comparison upper-cases each byte first and
 * then looks up its sort weight, so the case table and the weight table have to agree on which
 * bytes are letters. The tables do not change once built, so the functions can be called in any
 * order.
 */
#include "Encoding.h"

#include <algorithm>
#include <array>

namespace plat {
namespace {
// Windows-1251 bytes 0x80..0xFF as Unicode code points (0x98 is unassigned and kept as U+0098).
static constexpr char16_t kCp1251High[128] = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021,
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x0098, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7,
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417,
    0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F,
    0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427,
    0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F,
    0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437,
    0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F,
    0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447,
    0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F,
};

// Windows upper-casing of the 1251 code page, byte to byte.
static constexpr unsigned char kUpper1251[256] = {
    0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15,
    16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31,
    32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 45, 46, 47,
    48, 49, 50, 51, 52, 53, 54, 55, 56, 57, 58, 59, 60, 61, 62, 63,
    64, 65, 66, 67, 68, 69, 70, 71, 72, 73, 74, 75, 76, 77, 78, 79,
    80, 81, 82, 83, 84, 85, 86, 87, 88, 89, 90, 91, 92, 93, 94, 95,
    96, 65, 66, 67, 68, 69, 70, 71, 72, 73, 74, 75, 76, 77, 78, 79,
    80, 81, 82, 83, 84, 85, 86, 87, 88, 89, 90, 123, 124, 125, 126, 127,
    128, 129, 130, 129, 132, 133, 134, 135, 136, 137, 138, 139, 140, 141, 142, 143,
    128, 145, 146, 147, 148, 149, 150, 151, 152, 153, 138, 155, 140, 141, 142, 143,
    160, 161, 161, 163, 164, 165, 166, 167, 168, 169, 170, 171, 172, 173, 174, 175,
    176, 177, 178, 178, 165, 181, 182, 183, 168, 185, 170, 187, 163, 189, 189, 175,
    192, 193, 194, 195, 196, 197, 198, 199, 200, 201, 202, 203, 204, 205, 206, 207,
    208, 209, 210, 211, 212, 213, 214, 215, 216, 217, 218, 219, 220, 221, 222, 223,
    192, 193, 194, 195, 196, 197, 198, 199, 200, 201, 202, 203, 204, 205, 206, 207,
    208, 209, 210, 211, 212, 213, 214, 215, 216, 217, 218, 219, 220, 221, 222, 223,
};

// The counterpart of kUpper1251: each pair must appear in both tables. Ё, for example, is 168 here
// giving 184, and 184 there giving 168. Bytes without a case map to themselves.
static constexpr unsigned char kLower1251[256] = {
    0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15,
    16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31,
    32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 45, 46, 47,
    48, 49, 50, 51, 52, 53, 54, 55, 56, 57, 58, 59, 60, 61, 62, 63,
    64, 97, 98, 99, 100, 101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 111,
    112, 113, 114, 115, 116, 117, 118, 119, 120, 121, 122, 91, 92, 93, 94, 95,
    96, 97, 98, 99, 100, 101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 111,
    112, 113, 114, 115, 116, 117, 118, 119, 120, 121, 122, 123, 124, 125, 126, 127,
    144, 131, 130, 131, 132, 133, 134, 135, 136, 137, 154, 139, 156, 157, 158, 159,
    144, 145, 146, 147, 148, 149, 150, 151, 152, 153, 154, 155, 156, 157, 158, 159,
    160, 162, 162, 188, 164, 180, 166, 167, 184, 169, 186, 171, 172, 173, 174, 191,
    176, 177, 179, 179, 180, 181, 182, 183, 184, 185, 186, 187, 188, 190, 190, 191,
    224, 225, 226, 227, 228, 229, 230, 231, 232, 233, 234, 235, 236, 237, 238, 239,
    240, 241, 242, 243, 244, 245, 246, 247, 248, 249, 250, 251, 252, 253, 254, 255,
    224, 225, 226, 227, 228, 229, 230, 231, 232, 233, 234, 235, 236, 237, 238, 239,
    240, 241, 242, 243, 244, 245, 246, 247, 248, 249, 250, 251, 252, 253, 254, 255,
};

// KOI8-R letters (192..255, 163, 179) to their Windows-1251 bytes; every other byte maps to itself.
static constexpr unsigned char kKoiToWin[256] = {
    0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15,
    16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31,
    32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 45, 46, 47,
    48, 49, 50, 51, 52, 53, 54, 55, 56, 57, 58, 59, 60, 61, 62, 63,
    64, 65, 66, 67, 68, 69, 70, 71, 72, 73, 74, 75, 76, 77, 78, 79,
    80, 81, 82, 83, 84, 85, 86, 87, 88, 89, 90, 91, 92, 93, 94, 95,
    96, 97, 98, 99, 100, 101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 111,
    112, 113, 114, 115, 116, 117, 118, 119, 120, 121, 122, 123, 124, 125, 126, 127,
    128, 129, 130, 131, 132, 133, 134, 135, 136, 137, 138, 139, 140, 141, 142, 143,
    144, 145, 146, 147, 148, 149, 150, 151, 152, 153, 154, 155, 156, 157, 158, 159,
    160, 161, 162, 184, 164, 165, 166, 167, 168, 169, 170, 171, 172, 173, 174, 175,
    176, 177, 178, 168, 180, 181, 182, 183, 184, 185, 186, 187, 188, 189, 190, 191,
    254, 224, 225, 246, 228, 229, 244, 227, 245, 232, 233, 234, 235, 236, 237, 238,
    239, 255, 240, 241, 242, 243, 230, 226, 252, 251, 231, 248, 253, 249, 247, 250,
    222, 192, 193, 214, 196, 197, 212, 195, 213, 200, 201, 202, 203, 204, 205, 206,
    207, 223, 208, 209, 210, 211, 198, 194, 220, 219, 199, 216, 221, 217, 215, 218,
};

// Indexed directly by code point, which costs 64 KB but makes a lookup a single read. An entry
// left at 0 means the code page has no such character.
struct ReverseTable {
  // Code points U+0080..U+FFFF that the code page holds, to their bytes.
  unsigned char bytes[0x10000] = {};
  constexpr ReverseTable() {
    for (int i = 0; i < 128; ++i) bytes[i] = static_cast<unsigned char>(i);
    // Derived from kCp1251High, so the two directions cannot drift apart: entry 0 is U+0402 and
    // gives byte 0x80, and unassigned 0x98 survives a round trip as U+0098.
    for (int i = 0; i < 128; ++i) bytes[kCp1251High[i]] = static_cast<unsigned char>(0x80 + i);
  }
};
// A single shared table, held as a local static so that it is ready even for a caller that runs
// during static initialisation.
const ReverseTable& Reverse() {
  static const ReverseTable table;
  return table;
}

// Picks the shortest form for the code point and puts six bits in each following byte. U+0416 is
// below 0x800, so it gives 0xC0 | 0x10 = 0xD0 and 0x80 | 0x16 = 0x96. It does not check for
// surrogates; its caller passes only values from the 1251 table, which holds none.
void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}
}  // namespace

char16_t Cp1251ToUnicode(unsigned char c) {
  return c < 0x80 ? static_cast<char16_t>(c) : kCp1251High[c - 0x80];
}

// Returns 0 for a character the code page lacks, but also for U+0000 itself, so a caller that must
// keep zero characters has to test for them before calling.
unsigned char UnicodeToCp1251(char32_t cp) {
  // The table ends at U+FFFF, so a larger value would index past it.
  if (cp >= 0x10000) return 0;
  return Reverse().bytes[cp];
}

// No byte can fail here, since all 256 have a code point. The reserve is only a guess at one and a
// half times the length: Cyrillic letters take two bytes and signs such as the euro three, and the
// string grows when that is not enough.
std::string Cp1251ToUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size() + text.size() / 2);
  for (char ch : text) AppendUtf8(out, Cp1251ToUnicode(static_cast<unsigned char>(ch)));
  return out;
}

namespace {

// Writes exactly the given number of digits, highest first, with leading zeros: 0x85 with four
// digits uses shifts 12, 8, 4 and 0 and gives 0085.
void AppendHexDigits(std::string& out, unsigned value, int digits) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4) out.push_back(kHex[(value >> shift) & 0xF]);
}

void AppendEscapedControl(std::string& out, char c) {
  switch (c) {
    case '\n': out += "\\n"; return;
    case '\r': out += "\\r"; return;
    case '\t': out += "\\t"; return;
    default:
      out += "\\x";
      AppendHexDigits(out, static_cast<unsigned char>(c), 2);
  }
}

// The length of the UTF-8 sequence at `text` when it encodes a character that breaks a line
// or turns the text's direction; its code point in *cp. 0 for any other.
std::size_t LayoutControlAt(std::string_view text, char32_t* cp) {
  // Reads past the end give 0, which matches none of the tests below, so a sequence cut short is
  // reported as no match without separate length checks.
  const auto byte = [&](std::size_t i) { return i < text.size() ? static_cast<unsigned char>(text[i]) : 0u; };
  // With lead byte 0xC2 the code point equals the second byte: the lead contributes 0x80 and the
  // second its low six bits, so C2 85 is U+0085.
  if (byte(0) == 0xC2 && byte(1) >= 0x80 && byte(1) <= 0x9F) {  // U+0080..U+009F
    *cp = byte(1);
    return 2;
  }
  if (byte(0) == 0xD8 && byte(1) == 0x9C) {  // U+061C ARABIC LETTER MARK
    *cp = 0x061C;
    return 2;
  }
  if (byte(0) == 0xE2 && (byte(1) == 0x80 || byte(1) == 0x81) && (byte(2) & 0xC0) == 0x80) {
    // The second byte 0x80 or 0x81 limits this to U+2000..U+207F. E2 80 AE gives 0x2000 + 0 + 0x2E
    // = U+202E, and E2 81 A6 gives 0x2000 + 0x40 + 0x26 = U+2066.
    const char32_t c = 0x2000 + ((byte(1) & 0x3F) << 6) + (byte(2) & 0x3F);
    // The left-to-right and right-to-left marks, the line and paragraph separators with the
    // embeddings and overrides, and the directional isolates. Other characters of the block, such
    // as dashes and quotes, stay as they are.
    const bool layout = c == 0x200E || c == 0x200F || (c >= 0x2028 && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
    if (!layout) return 0;
    *cp = c;
    return 3;
  }
  return 0;
}

}  // namespace

// Looks at single bytes only and knows nothing of multi-byte sequences; EscapeFsNameControls is
// the one that also catches those in UTF-8.
std::string EscapeControlChars(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    if (IsControlChar(c))
      AppendEscapedControl(out, c);
    else
      out.push_back(c);
  }
  return out;
}

std::string EscapeFsNameControls(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size();) {
    char32_t cp = 0;
    if (const std::size_t n = LayoutControlAt(utf8.substr(i), &cp)) {
      out += "\\u";
      AppendHexDigits(out, static_cast<unsigned>(cp), 4);
      i += n;
      continue;
    }
    if (IsControlChar(utf8[i]))
      AppendEscapedControl(out, utf8[i]);
    else
      out.push_back(utf8[i]);
    ++i;
  }
  return out;
}

// Never fails: whatever cannot be decoded or has no 1251 byte becomes a question mark. The lead
// byte tells how many bytes follow and supplies the top bits. For D0 96 that is one more byte,
// 0x10 shifted by six plus 0x16 makes U+0416, and the result is byte 0xC6.
std::string Utf8ToCp1251(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const auto* end = p + text.size();
  while (p < end) {
    unsigned char c = *p;
    char32_t cp = 0;
    int extra = 0;
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
      ++p;
      continue;
    } else if ((c & 0xE0) == 0xC0) {
      cp = c & 0x1F;
      extra = 1;
    } else if ((c & 0xF0) == 0xE0) {
      cp = c & 0x0F;
      extra = 2;
    } else if ((c & 0xF8) == 0xF0) {
      cp = c & 0x07;
      extra = 3;
    } else {
      out.push_back('?');
      ++p;
      continue;
    }
    // Must come before the loop below, which reads p[1] to p[extra] without checking the end. The
    // unfinished tail as a whole gives one question mark.
    if (end - p < extra + 1) {
      out.push_back('?');
      break;
    }
    bool ok = true;
    for (int i = 1; i <= extra; ++i) {
      if ((p[i] & 0xC0) != 0x80) {
        ok = false;
        break;
      }
      cp = (cp << 6) | (p[i] & 0x3F);
    }
    if (!ok) {
      out.push_back('?');
      // Steps over the lead byte only, so that the byte that broke the sequence is read again as a
      // start of its own: E2 41 42 gives ?AB.
      ++p;
      continue;
    }
    p += extra + 1;
    // A character the code page lacks gives a single question mark however many bytes it took; a
    // four-byte one is beyond the reverse table and ends here too.
    unsigned char b = UnicodeToCp1251(cp);
    out.push_back(b != 0 ? static_cast<char>(b) : '?');
  }
  return out;
}

unsigned char UpCase1251(unsigned char c) { return kUpper1251[c]; }
unsigned char LoCase1251(unsigned char c) { return kLower1251[c]; }

std::string AnsiUpperCase(std::string_view text) {
  std::string out(text);
  // The cast to unsigned char matters: where char is signed, a Cyrillic byte would otherwise be a
  // negative index. The length stays the same, since case changes byte for byte.
  for (char& ch : out) ch = static_cast<char>(kUpper1251[static_cast<unsigned char>(ch)]);
  return out;
}

std::string AnsiLowerCase(std::string_view text) {
  std::string out(text);
  for (char& ch : out) ch = static_cast<char>(kLower1251[static_cast<unsigned char>(ch)]);
  return out;
}

namespace {
// Sort weights of the upper-cased bytes, in the order a Russian user expects titles sorted:
// control characters, then blanks and symbols, digits, Latin letters, and the Cyrillic
// alphabet with Ё right after Е (and the other Cyrillic letters after their nearest
// Russian ones). Weights are unique, so equal weights mean equal bytes.
struct CollationTable {
  // The 256 bytes share the weights 0 to 255: control characters 0..31, blanks and symbols 32..99,
  // digits 100..109, Latin capitals 110..135, Cyrillic capitals 136..182, and the lower-case bytes
  // after them.
  unsigned short weight[256] = {};
  CollationTable() {
    unsigned short next = 0;
    bool placed[256] = {};
    // The first placement of a byte wins and later ones are ignored. This keeps the weights unique
    // and lets the last loop sweep over all bytes to pick up just those not placed yet.
    auto place = [&](unsigned char c) {
      if (!placed[c]) {
        placed[c] = true;
        weight[c] = next++;
      }
    };
    for (int c = 0; c < 32; ++c) place(static_cast<unsigned char>(c));
    for (int c = 32; c < 256; ++c) {
      const bool digit = c >= '0' && c <= '9';
      const bool latin = c >= 'A' && c <= 'Z';
      // The capitals named here must be the ones in kCyrillic below. One missing here would be
      // placed among the symbols, and one missing there would end up after Я.
      const bool cyrillic = c >= 0xC0 || c == 0xA8 || c == 0x80 || c == 0x81 || c == 0x8A || c == 0x8C ||
                            c == 0x8D || c == 0x8E || c == 0x8F || c == 0xA1 || c == 0xA3 || c == 0xA5 ||
                            c == 0xAA || c == 0xAF || c == 0xB2 || c == 0xBD;
      const bool lowerLetter = kUpper1251[c] != c;  // never compared: upper-cased first
      if (!digit && !latin && !cyrillic && !lowerLetter && !(c >= 'a' && c <= 'z')) place(static_cast<unsigned char>(c));
    }
    for (int c = '0'; c <= '9'; ++c) place(static_cast<unsigned char>(c));
    for (int c = 'A'; c <= 'Z'; ++c) place(static_cast<unsigned char>(c));
    // А Б В Г Ґ Д Ђ Ѓ Е Ё Є Ж З Ѕ И І Ї Й Ј К Ќ Л Љ М Н Њ О П Р С Т Ћ У Ў Ф Х Ц Ч Џ Ш Щ Ъ Ы Ь Э Ю Я
    static constexpr unsigned char kCyrillic[] = {
        0xC0, 0xC1, 0xC2, 0xC3, 0xA5, 0xC4, 0x80, 0x81, 0xC5, 0xA8, 0xAA, 0xC6, 0xC7, 0xBD, 0xC8, 0xB2,
        0xAF, 0xC9, 0xA3, 0xCA, 0x8D, 0xCB, 0x8A, 0xCC, 0xCD, 0x8C, 0xCE, 0xCF, 0xD0, 0xD1, 0xD2, 0x8E,
        0xD3, 0xA1, 0xD4, 0xD5, 0xD6, 0xD7, 0x8F, 0xD8, 0xD9, 0xDA, 0xDB, 0xDC, 0xDD, 0xDE, 0xDF};
    for (unsigned char c : kCyrillic) place(c);
    for (int c = 0; c < 256; ++c) place(static_cast<unsigned char>(c));  // lower-case bytes, never reached
  }
};
const CollationTable& Collation() {
  static const CollationTable table;
  return table;
}
}  // namespace

// Only the sign of the result has a meaning; its size is a difference of weights. Е weighs 144 and
// Ё 145, so Ё sorts right after Е, although its byte 0xA8 is lower than that of А. When one text
// begins the other, the shorter comes first.
int AnsiCompareText(std::string_view a, std::string_view b) {
  const CollationTable& t = Collation();
  const size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    const int ca = t.weight[kUpper1251[static_cast<unsigned char>(a[i])]];
    const int cb = t.weight[kUpper1251[static_cast<unsigned char>(b[i])]];
    if (ca != cb) return ca - cb;
  }
  return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

// Comparing two keys as unsigned bytes, as std::string does, gives the same order as
// AnsiCompareText, so a sort can work out each key once. A weight is at most 255 and fits one
// byte. The key is not readable text and may hold zero bytes, so it must be kept with its length.
std::string AnsiCollationKey(std::string_view text) {
  const CollationTable& t = Collation();
  std::string key(text.size(), '\0');
  for (size_t i = 0; i < text.size(); ++i)
    key[i] = static_cast<char>(t.weight[kUpper1251[static_cast<unsigned char>(text[i])]]);
  return key;
}

// The length test is cheap and settles most unequal pairs early; for equal lengths, a result of 0
// means the upper-cased bytes are identical, because weights are unique.
bool AnsiSameText(std::string_view a, std::string_view b) {
  return a.size() == b.size() && AnsiCompareText(a, b) == 0;
}

// Two bytes can give the same result: 163 and 184 both give 184, and 179 and 168 both give 168.
unsigned char KoiToWinByte(unsigned char c) { return kKoiToWin[c]; }

// Turns kKoiToWin around once, at the first call, starting from a table where each byte maps to
// itself. KOI byte 225 gives Windows 192, for example, so 192 maps back to 225.
std::string WinToKoi(std::string_view text1251) {
  static const std::array<unsigned char, 256> table = [] {
    std::array<unsigned char, 256> t{};
    for (int c = 0; c < 256; ++c) t[static_cast<std::size_t>(c)] = static_cast<unsigned char>(c);
    for (int k = 128; k < 256; ++k) {
      const unsigned char w = kKoiToWin[k];
      // Bytes that map to themselves must be skipped: 163 sets the entry of 184 (ё) first, and
      // 184, reached later, would overwrite it with itself.
      if (w != k) t[w] = static_cast<unsigned char>(k);
    }
    return t;
  }();
  std::string out(text1251);
  for (char& c : out) c = static_cast<char>(table[static_cast<unsigned char>(c)]);
  return out;
}

}  // namespace plat
