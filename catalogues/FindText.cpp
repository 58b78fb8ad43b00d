/*
 * Walks the titles downwards from the focused row, folding the case of both sides when case does
 * not count, and stops at the first title that holds the text.
 */
#include "FindText.h"

#include <algorithm>

#include "Encoding.h"

bool TitleHoldsText(std::string_view title, std::string_view text, bool wholeWords) {
  if (text.empty()) return false;
  // Resuming one character on also tries overlapping matches: for "a a" in "ba a a" the match at 1
  // follows a "b" and fails, the one at 3 passes.
  for (std::size_t at = title.find(text); at != std::string_view::npos; at = title.find(text, at + 1)) {
    if (!wholeWords) return true;
    // Blanks are the only word separators.
    const std::size_t after = at + text.size();
    const bool startsWord = at == 0 || title[at - 1] == ' ';
    const bool endsWord = after == title.size() || title[after] == ' ';
    if (startsWord && endsWord) return true;
  }
  return false;
}

int FindTextRow(int rowCount, int focused, std::string_view text, const TFindTextOptions& options,
                const std::function<std::string(int row)>& titleOf) {
  if (text.empty()) return -1;
  const std::string pattern = options.CaseSensitive ? std::string(text) : plat::AnsiUpperCase(text);
  // With row 4 focused the search starts at row 5, so repeating it moves on.
  for (int row = std::max(focused + 1, 0); row < rowCount; ++row) {
    const std::string title = titleOf(row);
    if (TitleHoldsText(options.CaseSensitive ? title : plat::AnsiUpperCase(title), pattern, options.WholeWordsOnly))
      return row;
  }
  return -1;
}

std::string NotFoundText(std::string_view text) {
  return W1251("Строка \"") + std::string(text) + W1251("\" не найдена!");
}
