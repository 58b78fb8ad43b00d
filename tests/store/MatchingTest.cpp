#include "Matching.h"

#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Encoding.h"
#include "StoreTestSupport.h"
#include "TextRoutines.h"

namespace {

// Test texts are written in UTF-8 and used as the program holds them, in Windows-1251.
std::string Up(std::string_view utf8) { return plat::AnsiUpperCase(W(utf8)); }

// One list tried the two ways the program matches: as a favourite level and as a category.
struct ListCase {
  const char* list;
  const char* title;
  bool matches;
};

const ListCase kListCases[] = {
    {"ФУТБОЛ, ЛИГА|ОБЗОР;ХОККЕЙ", "ФУТБОЛ. ЛИГА ЧЕМПИОНОВ", true},
    {"ФУТБОЛ, ЛИГА|ОБЗОР;ХОККЕЙ", "ФУТБОЛ. ЛИГА ЧЕМПИОНОВ. ОБЗОР", false},
    {"ФУТБОЛ, ЛИГА|ОБЗОР;ХОККЕЙ", "ФУТБОЛ. ТОВАРИЩЕСКИЙ МАТЧ", false},
    {"ФУТБОЛ, ЛИГА|ОБЗОР;ХОККЕЙ", "ХОККЕЙ. ОБЗОР ТУРА", true},
    {"футбол, лига | обзор ; хоккей", "ХОККЕЙ", true},  // lists are upper-cased, sides trimmed
    {"|ПОВТОР", "НОВОСТИ", true},
    {"|ПОВТОР", "НОВОСТИ (ПОВТОР)", false},
    {"А;;Б", "Б", true},
    {"А;;Б", "В", false},
    {"", "НОВОСТИ", false},
    {";", "НОВОСТИ", false},
    {" | ", "НОВОСТИ", false},
    {"ФИЛЬМ,,СЕРИЯ", "ФИЛЬМ. СЕРИЯ 1", false},
    {"ФИЛЬМ,СЕРИЯ,", "ФИЛЬМ. СЕРИЯ 1", true},  // a trailing comma adds no word
    {"ФИЛЬМ|,", "ФИЛЬМ", true},               // an empty word excludes nothing
    {"ё", "ЁЛКИ", true},
    {"A\\|B", "A|B", true},  // an escaped "|" belongs to the contains side
    {"A\\|B", "A", false},
    {"НОВОСТИ;", "НОВОСТИ", true},
};

}  // namespace

TEST(KeyPhraseList, MatchesAlikeAsFavouriteLevelAndAsCategory) {
  for (const ListCase& c : kListCases) {
    SCOPED_TRACE(std::string(c.list) + " / " + c.title);
    const std::string title = Up(c.title);

    TFavorWords words{"", W(c.list), ""};
    EXPECT_EQ(TypeFavorite(words, title), c.matches ? 1 : -1);

    std::vector<TType> types{Category("Спорт", c.list, 7)};
    TTypeRules rules;
    rules.UpdateCateg(types);
    const TTypeMatch m = rules.TypeImage(types, title);
    EXPECT_EQ(m.ImageIndex, c.matches ? 7 : -1);
    EXPECT_EQ(m.TypeIndex, c.matches ? 0 : -1);
    EXPECT_EQ(m.Title, c.matches ? W("Спорт") : "");
  }
}

TEST(KeyPhraseList, ParsedEntriesSkipEmptyOnesAndKeepOrder) {
  const std::vector<TKeyPhrase> entries =
      ParseKeyPhraseList(W(" футбол, лига | обзор ;; |повтор; ;хоккей"));
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0].Contains, Up("футбол, лига"));
  EXPECT_EQ(entries[0].NotContains, Up("обзор"));
  EXPECT_EQ(entries[1].Contains, "");
  EXPECT_EQ(entries[1].NotContains, Up("повтор"));
  EXPECT_EQ(entries[2].Contains, Up("хоккей"));
  EXPECT_EQ(entries[2].NotContains, "");
}

// The split-once word lists must decide exactly as the text routine they stand in for.
TEST(KeyPhraseList, WordListAgreesWithWordsInText) {
  std::mt19937 rng(20240601);
  const std::string alphabet = "AB ,";
  std::uniform_int_distribution<int> len(0, 8);
  std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
  auto random = [&] {
    std::string s;
    for (int n = len(rng); n > 0; --n) s.push_back(alphabet[pick(rng)]);
    return s;
  };
  for (int i = 0; i < 20000; ++i) {
    const std::string words = random();
    const std::string text = random();
    const TWordList list(words);
    ASSERT_EQ(list.AllIn(text), WordsInText(words, text, true)) << '"' << words << "\" in \"" << text << '"';
    ASSERT_EQ(list.NoneIn(text), WordsInText(words, text, false)) << '"' << words << "\" in \"" << text << '"';
  }
}

TEST(TypeFavorite, LowestLevelWinsAndEveryCallSeesTheCurrentLists) {
  const std::string title = Up("ФУТБОЛ. ЛИГА ЧЕМПИОНОВ");
  EXPECT_EQ(TypeFavorite({W("футбол"), "", W("лига")}, title), 0);
  EXPECT_EQ(TypeFavorite({W("хоккей"), W("лига"), W("футбол")}, title), 1);
  EXPECT_EQ(TypeFavorite({"", "", W("ЧЕМПИОН")}, title), 2);
  EXPECT_EQ(TypeFavorite({"", "", ""}, title), -1);

  // The caching matcher gives the same answers and notices a list edited between calls.
  TFavorMatcher matcher;
  TFavorWords words{W("хоккей"), W("лига"), W("футбол")};
  EXPECT_EQ(matcher.TypeFavorite(words, title), 1);
  words[0] = W("хоккей;футбол|обзор");
  EXPECT_EQ(matcher.TypeFavorite(words, title), 0);
  words[0].clear();
  words[1] = W("лига|чемпион");
  EXPECT_EQ(matcher.TypeFavorite(words, title), 2);
  for (const ListCase& c : kListCases) {
    const TFavorWords lw{W(c.list), "", W(c.list)};
    EXPECT_EQ(matcher.TypeFavorite(lw, Up(c.title)), TypeFavorite(lw, Up(c.title))) << c.list;
  }
}

TEST(TypeRules, FirstMatchingCategoryWinsAmongEnabledOnes) {
  std::vector<TType> types{
      Category("Фильм", "фильм", 4, /*enabled=*/false),
      Category("Спорт", "футбол;хоккей", 5),
      Category("Сериал", "фильм;серия", 6),
      Category("Реклама", "футбол", 7, true, /*blackList=*/true),
      Category("Кино", "фильм", 8),
  };
  TTypeRules rules;
  rules.UpdateCateg(types);

  // Rules follow the categories and, inside a category, its entries.
  ASSERT_EQ(rules.Rules().size(), 6u);
  EXPECT_EQ(rules.Rules()[0].FTypeIndex, 1);
  EXPECT_EQ(rules.Rules()[0].FContains, Up("футбол"));
  EXPECT_EQ(rules.Rules()[1].FTypeIndex, 1);
  EXPECT_EQ(rules.Rules()[2].FTypeIndex, 2);
  EXPECT_EQ(rules.Rules()[5].FTypeIndex, 4);

  std::string title;
  int index = 0;
  // The disabled "Фильм" is passed over; "Сериал" comes before "Кино".
  EXPECT_EQ(rules.TypeImage(types, Up("Художественный фильм"), title, index), 6);
  EXPECT_EQ(title, W("Сериал"));
  EXPECT_EQ(index, 2);
  // A black-list category matches like any other; here "Спорт" is first.
  EXPECT_EQ(rules.TypeImage(types, Up("Футбол"), title, index), 5);
  types[1].FEnabled = false;
  rules.UpdateCateg(types);
  EXPECT_EQ(rules.TypeImage(types, Up("Футбол"), title, index), 7);
  EXPECT_EQ(index, 3);
  EXPECT_EQ(rules.TypeImage(types, Up("Новости"), title, index), -1);
  EXPECT_EQ(title, "");
  EXPECT_EQ(index, -1);
}

TEST(TypeRules, PicturesAreReadAtMatchTimeAndStaleRulesAreSafe) {
  std::vector<TType> types{Category("Спорт", "футбол", -1), Category("Кино", "фильм", -1)};
  TTypeRules rules;
  rules.UpdateCateg(types);
  // The picture is assigned after the rules are built.
  types[1].FImageIndex = 9;
  EXPECT_EQ(rules.TypeImage(types, Up("фильм")).ImageIndex, 9);
  // A shorter list than the rules were built from: the missing category is passed over.
  types.pop_back();
  EXPECT_EQ(rules.TypeImage(types, Up("фильм")).TypeIndex, -1);
}

TEST(TypeRules, SeparatorCategoryNeverMatches) {
  std::vector<TType> types{Category("-", "новости", 4), Category("Новости", "новости", 5)};
  TTypeRules rules;
  rules.UpdateCateg(types);
  ASSERT_EQ(rules.Rules().size(), 1u);
  EXPECT_EQ(rules.TypeImage(types, Up("Новости")).TypeIndex, 1);
}

TEST(AppendKeyPhrase, AppendsAsTypedWithoutEscaping) {
  const struct {
    const char* list;
    const char* contains;
    const char* notContains;
    const char* result;
  } cases[] = {
      {"", "Новости", "", "Новости"},
      {"Новости", "Время", "повтор", "Новости;Время|повтор"},
      {"", "", "", ""},
      {"Новости", "", "", "Новости;"},
      {"", "", "повтор", "|повтор"},
      {"А", "Б, В;Г", "Д|Е", "А;Б, В;Г|Д|Е"},
  };
  for (const auto& c : cases) {
    std::string list = W(c.list);
    AppendKeyPhrase(W(c.contains), W(c.notContains), list);
    EXPECT_EQ(list, W(c.result)) << c.result;
  }
}

TEST(AppendKeyPhrase, QuotedTitleAddedToEmptyLevelMatchesItAgain) {
  TFavorWords words{"", "", ""};
  AppendKeyPhrase(StripTitleQuotes(W("«Новости»")), "", words[1]);
  EXPECT_EQ(words[1], W("Новости"));
  EXPECT_EQ(TypeFavorite(words, Up("Новости дня")), 1);
  // An empty phrase adds an empty entry that changes no match.
  AppendKeyPhrase("", "", words[1]);
  EXPECT_EQ(words[1], W("Новости;"));
  EXPECT_EQ(TypeFavorite(words, Up("Новости дня")), 1);
  EXPECT_EQ(TypeFavorite(words, Up("Погода")), -1);
}
