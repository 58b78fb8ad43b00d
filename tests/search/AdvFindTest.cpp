// The advanced search without its window: which programmes the filters and the text pick,
// what their rows show, the week read once and kept, and the order of a header click.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "AdvFind.h"
#include "Catalogues.h"
#include "Dates.h"
#include "Encoding.h"
#include "SearchFixture.h"
#include "Settings.h"
#include "Text1251.h"

namespace {

// Runs the advanced search on the small package of SearchFixture.h, without any window. Week
// describes what to read and Rules how to judge and show it; a TAdvFind made from the week reads
// it with LoadWeek, MatchData then picks rows, and RowTexts and SortResults work on those rows.
// Rows name their programmes by index into the TAdvFind that produced them, so they mean nothing
// without it. Several tests change or delete the files after loading to show that the week is held
// in memory.
class AdvFindTest : public ProgramFolderTest {
 protected:
  // The order matters: the package files must be written before the categories and favourite words
  // are read from them.
  void SetUp() override {
    ProgramFolderTest::SetUp();
    for (const TPackageFile& f : kSearchPackage) WriteText(f.rel, f.text);
    types_ = ReadTypes();
    ReadFavorites(favor_);
  }

  // Takes the data folder from Ini at the moment of the call; a TAdvFind built from the result no
  // longer follows later changes of Ini.
  TFindWeek Week() const {
    TFindWeek week;
    week.DirOfData = Ini.DirOfData;
    week.WeekDates = SearchWeek();
    week.Channels = ReadChannels();
    return week;
  }
  // With the default empty time format a row shows its start alone, such as "12:00"; a template
  // can add the end.
  TFindRules Rules(std::string timeFormat = {}) const {
    TFindRules rules;
    rules.Types = types_;
    rules.FavorWords = favor_;
    rules.TimeFormat = std::move(timeFormat);
    rules.NewDay = Ini.NewDay;
    return rules;
  }
  // A row carries only the index of its programme, so the titles must be asked of the same
  // TAdvFind that matched the rows.
  static std::vector<std::string> TitlesOf(const TAdvFind& find, const std::vector<TFindRow>& rows) {
    std::vector<std::string> titles;
    for (const TFindRow& row : rows) titles.push_back(U8(find.Data(static_cast<std::size_t>(row.Data.FDataIndex)).FTitle));
    return titles;
  }
  // Calls LoadWeek every time, also on a search that is already loaded or was stopped halfway.
  // Tests that search twice rely on this: a loaded week must not be read again, and a broken-off
  // one must be completed.
  std::vector<std::string> Search(TAdvFind& find, TFindFilter filter) const {
    find.LoadWeek({});
    return TitlesOf(find, find.MatchData(filter, Rules(), {}));
  }

  std::vector<TType> types_;
  TFavorWords favor_;
};

// Leaves the By... switches at their defaults, so the text alone decides. Each test case turns on
// a switch together with its value.
TFindFilter Text(const char* utf8) {
  TFindFilter filter;
  filter.Text = W(utf8);
  return filter;
}

TEST_F(AdvFindTest, FiltersAndTextPickProgrammesInWeekOrder) {
  using V = std::vector<std::string>;
  struct Case {
    const char* name;
    // Channel, Day, Type and Favor all count from 0 here: Day 2 is Wednesday, Favor 2 the third
    // line of favorit.fvl. Type 2 is the films, because the separator line takes up index 1.
    TFindFilter filter;
    V titles;
  } cases[] = {
      {"any letter case, channel then day then start", Text("новости"),
       V{"Ранние новости", "НОВОСТИ ДНЯ", "Новости спорта", "новости региона"}},
      {"the second channel only", [] { auto f = Text("нов"); f.ByChannel = true; f.Channel = 1; return f; }(),
       V{"новости региона"}},
      {"Wednesday only", [] { auto f = Text("нов"); f.ByDay = true; f.Day = 2; return f; }(), V{"Новости спорта"}},
      {"the explicit level counts over the key phrases",
       [] { auto f = Text("сериал"); f.ByFavor = true; f.Favor = 2; return f; }(), V{"Сериал вечерний"}},
      {"so the phrases' level does not",
       [] { auto f = Text("сериал"); f.ByFavor = true; f.Favor = 0; return f; }(), V{}},
      {"a level found by key phrase", [] { auto f = Text("финал"); f.ByFavor = true; f.Favor = 2; return f; }(),
       V{"Футбол. Финал"}},
      {"one category", [] { auto f = Text("утро"); f.ByType = true; f.Type = 2; return f; }(), V{"Фильм: утро"}},
      {"another category", [] { auto f = Text("утро"); f.ByType = true; f.Type = 0; return f; }(), V{}},
      {"every filter at once",
       [] {
         // The text alone would also find "Днявка дня" and "Дняпро". The day filter drops the
         // first, a Wednesday programme, and the channel filter the second.
         auto f = Text("ДНЯ");
         f.ByChannel = true;
         f.Channel = 0;
         f.ByDay = true;
         f.Day = 0;
         f.ByType = true;
         f.Type = 0;
         return f;
       }(),
       V{"НОВОСТИ ДНЯ"}},
      {"the stars programme", Text("***"), V{"***"}},
      {"notes are not searched", Text("заметка"), V{}},
      {"nothing matches", Text("Кукуруза"), V{}},
  };
  for (const Case& c : cases) {
    // A new search for each case, so that no case leans on a week loaded by an earlier one.
    TAdvFind find(Week());
    EXPECT_EQ(Search(find, c.filter), c.titles) << c.name;
  }
}

TEST_F(AdvFindTest, RowsShowChannelDayTimeAndCategory) {
  TAdvFind find(Week());
  find.LoadWeek({});
  const std::vector<TFindRow> rows = find.MatchData(Text("***"), Rules(), {});
  ASSERT_EQ(rows.size(), 1u);
  const TFindTexts stars = find.RowTexts(rows[0], Rules(), 0);
  // A programme titled "***" shows its stars in the time column and leaves the title cell empty,
  // although the stored title is what the text matched.
  EXPECT_EQ(stars.Time, "* * *");
  EXPECT_EQ(stars.Title, "");
  EXPECT_EQ(U8(stars.Channel), "Ярило");
  EXPECT_EQ(stars.Day, FormatDateKind(2, plat::EncodeDate(2024, 3, 11)));

  const std::vector<TFindRow> sport = find.MatchData(Text("спорт"), Rules(), {});
  ASSERT_EQ(sport.size(), 1u);
  const TFindTexts texts = find.RowTexts(sport[0], Rules(), 0);
  EXPECT_EQ(U8(texts.Caption), "Новости");
  EXPECT_EQ(sport[0].TypeIndex, 0);
  // No favourite word fits this title and it has no level prefix in the file, so the level is -1.
  EXPECT_EQ(sport[0].Data.FFavorLevel, -1);
  EXPECT_EQ(texts.Time, "12:00");
  EXPECT_EQ(U8(texts.Title), "Новости спорта");
  // The date is the week's Monday plus the day index: 11.03.2024 and day 2 give 13.03.2024.
  EXPECT_EQ(find.DateOf(static_cast<std::size_t>(sport[0].Data.FDataIndex)), plat::EncodeDate(2024, 3, 13));
  EXPECT_EQ(find.Programme(static_cast<std::size_t>(sport[0].Data.FDataIndex)).FDay, 2);
}

TEST_F(AdvFindTest, TimeTemplateEndsAtTheNextStartOfTheSameChannelAndDay) {
  TAdvFind find(Week());
  find.LoadWeek({});
  struct Case {
    const char* text;
    // The byte 0x96 is the en dash of Windows-1251. The expected strings are split right after it
    // because the digits of the hour would otherwise be read as part of the hex escape.
    const char* time;
  } cases[] = {
      // Monday of the first channel: 07:00, 08:00, 09:00, 23:30 once sorted.
      {"НОВОСТИ ДНЯ", "08:00\x96" "09:00"},
      {"Ранние", "07:00\x96" "08:00"},
      // Wednesday's 12:00 ends at Wednesday's 13:00, not at anything of Monday.
      {"спорта", "12:00\x96" "13:00"},
  };
  for (const Case& c : cases) {
    // The variable names count in any letter case, as %begin% and %END% are both filled in.
    const std::vector<TFindRow> rows = find.MatchData(Text(c.text), Rules("%begin%%-%%END%"), {});
    ASSERT_EQ(rows.size(), 1u) << c.text;
    EXPECT_EQ(find.RowTexts(rows[0], Rules("%begin%%-%%END%"), 0).Time, c.time) << c.text;
  }
}

TEST_F(AdvFindTest, WeekIsReadOnceAndKept) {
  TAdvFind find(Week());
  std::vector<std::string> activity;
  std::size_t lastMaximum = 0;
  TFindHooks hooks;
  hooks.Activity = [&](const std::string& text) { activity.push_back(U8(text)); };
  hooks.Progress = [&](std::size_t, std::size_t maximum) { lastMaximum = maximum; };
  find.LoadWeek(hooks);
  EXPECT_TRUE(find.Loaded());
  // The channel without a file says nothing.
  EXPECT_EQ(activity, (std::vector<std::string>{"Поиск в \"Ярило\"...", "Поиск в \"Альфа\"..."}));
  // Three channels times seven days: the channel without a file still counts in the maximum,
  // though it is not announced.
  EXPECT_EQ(lastMaximum, 21u);

  // With the listings gone, the four titles below can only come from memory; reading the week
  // again would find nothing.
  std::filesystem::remove_all(ProgramFolder() / "Data/Default/11.03.2024");
  EXPECT_EQ(Search(find, Text("новости")).size(), 4u);
}

TEST_F(AdvFindTest, StopDuringLoadingHidesNoChannelFromLaterRuns) {
  TAdvFind find(Week());
  int steps = 0;
  TFindHooks hooks;
  hooks.Slice = std::chrono::microseconds{0};  // a turn before every day
  // Stops in the middle of the second channel.
  hooks.ProcessMessages = [&] {
    // With one turn before each day, turns 1 to 7 belong to the first channel, and the tenth comes
    // before Wednesday of the second, after its Monday has been read.
    if (++steps == 10) find.Stop();
  };
  find.LoadWeek(hooks);
  EXPECT_FALSE(find.Loaded());
  // Channels count from 1 here, unlike in the filter. The interrupted channel is still the next
  // one to read, so its days are read again from the start.
  EXPECT_EQ(find.NextChannel(), 2);
  const std::size_t firstOnly = find.Count();

  find.ClearStop();
  EXPECT_EQ(Search(find, Text("новости")),
            (std::vector<std::string>{"Ранние новости", "НОВОСТИ ДНЯ", "Новости спорта", "новости региона"}));
  EXPECT_TRUE(find.Loaded());
  // The second channel has five programmes in the week. The sum only fits if its Monday, read
  // before the stop, was not counted in firstOnly; keeping it would lose or double a programme.
  EXPECT_EQ(find.Count(), firstOnly + 5);
}

TEST_F(AdvFindTest, StopDuringMatchingKeepsRowsFoundSoFar) {
  TAdvFind find(Week());
  find.LoadWeek({});
  TFindHooks hooks;
  hooks.Found = [&](const TFindRow&, std::size_t count) {
    // The count already includes the row being reported, so stopping at 2 keeps two rows and not
    // one.
    if (count == 2) find.Stop();
  };
  EXPECT_EQ(TitlesOf(find, find.MatchData(Text("новости"), Rules(), hooks)),
            (std::vector<std::string>{"Ранние новости", "НОВОСТИ ДНЯ"}));
}

TEST_F(AdvFindTest, KeepsTheDataPackageAndWeekItWasOpenedOn) {
  TAdvFind find(Week());
  // Another package and another week become the main window's meanwhile.
  WriteText("Data/Other/18.03.2024/y.vdg", "[18.03.2024]\n08:00=Новости другой недели\n");
  // Ini is changed after the search was made but before it reads anything, so a search that looked
  // at Ini while loading would miss all four titles.
  Ini.DirOfData = "Data\\Other\\";
  EXPECT_EQ(Search(find, Text("новости")).size(), 4u);
}

TEST_F(AdvFindTest, ReadsThroughTheSharedStoreOnlyWhileItHoldsTheSearchedWeek) {
  const TChannelList channels = ReadChannels();
  TDayStore store(channels);
  TDayList monday;
  // The day list is kept for the whole test because the programmes in it are compared by address
  // further down.
  store.ReadD(1, monday, SearchWeek()[0]);  // the first channel's Monday, as the main list holds it
  const std::vector<std::string> all{"Ранние новости", "НОВОСТИ ДНЯ", "Новости спорта", "новости региона"};

  // The main window's channel list read again with the first two files swapped: its store
  // would read the other channel's file for each.
  TChannelList swapped = channels;
  // Entry 1 is the first channel of the file, so the swap exchanges y.vdg and a.vdg while names
  // and places stay the same.
  std::swap(swapped[1].channel.FFileName, swapped[2].channel.FFileName);

  int asked = 0;
  struct Case {
    const char* name;
    const TChannelList* channels;
    std::function<bool()> holds;
    bool shares;  // the first channel's Monday is the store's own
  } cases[] = {
      {"holds the week", &channels, [] { return true; }, true},
      {"moved to another week", &channels, [] { return false; }, false},
      {"moves on in the middle of the run", &channels, [&asked] { return ++asked <= 9; }, true},
      {"channel list read again", &swapped, [] { return true; }, false},
  };
  for (const Case& c : cases) {
    TAdvFind find(Week(), TSharedWeek{&store, c.channels, c.holds});
    // Whatever the source, the titles must be the same in all cases; sharing only changes who owns
    // the programmes.
    EXPECT_EQ(Search(find, Text("новости")), all) << c.name;
    // Whether the search holds the very programme the store's day list shows.
    const TData* first = &find.Data(0);
    bool same = false;
    for (std::size_t k = 0; k < monday.Count(); ++k) same = same || first == &monday.Data(k);
    EXPECT_EQ(same, c.shares) << c.name;
  }
}

TEST_F(AdvFindTest, RowsOutliveTheSharedStoreDroppingItsWeek) {
  const TChannelList channels = ReadChannels();
  auto store = std::make_unique<TDayStore>(channels);
  TAdvFind find(Week(), TSharedWeek{store.get(), &channels, {}});
  find.LoadWeek({});
  const std::vector<TFindRow> rows = find.MatchData(Text("новости"), Rules("%begin%%-%%END%"), {});
  ASSERT_EQ(rows.size(), 4u);
  // The store first gives up its week and is then destroyed, and the files follow. Titles, and end
  // times that need the next programme of the day, must now come from what the search itself keeps
  // alive.
  store->DropWeek();
  store.reset();
  std::filesystem::remove_all(ProgramFolder() / "Data/Default/11.03.2024");
  EXPECT_EQ(U8(find.RowTexts(rows[1], Rules("%begin%%-%%END%"), 0).Title), "НОВОСТИ ДНЯ");
  EXPECT_EQ(find.RowTexts(rows[1], Rules("%begin%%-%%END%"), 0).Time, "08:00\x96" "09:00");
  EXPECT_EQ(Search(find, Text("регион")), std::vector<std::string>{"новости региона"});
}

TEST_F(AdvFindTest, HeaderClickOrdersByChannelPlaceAndTitleIgnoringCase) {
  TAdvFind find(Week());
  find.LoadWeek({});
  // MatchData takes a single letter; the three-character minimum is a separate question, answered
  // by CanSearch.
  std::vector<TFindRow> rows = find.MatchData(Text("н"), Rules(), {});
  ASSERT_GE(rows.size(), 4u);

  // "Альфа" sorts before "Ярило" by name, but is the second channel of the list.
  SortResults(rows, find, 1);
  EXPECT_EQ(U8(find.RowTexts(rows.front(), Rules(), 0).Channel), "Ярило");
  EXPECT_EQ(U8(find.RowTexts(rows.back(), Rules(), 0).Channel), "Альфа");
  const std::vector<std::string> once = TitlesOf(find, rows);
  // Sorting by the same column again keeps the order and does not reverse it.
  SortResults(rows, find, 1);
  EXPECT_EQ(TitlesOf(find, rows), once);

  SortResults(rows, find, 4);
  for (std::size_t i = 1; i < rows.size(); ++i)
    EXPECT_LE(plat::AnsiCompareText(find.TitleCell(rows[i - 1]), find.TitleCell(rows[i])), 0) << i;
  // Ordered by start time across channels: the second channel's 08:30 comes between the first
  // channel's 08:00 and 10:00.
  SortResults(rows, find, 3);
  for (std::size_t i = 1; i < rows.size(); ++i)
    EXPECT_LE(find.Data(static_cast<std::size_t>(rows[i - 1].Data.FDataIndex)).FBegin,
              find.Data(static_cast<std::size_t>(rows[i].Data.FDataIndex)).FBegin);
}

TEST(AdvFindRules, SearchTextLengthAndActions) {
  struct TextCase {
    std::string text;
    // Three characters are needed and a trailing blank counts as one. W turns the UTF-8 literals
    // into one byte per letter, so "но" has length 2, not 4.
    bool can;
  } texts[] = {{W("но"), false}, {W("нов"), true}, {W("но "), true}, {"", false}};
  for (const TextCase& c : texts) EXPECT_EQ(CanSearch(c.text), c.can) << U8(c.text);

  TFindRow plain;
  TFindRow pictured;
  pictured.ImageIndex = 4;
  struct ActionCase {
    const TFindRow* row;
    bool remind, favor, categ;
  } actions[] = {{nullptr, false, false, false}, {&plain, true, true, true}, {&pictured, true, true, false}};
  // No row allows no action. A row that already has a picture can still become a reminder or
  // favourite, but is not offered a category.
  for (const ActionCase& c : actions) {
    const TFindActions a = ActionsFor(c.row);
    EXPECT_EQ(a.Remind, c.remind);
    EXPECT_EQ(a.Favor, c.favor);
    EXPECT_EQ(a.Categ, c.categ);
  }
}

}  // namespace
