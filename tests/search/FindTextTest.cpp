// Finding a text among the list's titles: the whole-word rule, letter case, where the
// search starts and that it never wraps around.
#include <gtest/gtest.h>

#include <vector>

#include "Encoding.h"
#include "FindText.h"
#include "Text1251.h"

namespace {

TEST(FindText, WholeWordLooksAtEveryOccurrence) {
  struct Case {
    const char* title;  // upper-cased, as the caller passes it
    const char* text;
    bool wholeWords;
    bool found;
  } cases[] = {
      {"НОВОСТИ ДНЯ", "ДНЯ", true, true},
      {"ДНЯ", "ДНЯ", true, true},
      {"ДНЯПРО", "ДНЯ", true, false},
      {"ДНЯПРО", "ДНЯ", false, true},
      // The first occurrence is part of a longer word, the second stands alone.
      {"ДНЯВКА ДНЯ", "ДНЯ", true, true},
      {"ПОДНЯТЬ ДНЯВКУ", "ДНЯ", true, false},
      {"ДЕНЬ ЗА ДНЁМ", "ЗА", true, true},
      // Blanks are the only separators: a dot or a dash joins.
      {"ДНЯ.", "ДНЯ", true, false},
      {"СЕГОДНЯ-ДНЯ", "ДНЯ", true, false},
      {"ЧТО-ТО", "", false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TitleHoldsText(W(c.title), W(c.text), c.wholeWords), c.found) << c.title << " / " << c.text;
  }
}

TEST(FindText, RowsAfterTheFocusedOneWithCaseAndWords) {
  const std::vector<std::string> titles = W({"НОВОСТИ ДНЯ", "Погода", "Днявка дня", "Новости дня", "Дняпро"});
  auto titleOf = [&](int row) { return titles[static_cast<std::size_t>(row)]; };
  struct Case {
    const char* name;
    const char* text;
    int focused;
    TFindTextOptions options;
    int row;
  } cases[] = {
      {"lower case finds capitals", "новости", -1, {}, 0},
      {"case counts", "новости", -1, {true, false}, -1},
      {"case counts, exact spelling", "Новости", -1, {true, false}, 3},
      {"starts after the focused row", "новости", 0, {}, 3},
      {"no wrap-around from the last row", "новости", 4, {}, -1},
      {"whole word in a later occurrence", "дня", 1, {false, true}, 2},
      {"part of a word without whole words", "днЯп", -1, {}, 4},
      {"part of a word with whole words", "дняп", -1, {false, true}, -1},
      {"empty text finds nothing", "", -1, {}, -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FindTextRow(static_cast<int>(titles.size()), c.focused, W(c.text), c.options, titleOf), c.row) << c.name;
  }
}

TEST(FindText, NotFoundMessageQuotesTheTextAsTyped) {
  EXPECT_EQ(U8(NotFoundText(W("Вести дня"))), "Строка \"Вести дня\" не найдена!");
}

}  // namespace
