#pragma once
// Which category and which favourite level a programme belongs to, decided by the title
// alone against the key-phrase lists of the categories and of the three favourite levels.
//
// A key-phrase list is "entry;entry;...", each entry "contains words|not-contains words",
// each side a comma-separated word list. Matching is plain substring search on upper-cased
// Windows-1251 texts: the lists are upper-cased here, callers pass the title upper-cased
// (plat::AnsiUpperCase), once per programme.
#include <array>
#include <cstdint>
#include <functional>
#include <unordered_map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "Catalogues.h"
#include "Records.h"

// One side of an entry, split into its words once so that matching thousands of titles
// does not split the same text again for each. Same rules as WordsInText.
class TWordList {
 public:
  TWordList() = default;
  explicit TWordList(std::string_view words);

  // Every word occurs in text (an empty word never occurs; no words at all: true).
  bool AllIn(std::string_view text) const;
  // No word occurs in text.
  bool NoneIn(std::string_view text) const;

  const std::vector<std::string>& Words() const { return words_; }
  bool HasEmptyWord() const { return hasEmptyWord_; }

 private:
  std::vector<std::string> words_;  // the non-empty words
  bool hasEmptyWord_ = false;       // "A,,B": the side can never be satisfied
};

// One entry of a key-phrase list, both sides upper-cased and trimmed.
struct TKeyPhrase {
  std::string Contains;
  std::string NotContains;

  bool Matches(std::string_view upperTitle) const {
    return containsWords.AllIn(upperTitle) && notContainsWords.NoneIn(upperTitle);
  }

  TWordList containsWords;
  TWordList notContainsWords;
};

// The usable entries of a list in order: upper-cased, cut at ";" (always a separator), each
// entry trimmed and cut at the first unescaped "|", both sides trimmed; an entry whose two
// sides are both empty is left out, so ";", "" and "A;;B" need no special case.
std::vector<TKeyPhrase> ParseKeyPhraseList(std::string_view list);

// One category rule.
struct TOBJType {
  int FTypeIndex = -1;       // index of the category in the category list
  std::string FContains;     // upper-cased, trimmed
  std::string FNotContains;  // upper-cased, trimmed
  TKeyPhrase phrase;         // the same entry, split for matching
};

// Result of TypeImage: the category a title belongs to.
struct TTypeMatch {
  int ImageIndex = -1;  // the category's picture, -1 when no rule matches
  std::string Title;    // the category's title, empty when none
  int TypeIndex = -1;   // the category's index in the category list, -1 when none
};

// The rule list built from the categories (FTypeRules).
class TTypeRules {
 public:
  // Rebuilds the rules: enabled categories only (black-list ones too), in list order and,
  // within a category, in entry order. A "-" category is a tool-bar separator and never
  // gets rules, whatever key phrases its line carries.
  void UpdateCateg(std::span<const TType> typeList);

  // The first rule that matches the upper-cased title decides. The picture index and the
  // title are read from typeList at call time (pictures are assigned after the rules are
  // built); a rule whose category is no longer in typeList is passed over.
  int TypeImage(std::span<const TType> typeList, std::string_view upperTitle,
                std::string& categTitle, int& categIndex) const;
  TTypeMatch TypeImage(std::span<const TType> typeList, std::string_view upperTitle) const;

  const std::vector<TOBJType>& Rules() const { return rules_; }
  // Grows with every UpdateCateg, so a compiled form of the rules knows when it is stale.
  std::uint64_t Generation() const { return generation_; }

 private:
  std::vector<TOBJType> rules_;
  std::uint64_t generation_ = 0;
};

// The three favourite levels' key-phrase lists (FFavorWords, TFavorWords of the catalogues):
// 0 "Стоит посмотреть", 1 "Хорошие", 2 "Самые любимые".

// The favourite level 0..2 whose list matches the upper-cased title, the lowest level first;
// -1 when none. The lists are taken as they are now, on every call.
int TypeFavorite(const TFavorWords& favorWords, std::string_view upperTitle);

// TypeFavorite for callers that match many titles against the same lists: the parsed form
// of each level is kept while that level's text stays the same, so an edited list takes
// effect on the next call exactly as with the plain function. Not for use from two threads.
class TFavorMatcher {
 public:
  int TypeFavorite(const TFavorWords& favorWords, std::string_view upperTitle) const;

 private:
  struct TLevel {
    bool parsed = false;
    std::string text;
    std::vector<TKeyPhrase> entries;
  };
  mutable std::array<TLevel, 3> levels_;
};

// The category rules and the three levels' lists compiled into one automaton over every
// word they name. A title is read once, upper-cased byte by byte on the way, which gives
// the set of words it holds; each rule is then a test on that set. Each distinct title is
// matched once and its result kept until the rules or lists change. The results are those
// of TTypeRules::TypeImage and TypeFavorite. Not for use from two threads.
class TTitleMatcher {
 public:
  struct TResult {
    int TypeIndex = -1;  // the category (index in the category list) of the first matching rule
    int Level = -1;      // the lowest favourite level whose list matches
  };

  // Compiles again when the rules were rebuilt, the category list's length or a level's
  // list changed since the last call; cheap otherwise.
  void Update(const TTypeRules& rules, std::size_t typeCount, const TFavorWords& favorWords);
  // title as stored; it is upper-cased as it is read.
  TResult Match(std::string_view title) const;
  // The same for a title known by its number in a week in memory (TDayList::TitleId): a
  // title met before is found without reading it again.
  TResult Match(std::string_view title, std::uint32_t week, std::uint32_t id) const;
  // The same without keeping the result.
  TResult MatchOnce(std::string_view title) const;
  // Drops the results kept; the next titles are matched afresh.
  void Forget() const {
    memo_.clear();
    byNumber_.clear();
  }

 private:
  struct TRule {
    int result = -1;               // category index, or level
    std::vector<std::uint32_t> all;   // words that must occur
    std::vector<std::uint32_t> none;  // words that must not occur
    bool never = false;            // an empty word in the contains side
  };
  struct TState {
    int word = -1;      // the word ending here, -1 none
    int dictLink = -1;  // the nearest state on the failure chain with a word
  };
  struct THash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  struct TEqual {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const { return a == b; }
  };

  bool compiled_ = false;
  const TTypeRules* rules_ = nullptr;
  std::uint64_t generation_ = 0;
  std::size_t typeCount_ = 0;
  TFavorWords favorText_;

  std::array<std::uint16_t, 256> class_{};  // a title byte (upper-cased) -> its symbol
  std::size_t symbols_ = 1;                 // symbol 0: a byte no word holds
  std::vector<std::int32_t> next_;          // states x symbols
  std::vector<TState> states_;
  std::size_t words_ = 0;
  std::vector<TRule> typeRules_;
  std::vector<TRule> levelRules_;  // in level order, then entry order
  mutable std::vector<std::uint64_t> found_;
  mutable std::unordered_map<std::string, TResult, THash, TEqual> memo_;
  mutable std::uint32_t numbersOf_ = 0;            // the week the numbered results are of
  mutable std::vector<std::int16_t> byNumber_;     // TypeIndex + 1 and Level + 1 packed; -1 unknown

  void Compile(const TTypeRules& rules, std::size_t typeCount, const TFavorWords& favorWords);
  bool Holds(const TRule& rule) const;
};

// Appends one entry to a key-phrase list as typed: "contains" (after ";" when the list is
// not empty), then "|" + notContains when that is not empty. Nothing is escaped or
// upper-cased, so a "," ";" or "|" the user typed acts as a separator.
void AppendKeyPhrase(std::string_view contains, std::string_view notContains, std::string& list);

// A category titled "-" is a separator of the category bar, not a category.
bool IsSeparatorType(const TType& type);
