/*
 * Converts a level's string, phrases parted by ";" and the two halves of a phrase by "|", to rows
 * and back.
 */
#include "FavorEntries.h"

#include "Strs.h"
#include "TextRoutines.h"

std::vector<TPhraseRow> ReadFavorEntries(std::string_view words) {
  std::vector<TPhraseRow> rows;
  std::string_view rest = words;
  while (!rest.empty()) {
    // A closing ";" adds no row, but an empty entry in the middle does: "a;;b" gives three rows.
    const std::size_t semi = rest.find(';');
    const std::string_view entry = semi == std::string_view::npos ? rest : rest.substr(0, semi);
    rest = semi == std::string_view::npos ? std::string_view{} : rest.substr(semi + 1);
    TPhraseRow row;
    SplitAt(Trim(entry), '|', row.Contains, row.NotContains);
    row.Contains = Trim(row.Contains);
    rows.push_back(std::move(row));
  }
  return rows;
}

std::string FavorEntry(const TPhraseRow& row) {
  std::string entry = EscapeText(row.Contains, "|");
  if (row.NotContains.empty()) return entry;
  // A "\" right before the separator would read as an escaped "|". The space keeps them apart, and
  // ReadFavorEntries trims it off Contains.
  if (!entry.empty() && entry.back() == '\\') entry += ' ';
  return entry + "|" + row.NotContains;
}

std::string WriteFavorEntries(const std::vector<TPhraseRow>& rows) {
  std::string words;
  for (const TPhraseRow& row : rows) {
    std::string entry = FavorEntry(row);
    if (words.empty())
      words = std::move(entry);
    else
      words += ";" + entry;
  }
  return words;
}

void AppendFavorEntry(std::string& words, const TPhraseRow& row) {
  if (row.Contains.empty() && row.NotContains.empty()) return;
  std::string text = words;
  if (!text.empty()) text += ';';
  text += FavorEntry(row);
  // Strips separators left at the end: "a" with the phrase "b", "c|" becomes "a;b|c|" and is
  // stored as "a;b|c".
  while (!text.empty() && (text.back() == ' ' || text.back() == ';' || text.back() == '|')) {
    // An escaped "|" closing the contains words is part of them.
    if (text.back() == '|' && text.size() >= 2 && text[text.size() - 2] == '\\') break;
    text.pop_back();
  }
  words = std::move(text);
}
