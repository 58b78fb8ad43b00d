#include "Matching.h"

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

bool TWordList::AllIn(std::string_view text) const {
  if (hasEmptyWord_) return false;
  for (const std::string& w : words_)
    if (text.find(w) == std::string_view::npos) return false;
  return true;
}

bool TWordList::NoneIn(std::string_view text) const {
  for (const std::string& w : words_)
    if (text.find(w) != std::string_view::npos) return false;
  return true;
}

std::vector<TKeyPhrase> ParseKeyPhraseList(std::string_view list) {
  std::vector<TKeyPhrase> entries;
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
    if (phrase.Contains.empty() && phrase.NotContains.empty()) continue;
    phrase.containsWords = TWordList(phrase.Contains);
    phrase.notContainsWords = TWordList(phrase.NotContains);
    entries.push_back(std::move(phrase));
  }
  return entries;
}

bool IsSeparatorType(const TType& type) { return type.FTitle == "-"; }

void TTypeRules::UpdateCateg(std::span<const TType> typeList) {
  rules_.clear();
  for (std::size_t i = 0; i < typeList.size(); ++i) {
    const TType& type = typeList[i];
    if (!type.FEnabled || IsSeparatorType(type)) continue;
    for (TKeyPhrase& phrase : ParseKeyPhraseList(type.FWords)) {
      TOBJType rule;
      rule.FTypeIndex = static_cast<int>(i);
      rule.FContains = phrase.Contains;
      rule.FNotContains = phrase.NotContains;
      rule.phrase = std::move(phrase);
      rules_.push_back(std::move(rule));
    }
  }
}

TTypeMatch TTypeRules::TypeImage(std::span<const TType> typeList,
                                 std::string_view upperTitle) const {
  TTypeMatch match;
  for (const TOBJType& rule : rules_) {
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

int TTypeRules::TypeImage(std::span<const TType> typeList, std::string_view upperTitle,
                          std::string& categTitle, int& categIndex) const {
  TTypeMatch match = TypeImage(typeList, upperTitle);
  categTitle = std::move(match.Title);
  categIndex = match.TypeIndex;
  return match.ImageIndex;
}

namespace {

int FirstMatchingLevel(const std::array<const std::vector<TKeyPhrase>*, 3>& levels,
                       std::string_view upperTitle) {
  for (int level = 0; level < 3; ++level)
    for (const TKeyPhrase& phrase : *levels[static_cast<std::size_t>(level)])
      if (phrase.Matches(upperTitle)) return level;
  return -1;
}

}  // namespace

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
    if (!cached.parsed || cached.text != favorWords[level]) {
      cached.text = favorWords[level];
      cached.entries = ParseKeyPhraseList(cached.text);
      cached.parsed = true;
    }
  }
  return FirstMatchingLevel({&levels_[0].entries, &levels_[1].entries, &levels_[2].entries},
                            upperTitle);
}

void AppendKeyPhrase(std::string_view contains, std::string_view notContains,
                     std::string& list) {
  if (list.empty())
    list.assign(contains);
  else
    list.append(";").append(contains);
  if (!notContains.empty()) list.append("|").append(notContains);
}
