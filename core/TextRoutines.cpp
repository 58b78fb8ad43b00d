/*
 * Byte-level passes over texts: cutting lists, replacing, cleaning titles and pages, and a few
 * small formatting helpers. Searching is shared: ForEachMatch reports the matches, Substitute
 * builds a new text from them, and EscapeText and ReplaceAllText, with ReplaceParam on top of the
 * latter, only choose what to search and what to insert. Routines that take a std::string& rewrite
 * it in place, the list routines add to the caller's vector, and the others return a new value.
 * Nothing is remembered between calls; CleanTitle alone depends on outside state, the DelPoints
 * setting in Ini.
 */
#include "TextRoutines.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "Encoding.h"
#include "Settings.h"
#include "Strs.h"

namespace {

constexpr char kOpenQuote = '\xAB';   // «
constexpr char kCloseQuote = '\xBB';  // »
constexpr char kNbsp = '\xA0';

// Calls onMatch(start) for the non-overlapping occurrences of needle in haystack, left to
// right, each search going on after the previous match. Knuth-Morris-Pratt keeps it linear
// even for needles like "aaab" in pages full of "a".
template <class OnMatch>
void ForEachMatch(std::string_view haystack, std::string_view needle, OnMatch onMatch) {
  const std::size_t m = needle.size();
  if (m == 0 || haystack.size() < m) return;
  // fail[i] is the length of the longest proper prefix of needle that also ends at needle[i]; for
  // "aaab" the table is 0, 1, 2, 0. On a mismatch the search falls back to that length and never
  // steps back in haystack.
  std::vector<std::size_t> fail(m, 0);
  for (std::size_t i = 1, k = 0; i < m; ++i) {
    while (k > 0 && needle[i] != needle[k]) k = fail[k - 1];
    if (needle[i] == needle[k]) ++k;
    fail[i] = k;
  }
  std::size_t k = 0;
  for (std::size_t i = 0; i < haystack.size(); ++i) {
    while (k > 0 && haystack[i] != needle[k]) k = fail[k - 1];
    if (haystack[i] == needle[k]) ++k;
    if (k == m) {
      onMatch(i + 1 - m);
      k = 0;  // no overlap: the next match starts after this one
    }
  }
}

// text with every match of needle in searched (text itself or its upper-cased copy, same
// length) replaced by with, or with put in front of the match when keepMatch is set.
std::string Substitute(std::string_view text, std::string_view searched, std::string_view needle,
                       std::string_view with, bool keepMatch) {
  std::string out;
  out.reserve(text.size());
  // from is the first byte of text not yet copied. With keepMatch it stays on the match, so the
  // next append copies the match itself after the inserted text: "a;b" with "\" before ";" is
  // built as "a", "\", ";b".
  std::size_t from = 0;
  ForEachMatch(searched, needle, [&](std::size_t at) {
    out.append(text.substr(from, at - from));
    out.append(with);
    from = keepMatch ? at : at + needle.size();
  });
  out.append(text.substr(from));
  return out;
}

bool IsQuoteMark(char c) { return c == '"' || c == kOpenQuote || c == kCloseQuote; }

// Case-insensitive match of an ASCII upper-case word at text[at..].
bool MatchesUpper(std::string_view text, std::size_t at, std::string_view upperWord) {
  // at must not lie beyond the end, or the unsigned subtraction would wrap. DeleteTags passes i +
  // 1, which is at most the size.
  if (text.size() - at < upperWord.size()) return false;
  for (std::size_t i = 0; i < upperWord.size(); ++i) {
    if (plat::UpCase1251(static_cast<unsigned char>(text[at + i])) !=
        static_cast<unsigned char>(upperWord[i]))
      return false;
  }
  return true;
}

// Round half to even of num / den (den > 0), exact in integers.
std::int64_t DivRoundHalfEven(std::int64_t num, std::int64_t den) {
  // Division truncates toward zero, so a negative remainder is first moved into 0..den-1, which
  // makes q the floor. -7 / 2 gives q = -3, r = -1, then q = -4, r = 1: an exact half, and -4
  // stays because it is even. 7 / 2 starts at 3 with the same half and goes up to 4.
  std::int64_t q = num / den;
  std::int64_t r = num % den;
  if (r < 0) {
    --q;
    r += den;
  }
  if (2 * r > den || (2 * r == den && q % 2 != 0)) ++q;
  return q;
}

}  // namespace

void SplitToList(std::string_view text, char delim, std::vector<std::string>& list) {
  std::string_view s = TrimView(text);
  while (!s.empty()) {
    std::string item;
    std::size_t i = 0;
    bool cut = false;
    for (; i < s.size(); ++i) {
      if (s[i] == delim) {
        // The backslash is already the last byte of item, so overwriting it resolves the escape:
        // "a\;b;c" cut at ";" gives "a;b" and "c".
        if (i > 0 && s[i - 1] == '\\') {
          item.back() = delim;
          continue;
        }
        cut = true;
        break;
      }
      item.push_back(s[i]);
    }
    if (!cut) {
      // The last item needs no Trim of its own, since s was trimmed before the scan.
      list.push_back(std::move(item));
      return;
    }
    list.push_back(Trim(item));
    // i stands on the delimiter. Trimming the rest here is what ends the loop after "a;" or "a; "
    // without an empty last item, while "a;;b" still yields an empty middle one.
    s = TrimView(s.substr(i + 1));
  }
}

std::string EscapeText(std::string_view text, std::string_view sub) {
  return Substitute(text, text, sub, "\\", true);
}

bool WordsInText(std::string_view words, std::string_view text, bool mode) {
  return ForEachListWord(words, [&](std::string_view word) {
    // The explicit test for an empty word is needed because find would report it at position 0. So
    // "a,,b" fails in mode true whatever the text holds, and the empty word is harmless in mode
    // false.
    const bool occurs = !word.empty() && text.find(word) != std::string_view::npos;
    return occurs == mode;
  });
}

std::string CleanTitle(std::string_view text) {
  std::string s = Trim(text);
  if (s.empty()) return s;
  // Trim leaves non-breaking spaces alone, so they must become blanks before the two strips below,
  // or one at either end would stay.
  std::replace(s.begin(), s.end(), kNbsp, ' ');
  std::size_t b = 0;
  while (b < s.size() && (s[b] == ' ' || s[b] == '*')) ++b;
  // Blanks, stars and points are stripped in one loop, so they may be mixed: with DelPoints on,
  // "Film. *" loses "*", " " and "." in turn and becomes "Film". Stopping at b leaves a title of
  // stars alone empty.
  std::size_t e = s.size();
  while (e > b && (s[e - 1] == ' ' || s[e - 1] == '*' || (Ini.DelPoints && s[e - 1] == '.'))) --e;
  return s.substr(b, e - b);
}

void CoolQuotes(std::string& text) {
  bool open = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '"' && text[i] != '\'') continue;
    // Both kinds of straight mark count as the same quote. A mark closes only when one is open and
    // no blank stands before it; otherwise it opens, even if another is already open.
    if (open && i > 0 && text[i - 1] != ' ') {
      text[i] = kCloseQuote;
      open = false;
    } else {
      text[i] = kOpenQuote;
      open = true;
    }
  }
  // The last mark is forced to close before unpaired marks are dropped. In "a "b" with a lone
  // inner quote, that quote opens, is turned into a closing mark here, and is then erased because
  // no opening one exists.
  const std::size_t last = text.find_last_of(std::string_view("\xAB\xBB", 2));
  if (last != std::string::npos && text[last] == kOpenQuote) text[last] = kCloseQuote;
  const bool hasOpen = text.find(kOpenQuote) != std::string::npos;
  const bool hasClose = text.find(kCloseQuote) != std::string::npos;
  if (hasOpen && !hasClose) std::erase(text, kOpenQuote);
  if (hasClose && !hasOpen) std::erase(text, kCloseQuote);
}

void DelDoubleChar(char ch, std::string& text) {
  std::size_t w = 0;
  for (std::size_t r = 0; r < text.size(); ++r) {
    // The comparison is with the last byte kept, not the last one read. w never passes r, so
    // writing in place does not overwrite unread bytes.
    if (text[r] == ch && w > 0 && text[w - 1] == ch) continue;
    text[w++] = text[r];
  }
  text.resize(w);
}

void DeleteTags(std::string& text) {
  // Removing tags one at a time from the front deletes every ">" that still has a "<"
  // anywhere after it, each "<" with everything up to the next ">" (or to the end), and
  // stops once no "<" is left. One pass gives the same text.
  const std::size_t lastOpen = text.rfind('<');
  std::string out;
  out.reserve(text.size());
  bool inTag = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    // Inside a tag only ">" matters, so a second "<" is swallowed: "<a<b>c" gives "c". Outside,
    // "a>b<i>c>" gives "abc>", as the last ">" has no "<" after it.
    if (inTag) {
      if (c == '>') inTag = false;
    } else if (c == '<') {
      inTag = true;
    } else if (c == '>' && lastOpen != std::string::npos && i < lastOpen) {
      // dropped: a tag follows somewhere after it
    } else {
      out.push_back(c);
    }
  }
  // Entities are replaced after the tags are gone, so one split by a tag is found too.
  std::string result;
  result.reserve(out.size());
  for (std::size_t i = 0; i < out.size(); ++i) {
    if (out[i] == '&') {
      if (MatchesUpper(out, i + 1, "NBSP;")) {
        result.push_back(' ');
        // Five here and one from the loop step over the six bytes of the entity.
        i += 5;
        continue;
      }
      if (MatchesUpper(out, i + 1, "QUOT;")) {
        result.push_back('"');
        i += 5;
        continue;
      }
    }
    result.push_back(out[i]);
  }
  text = std::move(result);
}

void ReplaceAllText(std::string& text, std::string_view oldText, std::string_view newText) {
  if (text.empty() || oldText.empty()) return;
  // Matches are found in the upper-cased copy but cut from text by the same offsets, so
  // upper-casing must keep the length. The result is complete before text is assigned, so newText
  // may be a view into text.
  const std::string upper = plat::AnsiUpperCase(text);
  text = Substitute(text, upper, plat::AnsiUpperCase(oldText), newText, false);
}

std::string ReplaceParam(std::string_view templ, std::string_view name, std::string_view value) {
  std::string out(templ);
  if (templ.empty() || name.empty()) return out;
  std::string placeholder;
  placeholder.reserve(name.size() + 2);
  placeholder.append("%").append(name).append("%");
  ReplaceAllText(out, placeholder, value);
  return out;
}

void KoiToWin(std::string& text) {
  for (char& c : text) c = static_cast<char>(plat::KoiToWinByte(static_cast<unsigned char>(c)));
}

std::string StripTitleQuotes(std::string_view text) {
  std::size_t b = 0, e = text.size();
  while (b < e && IsQuoteMark(text[b])) ++b;
  while (e > b && IsQuoteMark(text[e - 1])) --e;
  const std::string_view inner = text.substr(b, e - b);
  // A mark left inside means the outer ones may belong to separate quotations: stripping "A" and
  // "B" would leave A" and "B, so the whole text is returned with its outer marks.
  if (std::any_of(inner.begin(), inner.end(), IsQuoteMark)) return std::string(text);
  return std::string(inner);
}

std::string StarsTitle(std::string_view text, std::string_view title) {
  if (title == "***") return "* * *";
  return std::string(text);
}

int NextSpacePos(int position, std::string_view text) {
  // The loop counts in 64 bits so that the step past length cannot overflow an int. When no blank
  // is found the caller's position comes back as given, even one below 1.
  const auto length = static_cast<std::int64_t>(text.size());
  if (position > length) return position;
  for (std::int64_t i = std::max(position, 1); i <= length; ++i) {
    if (text[static_cast<std::size_t>(i - 1)] == ' ') return static_cast<int>(i);
  }
  return position;
}

std::string SplitAtPoint(int position, std::string_view text) {
  std::string out(text);
  if (position < 1 || static_cast<std::size_t>(position) >= out.size()) return out;
  // For "12.30=a.b", position 8 is the second point and turns into "|", while position 7 walks
  // back to "=" and leaves the text as it is.
  for (std::size_t i = static_cast<std::size_t>(position); i >= 1; --i) {
    char& c = out[i - 1];
    if (c == '=') break;
    if (c == '.') {
      c = '|';
      break;
    }
  }
  return out;
}

std::string GroupThousands(std::string_view digits) {
  std::string out;
  out.reserve(digits.size() + digits.size() / 3);
  for (std::size_t i = 0; i < digits.size(); ++i) {
    // A comma goes in where the bytes left are a multiple of three: "1234567" gets one with 6 left
    // and one with 3 left, giving "1,234,567". The input must be digits only, since each byte is
    // counted.
    if (i > 0 && (digits.size() - i) % 3 == 0) out.push_back(',');
    out.push_back(digits[i]);
  }
  return out;
}

std::string BoolToYesNo(bool value) { return value ? W1251("Да") : W1251("Нет"); }

char BoolToDigit(bool value) { return value ? '1' : '0'; }

void AddHistoryItem(std::vector<std::string>& list, std::string_view text) {
  // A text already in the list keeps its place; it is not moved to the front.
  if (std::find(list.begin(), list.end(), text) != list.end()) return;
  list.insert(list.begin(), std::string(text));
}

TRect DrawProgressRect(int position, int maximum, const TRect& rect) {
  const std::int64_t left = static_cast<std::int64_t>(rect.Left) + 1;
  std::int64_t width = 0;
  if (maximum != 0) {
    // left is already one past rect.Left, so this span is the cell's width minus 2. For edges 0
    // and 102, position 1 of 8 gives 100 / 8 = 12.5, rounded to 12, and the bar runs from 1 to 13.
    // 64-bit values keep the edge arithmetic from overflowing.
    std::int64_t num = (static_cast<std::int64_t>(rect.Right) - left - 1) * position;
    std::int64_t den = maximum;
    // DivRoundHalfEven needs a positive divisor, so the sign moves to the numerator.
    if (den < 0) {
      num = -num;
      den = -den;
    }
    width = DivRoundHalfEven(num, den);
  }
  TRect filled;
  filled.Left = static_cast<int>(left);
  filled.Top = static_cast<int>(static_cast<std::int64_t>(rect.Top) + 1);
  filled.Right = static_cast<int>(left + width);
  filled.Bottom = static_cast<int>(static_cast<std::int64_t>(rect.Bottom) - 2);
  return filled;
}
