#pragma once
// Text routines of the program: list splitting, the word-list test of categories and
// favourites, cleaning of converted titles and downloaded pages, template placeholders
// and small formatting helpers. Texts are Windows-1251 bytes; positions count from 1.
// Every routine runs in time linear in its input, so whole downloaded pages are cheap.
#include <string>
#include <string_view>
#include <vector>

#include "Strs.h"

// Cuts Text at every Delim that has no "\" in front of it and appends the trimmed items to
// List ("\"+Delim inside an item becomes Delim). An empty item between two delimiters is
// kept; a delimiter at the very end adds no empty last item; a blank Text adds nothing.
void SplitToList(std::string_view text, char delim, std::vector<std::string>& list);

// The writer's side of the SplitAt/SplitToList escape: a "\" before every occurrence of sub.
std::string EscapeText(std::string_view text, std::string_view sub);

// Words is a comma-separated list of words, each trimmed. Mode true: every word must occur
// in Text; mode false: none may occur. The test is case-sensitive (callers upper-case both
// sides). An empty word never occurs; an empty Words gives true.
bool WordsInText(std::string_view words, std::string_view text, bool mode);
// Hands each word of a comma-separated word list to fn, trimmed, as WordsInText takes them:
// words are taken while list text is left, so "a," holds one word and "a, " two (the second
// empty). Stops early and returns false when fn returns false.
template <class Fn>
bool ForEachListWord(std::string_view words, Fn&& fn) {
  std::string_view rest = words;
  while (!rest.empty()) {
    const std::size_t comma = rest.find(',');
    const std::string_view word = comma == std::string_view::npos ? rest : rest.substr(0, comma);
    rest = comma == std::string_view::npos ? std::string_view{} : rest.substr(comma + 1);
    if (!fn(TrimView(word))) return false;
  }
  return true;
}

// Trims a converted title, turns non-breaking spaces into blanks and strips leading
// blanks/"*" and trailing blanks/"*" (and "." when Ini.DelPoints is on).
std::string CleanTitle(std::string_view text);

// Straight double quotes and apostrophes become the typographic pair; an unpaired mark is
// dropped.
void CoolQuotes(std::string& text);

// Every run of ch shrinks to one.
void DelDoubleChar(char ch, std::string& text);

// Removes the tags of a page: "<...>" (an unterminated one up to the end), every ">" that
// still has a "<" somewhere after it; then "&nbsp;" and "&quot;" in any letter case become
// a blank and a double quote.
void DeleteTags(std::string& text);

// Every occurrence of oldText, in any letter case, replaced by newText, left to right;
// inserted text is not searched again. An empty oldText changes nothing.
void ReplaceAllText(std::string& text, std::string_view oldText, std::string_view newText);

// Every "%name%" in the template, in any letter case, replaced by value; an inserted value
// is not searched again. An empty template or name gives the template unchanged.
std::string ReplaceParam(std::string_view templ, std::string_view name, std::string_view value);

// KOI8-R letters to their Windows-1251 bytes; other bytes unchanged.
void KoiToWin(std::string& text);

// Leading and trailing '"', "«" and "»" removed, unless one of them is left inside, in
// which case the text comes back unchanged.
std::string StripTitleQuotes(std::string_view text);

// "* * *" when title is exactly "***", else text.
std::string StarsTitle(std::string_view text, std::string_view title);

// The 1-based position of the first blank at or after position; position itself when
// there is none or the position lies beyond the text. A position below 1 searches from 1.
int NextSpacePos(int position, std::string_view text);

// For 1 <= position < length: the last "." at or before position becomes "|", unless a "="
// comes first on the way back.
std::string SplitAtPoint(int position, std::string_view text);

// A comma between groups of three digits, counted from the right.
std::string GroupThousands(std::string_view digits);

// "Да" / "Нет" in Windows-1251.
std::string BoolToYesNo(bool value);
char BoolToDigit(bool value);

// Puts text first in the history unless an exactly equal item is already there.
void AddHistoryItem(std::vector<std::string>& list, std::string_view text);

// A rectangle in pixels, edges as the widgets give them (Right and Bottom exclusive).
struct TRect {
  int Left = 0;
  int Top = 0;
  int Right = 0;
  int Bottom = 0;
  friend bool operator==(const TRect&, const TRect&) = default;
};

// The filled part of a progress cell: rect shrunk by 1 at the left and top and by 2 at the
// bottom, as wide as (width - 2) * position / maximum rounded half to even. A maximum of
// 0 gives an empty bar.
TRect DrawProgressRect(int position, int maximum, const TRect& rect);
