/*
 * Decides which category and which favourite level a programme title belongs to, from lists of key
 * phrases such as "NEWS,WORLD|SPORT;FILM". ParseKeyPhraseList turns such a text into phrases, and
 * TTypeRules keeps those of the usable categories in list order. TypeImage and TypeFavorite test
 * an upper-cased title phrase by phrase. TTitleMatcher compiles the same rules into one automaton
 * that reads a title once, in any letter case, and it remembers results. Its Update must run
 * before matching and again after the rules or favourite words change. In all of them the first
 * rule that fits wins.
 */
#include "Matching.h"

#include <algorithm>

#include "Encoding.h"
#include "Strs.h"
#include "TextRoutines.h"

TWordList::TWordList(std::string_view words) {
  // A trailing "," adds no word while an empty word between two commas does (and then the
  // side can never be satisfied) — the word rule of WordsInText.
  ForEachListWord(words, [&](std::string_view word) {
    if (word.empty())
      hasEmptyWord_ = true;
    else
      words_.emplace_back(word);
    return true;
  });
}

// Words are found anywhere in the text, also inside longer words. With no words at all the answer
// is true, so a phrase with only a right-hand side is not held back by its left one.
bool TWordList::AllIn(std::string_view text) const {
  if (hasEmptyWord_) return false;
  for (const std::string& w : words_)
    if (text.find(w) == std::string_view::npos) return false;
  return true;
}

// An empty word is passed over here, unlike in AllIn: "A,,B" still rejects just the texts holding
// A or B.
bool TWordList::NoneIn(std::string_view text) const {
  for (const std::string& w : words_)
    if (text.find(w) != std::string_view::npos) return false;
  return true;
}

std::vector<TKeyPhrase> ParseKeyPhraseList(std::string_view list) {
  std::vector<TKeyPhrase> entries;
  // The entries below are views into this upper-cased copy, so it must live until the loop ends;
  // the phrases keep strings of their own.
  const std::string upper = plat::AnsiUpperCase(list);
  std::string_view rest = upper;
  while (!rest.empty()) {
    std::string_view entry;
    const std::size_t semi = rest.find(';');
    if (semi == std::string_view::npos) {
      entry = rest;
      rest = {};
    } else {
      entry = rest.substr(0, semi);
      rest = rest.substr(semi + 1);
    }
    TKeyPhrase phrase;
    SplitAt(TrimView(entry), '|', phrase.Contains, phrase.NotContains);
    // SplitAt leaves the left half untrimmed when there is no "|".
    phrase.Contains = Trim(phrase.Contains);
    // An entry with both halves empty, as between two ";" in a row, has nothing to test for and is
    // dropped.
    if (phrase.Contains.empty() && phrase.NotContains.empty()) continue;
    phrase.containsWords = TWordList(phrase.Contains);
    phrase.notContainsWords = TWordList(phrase.NotContains);
    entries.push_back(std::move(phrase));
  }
  return entries;
}

bool IsSeparatorType(const TType& type) { return type.FTitle == "-"; }

void TTypeRules::UpdateCateg(std::span<const TType> typeList) {
  // The rules object keeps its address when it is refilled, so this count is what tells
  // TTitleMatcher that its compiled copy is out of date.
  ++generation_;
  rules_.clear();
  for (std::size_t i = 0; i < typeList.size(); ++i) {
    const TType& type = typeList[i];
    if (!type.FEnabled || IsSeparatorType(type)) continue;
    for (TKeyPhrase& phrase : ParseKeyPhraseList(type.FWords)) {
      TOBJType rule;
      // The index is the position in the whole list, skipped categories included. The rules
      // therefore fit only a list in the same order, and must be rebuilt when categories move.
      rule.FTypeIndex = static_cast<int>(i);
      rule.FContains = phrase.Contains;
      rule.FNotContains = phrase.NotContains;
      // The phrase is moved away last, after its two texts have been copied.
      rule.phrase = std::move(phrase);
      rules_.push_back(std::move(rule));
    }
  }
}

TTypeMatch TTypeRules::TypeImage(std::span<const TType> typeList,
                                 std::string_view upperTitle) const {
  TTypeMatch match;
  for (const TOBJType& rule : rules_) {
    // The list passed in may be shorter than the one the rules were built from; a rule pointing
    // past its end is skipped.
    if (rule.FTypeIndex < 0 || static_cast<std::size_t>(rule.FTypeIndex) >= typeList.size())
      continue;
    if (!rule.phrase.Matches(upperTitle)) continue;
    const TType& type = typeList[static_cast<std::size_t>(rule.FTypeIndex)];
    match.ImageIndex = type.FImageIndex;
    match.Title = type.FTitle;
    match.TypeIndex = rule.FTypeIndex;
    break;
  }
  return match;
}

// The two output arguments are overwritten even when no rule fits, then with the values of a fresh
// TTypeMatch.
int TTypeRules::TypeImage(std::span<const TType> typeList, std::string_view upperTitle,
                          std::string& categTitle, int& categIndex) const {
  TTypeMatch match = TypeImage(typeList, upperTitle);
  categTitle = std::move(match.Title);
  categIndex = match.TypeIndex;
  return match.ImageIndex;
}

namespace {

// Levels are tried from 0 up, so a title that fits phrases of levels 0 and 2 gets 0; -1 means that
// none fits.
int FirstMatchingLevel(const std::array<const std::vector<TKeyPhrase>*, 3>& levels,
                       std::string_view upperTitle) {
  for (int level = 0; level < 3; ++level)
    for (const TKeyPhrase& phrase : *levels[static_cast<std::size_t>(level)])
      if (phrase.Matches(upperTitle)) return level;
  return -1;
}

}  // namespace

// Parses all three lists on each call; for many titles TFavorMatcher gives the same answer from
// kept lists.
int TypeFavorite(const TFavorWords& favorWords, std::string_view upperTitle) {
  const std::array<std::vector<TKeyPhrase>, 3> parsed{ParseKeyPhraseList(favorWords[0]),
                                                      ParseKeyPhraseList(favorWords[1]),
                                                      ParseKeyPhraseList(favorWords[2])};
  return FirstMatchingLevel({&parsed[0], &parsed[1], &parsed[2]}, upperTitle);
}

int TFavorMatcher::TypeFavorite(const TFavorWords& favorWords,
                                std::string_view upperTitle) const {
  for (std::size_t level = 0; level < 3; ++level) {
    TLevel& cached = levels_[level];
    // Each level is compared on its own, so editing one list parses only that one again. The cache
    // changes inside a const method, so one matcher must not be used from two threads at once.
    if (!cached.parsed || cached.text != favorWords[level]) {
      cached.text = favorWords[level];
      cached.entries = ParseKeyPhraseList(cached.text);
      cached.parsed = true;
    }
  }
  return FirstMatchingLevel({&levels_[0].entries, &levels_[1].entries, &levels_[2].entries},
                            upperTitle);
}

// ---- TTitleMatcher -------------------------------------------------------------------------

void TTitleMatcher::Update(const TTypeRules& rules, std::size_t typeCount, const TFavorWords& favorWords) {
  // The category count is part of the check because Compile leaves out rules beyond it. Titles and
  // pictures of categories are not, since a result holds only indexes.
  if (compiled_ && rules_ == &rules && generation_ == rules.Generation() && typeCount_ == typeCount &&
      favorText_ == favorWords)
    return;
  Compile(rules, typeCount, favorWords);
}

// Builds an Aho-Corasick automaton over the distinct words of all rules, and rewrites each rule as
// lists of word numbers. Remembered results are dropped first, as they belong to the old rules.
void TTitleMatcher::Compile(const TTypeRules& rules, std::size_t typeCount, const TFavorWords& favorWords) {
  compiled_ = true;
  rules_ = &rules;
  generation_ = rules.Generation();
  typeCount_ = typeCount;
  favorText_ = favorWords;
  memo_.clear();
  byNumber_.clear();
  typeRules_.clear();
  levelRules_.clear();

  // The words, each once, in a trie.
  std::unordered_map<std::string, std::uint32_t> ids;
  std::vector<std::string> words;
  auto idOf = [&](const std::string& word) {
    // A word used by several rules gets one number and so one bit in found_.
    const auto [it, added] = ids.try_emplace(word, static_cast<std::uint32_t>(words.size()));
    if (added) words.push_back(word);
    return it->second;
  };
  auto ruleOf = [&](const TKeyPhrase& phrase, int result) {
    TRule rule;
    rule.result = result;
    // An empty word on the left makes the rule impossible, as in AllIn; one on the right is
    // ignored, as in NoneIn.
    rule.never = phrase.containsWords.HasEmptyWord();
    for (const std::string& w : phrase.containsWords.Words()) rule.all.push_back(idOf(w));
    for (const std::string& w : phrase.notContainsWords.Words()) rule.none.push_back(idOf(w));
    return rule;
  };
  for (const TOBJType& r : rules.Rules()) {
    // A rule whose category is not in the list is passed over, as TypeImage passes it.
    if (r.FTypeIndex < 0 || static_cast<std::size_t>(r.FTypeIndex) >= typeCount) continue;
    typeRules_.push_back(ruleOf(r.phrase, r.FTypeIndex));
  }
  // Appending level 0 first lets MatchOnce stop at the first rule that holds and still get the
  // lowest level.
  for (int level = 0; level < 3; ++level)
    for (const TKeyPhrase& phrase : ParseKeyPhraseList(favorWords[static_cast<std::size_t>(level)]))
      levelRules_.push_back(ruleOf(phrase, level));
  words_ = words.size();
  // One bit per word, rounded up to whole 64-bit elements: 65 words need (65 + 63) / 64 = 2.
  found_.assign((words_ + 63) / 64, 0);

  // Symbols: one per byte some word holds; every other byte is symbol 0. A title byte is
  // upper-cased before it is looked up, as the title would be.
  std::array<std::uint16_t, 256> byWordByte{};
  symbols_ = 1;
  for (const std::string& w : words)
    for (const char c : w) {
      std::uint16_t& sym = byWordByte[static_cast<unsigned char>(c)];
      if (sym == 0) sym = static_cast<std::uint16_t>(symbols_++);
    }
  for (int b = 0; b < 256; ++b) class_[static_cast<std::size_t>(b)] = byWordByte[plat::UpCase1251(static_cast<unsigned char>(b))];

  // The trie, then its failure links turned into a full transition table.
  states_.assign(1, TState{});
  // The table is flat, one row of symbols_ cells per state, and -1 marks a step not yet set. State
  // 0 is the root.
  next_.assign(symbols_, -1);
  for (std::uint32_t id = 0; id < words.size(); ++id) {
    std::size_t state = 0;
    for (const char c : words[id]) {
      const std::size_t sym = byWordByte[static_cast<unsigned char>(c)];
      std::int32_t& to = next_[state * symbols_ + sym];
      if (to < 0) {
        to = static_cast<std::int32_t>(states_.size());
        states_.push_back(TState{});
        next_.resize(next_.size() + symbols_, -1);
      }
      // The cell is read again through the index because the resize above may have moved the table
      // and left the reference dangling.
      state = static_cast<std::size_t>(next_[state * symbols_ + sym]);
    }
    // The words are distinct and not empty, so each ends in a state of its own and none ends at
    // the root.
    states_[state].word = static_cast<int>(id);
  }
  std::vector<std::int32_t> fail(states_.size(), 0);
  std::vector<std::size_t> queue;
  // The root's row is completed first: a byte that starts no word stays at the root, and the
  // states one step deep fall back to it.
  for (std::size_t sym = 0; sym < symbols_; ++sym) {
    std::int32_t& to = next_[sym];
    if (to < 0) {
      to = 0;
    } else {
      fail[static_cast<std::size_t>(to)] = 0;
      queue.push_back(static_cast<std::size_t>(to));
    }
  }
  // States are taken in order of depth. A fallback state is always shallower, so its row and
  // dictLink are final when they are read here. The queue grows during the loop, hence the index.
  for (std::size_t head = 0; head < queue.size(); ++head) {
    const std::size_t state = queue[head];
    const auto f = static_cast<std::size_t>(fail[state]);
    // Links to the nearest shorter ending that is itself a word: with "NEWS" and "EW", the state
    // for "NEW" links to the one for "EW".
    states_[state].dictLink = states_[f].word >= 0 ? static_cast<int>(f) : states_[f].dictLink;
    for (std::size_t sym = 0; sym < symbols_; ++sym) {
      std::int32_t& to = next_[state * symbols_ + sym];
      if (to < 0) {
        // A missing step is borrowed from the fallback state, so matching needs one lookup per
        // byte. With "AB" and "BC", reading C after "AB" leads to "BC".
        to = next_[f * symbols_ + sym];
      } else {
        fail[static_cast<std::size_t>(to)] = next_[f * symbols_ + sym];
        queue.push_back(static_cast<std::size_t>(to));
      }
    }
  }
}

// Reads the bits that MatchOnce has just set for the current title. Word 70 is bit 6 of element 1.
bool TTitleMatcher::Holds(const TRule& rule) const {
  if (rule.never) return false;
  for (const std::uint32_t id : rule.all)
    if (!(found_[id >> 6] >> (id & 63) & 1)) return false;
  for (const std::uint32_t id : rule.none)
    if (found_[id >> 6] >> (id & 63) & 1) return false;
  return true;
}

TTitleMatcher::TResult TTitleMatcher::MatchOnce(std::string_view title) const {
  TResult result;
  if (!compiled_) return result;
  // found_ is scratch space shared by all calls, so bits of the previous title must go first, and
  // two threads must not match with one object.
  std::fill(found_.begin(), found_.end(), 0);
  if (words_ > 0) {
    std::size_t state = 0;
    for (const char c : title) {
      state = static_cast<std::size_t>(next_[state * symbols_ + class_[static_cast<unsigned char>(c)]]);
      // Several words can end at the same byte, so the links are followed from the longest to the
      // shortest to mark them all.
      for (int s = states_[state].word >= 0 ? static_cast<int>(state) : states_[state].dictLink; s >= 0;
           s = states_[static_cast<std::size_t>(s)].dictLink) {
        const auto id = static_cast<std::uint32_t>(states_[static_cast<std::size_t>(s)].word);
        found_[id >> 6] |= std::uint64_t{1} << (id & 63);
      }
    }
  }
  // Category and level are searched separately, so a title can get both, either or neither.
  for (const TRule& rule : typeRules_)
    if (Holds(rule)) {
      result.TypeIndex = rule.result;
      break;
    }
  for (const TRule& rule : levelRules_)
    if (Holds(rule)) {
      result.Level = rule.result;
      break;
    }
  return result;
}

TTitleMatcher::TResult TTitleMatcher::Match(std::string_view title) const {
  const auto it = memo_.find(title);
  if (it != memo_.end()) return it->second;
  // A week of distinct titles is a few thousand; a list without end is not kept whole.
  if (memo_.size() >= 1u << 20) memo_.clear();
  const TResult result = MatchOnce(title);
  memo_.emplace(std::string(title), result);
  return result;
}

// The number stands in for the title, which is not compared: within a week, an id must keep naming
// the same title. Only one week's numbers are held, so switching back and forth between weeks
// empties them each time.
TTitleMatcher::TResult TTitleMatcher::Match(std::string_view title, std::uint32_t week, std::uint32_t id) const {
  if (week != numbersOf_) {
    byNumber_.clear();
    numbersOf_ = week;
  }
  if (id < byNumber_.size() && byNumber_[id] >= 0) {
    const int packed = byNumber_[id];
    // Undoes the packing below: 27 gives 27 / 4 - 1 = 5 for the category and 3 - 1 = 2 for the
    // level.
    return TResult{(packed >> 2) - 1, (packed & 3) - 1};
  }
  const TResult result = Match(title);
  // Category indexes beyond what the packing holds are simply not kept.
  if (result.TypeIndex < 8000 && id < (1u << 24)) {
    if (id >= byNumber_.size()) byNumber_.resize(std::max<std::size_t>(id + 1, byNumber_.size() * 2), -1);
    // Both parts are raised by one so that -1 can be stored: no category and no level pack to 0,
    // which stays distinct from -1 for a cell not filled.
    byNumber_[id] = static_cast<std::int16_t>(((result.TypeIndex + 1) << 2) | (result.Level + 1));
  }
  return result;
}

// Writes the form ParseKeyPhraseList reads: adding "FILM" and "AD" to "NEWS" gives "NEWS;FILM|AD".
// The texts go in as given, since letter case is levelled when the list is parsed.
void AppendKeyPhrase(std::string_view contains, std::string_view notContains,
                     std::string& list) {
  if (list.empty())
    list.assign(contains);
  else
    list.append(";").append(contains);
  if (!notContains.empty()) list.append("|").append(notContains);
}
