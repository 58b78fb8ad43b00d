#pragma once
// A favourite level's key-phrase list as the favourites editor shows it: one row per entry,
// the words a title must contain and the words it must not contain. Texts are
// Windows-1251.
#include <string>
#include <string_view>
#include <vector>

struct TPhraseRow {
  std::string Contains;
  std::string NotContains;
  friend bool operator==(const TPhraseRow&, const TPhraseRow&) = default;
};

// The entries of a list: cut at each ";" (an empty entry between two ";" or at the start is
// an empty row, a ";" at the very end adds none), each entry trimmed and cut at its first
// "|" without a "\" in front ("\|" before the cut is a "|" of the contains words), both
// sides trimmed.
std::vector<TPhraseRow> ReadFavorEntries(std::string_view words);

// One entry as ReadFavorEntries reads it back: a "|" among the contains words is escaped,
// and contains words that end with "\" get a blank before the "|" that follows them.
std::string FavorEntry(const TPhraseRow& row);
// The rows back into a list: the entries joined by ";"; while the list is still empty an
// empty entry adds nothing.
std::string WriteFavorEntries(const std::vector<TPhraseRow>& rows);
// Appends an entry moved in from another level (after ";" when the list is not empty), then
// cuts blanks, ";" and "|" off the end. An entry with no contains words but some
// does-not-contain words moves all the same; only an entry with neither is dropped.
void AppendFavorEntry(std::string& words, const TPhraseRow& row);
