#pragma once
// Finding a text among the titles of the programme list, without a window: the next row
// after the focused one whose title holds the text, with or without letter case and as a
// whole word or anywhere. Texts are Windows-1251.
#include <functional>
#include <string>
#include <string_view>

struct TFindTextOptions {
  bool CaseSensitive = false;
  bool WholeWordsOnly = false;
};

// Whether text occurs in title: anywhere, or with wholeWords as a word standing between
// blanks or the title's edges. Every occurrence counts, so a title whose first occurrence
// is part of a longer word is still found by a later one that stands alone. The caller
// upper-cases both sides when letter case does not count.
bool TitleHoldsText(std::string_view title, std::string_view text, bool wholeWords);

// The first row after focused (every row when focused is -1) whose title holds the text; -1
// when none does or the text is empty. There is no wrap-around to the top.
int FindTextRow(int rowCount, int focused, std::string_view text, const TFindTextOptions& options,
                const std::function<std::string(int row)>& titleOf);

// The message when no row holds the text: Строка "<text>" не найдена!
std::string NotFoundText(std::string_view text);
