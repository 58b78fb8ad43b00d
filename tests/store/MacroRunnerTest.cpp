/*
 * Feeds macro command strings to TMacroRunner and checks which view calls come out and in what
 * order. A UTF-8 literal goes through Cmd into MacrosClick, which drives a FakeView; the fake
 * writes each change or rebuild to a text log and keeps the resulting filter state. Table tests
 * compare whole logs, while tests that run several macros on one view also check the state left
 * behind. The rest call RunAction, MatchAction and the name lookups directly, and the last runs
 * the default macros from disk.
 */
#include "MacroRunner.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Catalogues.h"
#include "Encoding.h"
#include "Text1251.h"

namespace {

using Log = std::vector<std::string>;

// A command text as the main window's macro reader hands it over: upper-cased.
std::string Cmd(std::string_view utf8) { return plat::AnsiUpperCase(W(utf8)); }

TType Type(std::string_view title, bool enabled = true) {
  TType t;
  t.FTitle = W(title);
  t.FEnabled = enabled;
  return t;
}

// Records every call in order and keeps the state a macro changes, so a test sees both
// what was done and where the view ended up.
class FakeView : public IMacroView {
 public:
  // The tests hard-code positions in these lists, so new entries belong at the end. "Фильм"
  // appears twice on purpose, disabled at 0 and enabled at 2, so that a lookup stopping at the
  // first title match is caught.
  FakeView() {
    channels = {W("[Все каналы]"), W("ВКТ"), W("ЗЛТ"), W("Кварц ТВ")};
    types = {Type("Фильм", false), Type("-"),      Type("Фильм"),         Type("Сериал"),
             Type("Новости, спорт"), Type("Хорошие", false), Type("Документальные")};
    selected.assign(types.size(), false);
  }

  // Resets favourite levels as well as categories, but leaves the time filters and the channel
  // alone.
  void ClearTypeFilters() override {
    log.push_back("clear");
    levels = {false, false, false};
    selected.assign(types.size(), false);
  }
  // Both flags are overwritten by each call, and the log shows them as two digits: "time 10" means
  // now on, later off.
  void SetTimeFilters(bool now, bool later) override {
    log.push_back(std::string("time ") + (now ? "1" : "0") + (later ? "1" : "0"));
    inThisTime = now;
    fromThisTime = later;
  }
  int ChannelCount() const override { return static_cast<int>(channels.size()); }
  // A negative index becomes a huge size_t, so at() throws for it just as for one past the end,
  // and a bad index fails the test.
  std::string ChannelName(int index) const override { return channels.at(static_cast<std::size_t>(index)); }
  void SelectChannel(int index) override {
    log.push_back("channel " + std::to_string(index));
    channel = index;
  }
  // Levels are zero-based here while macros count from one: %Favorite(1) arrives as level 0. Level
  // 3 or above makes at() throw.
  void SetLevelFilter(int level) override {
    log.push_back("level " + std::to_string(level));
    levels.at(static_cast<std::size_t>(level)) = true;
  }
  int CategoryCount() const override { return static_cast<int>(types.size()); }
  const TType& Category(int index) const override { return types.at(static_cast<std::size_t>(index)); }
  // Accepts disabled entries and separators too, so skipping them is left to the runner and a
  // lapse shows up in the log. Selections add up until ClearTypeFilters.
  void SelectCategory(int index) override {
    log.push_back("categ " + std::to_string(index));
    selected.at(static_cast<std::size_t>(index)) = true;
  }
  void SortBy(int key) override { log.push_back("sort " + std::to_string(key)); }
  void ViewData() override { log.push_back("view"); }
  void Today() override { log.push_back("today"); }

  Log log;
  std::vector<std::string> channels;
  std::vector<TType> types;
  std::vector<bool> selected;
  std::array<bool, 3> levels{};
  bool inThisTime = false;
  bool fromThisTime = false;
  int channel = 1;
};

// Each call gets a fresh view, so no filter or log entry carries over between table rows.
Log RunMacro(std::string_view utf8Command) {
  FakeView view;
  TMacroRunner::MacrosClick(Cmd(utf8Command), view);
  return view.log;
}

}  // namespace

TEST(MacroRunner, CommandsRunInOrderAndRebuildTheListOnce) {
  const struct {
    const char* command;
    // Expected calls, including the closing "view" that $NoRefresh suppresses wherever it stands.
    // %Refresh logs a "view" of its own, so %RefreshX gives two and "%Refresh;$NoRefresh" gives
    // one. In "%Favorite( 2 , 2,x,0,4,13)" both 2s log "level 1", as duplicates are kept, and the
    // other items are dropped.
    Log log;
  } cases[] = {
      {"%AllTypes;%Categ(Фильм,Сериал);%SortByTime", {"clear", "categ 2", "categ 3", "sort 1", "view"}},
      {"%NowTelecasts;%LaterTelecasts", {"time 10", "time 01", "view"}},
      {"%LaterTelecasts;%NowTelecasts", {"time 01", "time 10", "view"}},
      {"%Favorite(1,3)", {"level 0", "level 2", "view"}},
      {"%Favorite( 2 , 2,x,0,4,13)", {"level 1", "level 1", "view"}},
      {"%Favorites(1,3)", {"view"}},
      {"%Favorite(4)", {"view"}},
      {"%AllFavorites", {"level 0", "level 1", "level 2", "view"}},
      {"%Channel(ЗЛТ)", {"channel 2", "view"}},
      {"%Channel(злт)", {"channel 2", "view"}},
      {"%Channel(ЛМН)", {"view"}},
      {"%Channel([Все каналы])", {"view"}},  // by name only from entry 1 on
      {"%AllChannels", {"channel 0", "view"}},
      {"%SortByCateg;%SortByTime;%SortByChannel;%SortByTitle", {"sort 0", "sort 1", "sort 2", "sort 3", "view"}},
      {"%Refresh;$NoRefresh", {"view"}},
      {"$NoRefresh;%Refresh", {"view"}},
      {"$NoRefresh", {}},
      {"$NoRefreshX;$Other", {"view"}},
      {"Today", {"view"}},
      {"%today", {"today", "view"}},
      {"%RefreshX", {"view", "view"}},  // the action runs; its stray argument is ignored
      {"%Categ(Новости\\, спорт)", {"categ 4", "view"}},
      {"%Categ(сериал , ,Документальные)", {"categ 3", "categ 6", "view"}},
      {"%Categ(Мультфильм)", {"view"}},
      {"%Unknown;%;$;;  ;x%AllTypes", {"view"}},
      {"  %Today  ;  %AllChannels  ", {"today", "channel 0", "view"}},
      {"%Today\\;%AllChannels", {"today", "view"}},  // "\;" stays inside the one token
      {"", {}},
      {"   ", {}},
      {";", {"view"}},
  };
  for (const auto& c : cases) EXPECT_EQ(RunMacro(c.command), c.log) << c.command;
}

TEST(MacroRunner, ArgumentlessUsesDoNothing) {
  for (const char* command : {"%Categ", "%Categ(", "%Categ()", "%Channel", "%Channel()",
                              "%Favorite", "%Favorite()", "%Categ(,)"}) {
    // The lone "view" is the closing rebuild, which happens even though no filter was touched.
    EXPECT_EQ(RunMacro(command), Log{"view"}) << command;
  }
}

TEST(MacroRunner, TimeFiltersEndExclusive) {
  FakeView view;
  // Starts with the opposite filter on, so the first run proves that %NowTelecasts also switches
  // it off.
  view.fromThisTime = true;
  TMacroRunner::MacrosClick(Cmd("%NowTelecasts"), view);
  EXPECT_TRUE(view.inThisTime);
  EXPECT_FALSE(view.fromThisTime);
  TMacroRunner::MacrosClick(Cmd("%NowTelecasts;%LaterTelecasts"), view);
  EXPECT_FALSE(view.inThisTime);
  EXPECT_TRUE(view.fromThisTime);
}

TEST(MacroRunner, CategOnlySelectsEnabledCategoriesWithAButton) {
  FakeView view;
  // "Фильм" exists disabled (index 0) and enabled (index 2); the level caption "Хорошие" is
  // also the title of a disabled category; "-" is a separator line.
  TMacroRunner::MacrosClick(Cmd("%Categ(Фильм,Хорошие,-)"), view);
  // The separator at index 1 is enabled, so it is its title, not its flag, that keeps it out.
  EXPECT_EQ(view.log, (Log{"categ 2", "view"}));
  EXPECT_EQ(view.selected, (std::vector<bool>{false, false, true, false, false, false, false}));
  EXPECT_EQ(view.levels, (std::array<bool, 3>{false, false, false}));

  // Earlier selections stay until %AllTypes clears them.
  TMacroRunner::MacrosClick(Cmd("%Categ(Сериал)"), view);
  EXPECT_TRUE(view.selected[2]);
  EXPECT_TRUE(view.selected[3]);
  // Order matters: %AllTypes also clears levels, so placed second it would wipe out the level just
  // set.
  TMacroRunner::MacrosClick(Cmd("%AllTypes;%Favorite(2)"), view);
  EXPECT_EQ(view.selected, std::vector<bool>(7, false));
  EXPECT_EQ(view.levels, (std::array<bool, 3>{false, true, false}));
}

TEST(MacroRunner, RunActionRefreshesOnlyWhenAsked) {
  FakeView view;
  TMacroRunner::RunAction(TMacroRunner::maAllTypes, false, "", view);
  TMacroRunner::RunAction(TMacroRunner::maAllTypes, true, "", view);
  TMacroRunner::RunAction(0, true, "", view);
  TMacroRunner::RunAction(15, true, "", view);
  TMacroRunner::RunAction(TMacroRunner::maChannel, true, W("ВКТ"), view);
  // The first call asks for no refresh and logs only "clear". Codes 0 and 15 name no action and
  // log nothing, not even the requested "view".
  EXPECT_EQ(view.log, (Log{"clear", "clear", "view", "channel 1", "view"}));
}

// A match is a prefix test, and the argument is whatever follows the name, less one closing
// parenthesis if present: "CATEG(A,B))" leaves "A,B)".
TEST(MacroRunner, MatchActionNamesAndArguments) {
  const struct {
    const char* token;
    const char* name;
    bool matches;
    const char* argument;
  } cases[] = {
      {"REFRESH", "REFRESH", true, ""},
      {"REFRESHX", "REFRESH", true, "X"},
      {"CATEG(A,B)", "CATEG(", true, "A,B"},
      {"CATEG(A,B))", "CATEG(", true, "A,B)"},
      {"CATEG(A", "CATEG(", true, "A"},
      {"CATEG()", "CATEG(", true, ""},
      {"CATEG", "CATEG(", false, ""},
      {"REFRES", "REFRESH", false, ""},
      {"XREFRESH", "REFRESH", false, ""},
      {"", "TODAY", false, ""},
  };
  for (const auto& c : cases) {
    // A non-empty start value shows that a match with no argument really empties the string.
    std::string argument = "stale";
    EXPECT_EQ(TMacroRunner::MatchAction(c.token, c.name, argument), c.matches) << c.token;
    // After a failed match the argument's content is left unchecked, so callers should not rely on
    // it.
    if (c.matches) {
      EXPECT_EQ(argument, c.argument) << c.token;
    }
  }
}

// Actions are numbered 1 to 14, and the numbers just outside give an empty name. Names that take
// arguments include the opening parenthesis, which is why "%Favorites(1,3)" does not match
// "Favorite(".
TEST(MacroRunner, ActionTableAsTheEditorInsertsIt) {
  EXPECT_EQ(TMacroRunner::MacroActionName(1), "AllTypes");
  EXPECT_EQ(TMacroRunner::MacroActionName(12), "Categ(");
  EXPECT_EQ(TMacroRunner::MacroActionName(14), "Favorite(");
  EXPECT_EQ(TMacroRunner::MacroActionName(0), "");
  EXPECT_EQ(TMacroRunner::MacroActionName(15), "");
  EXPECT_EQ(TMacroRunner::MacroParamName(), "NoRefresh");
}

// "What is on now" only means something on today's list: a default macro that filters by the
// clock must move to today before it filters, or on another day it lists programmes that
// are not on the air.
TEST(MacroRunner, DefaultMacrosThatFilterByTheClockFirstGoToToday) {
  const auto rows = ReadMacroRows(VIDORRA_SOURCE_DIR "/resources/program/Data/Default/macros.mcl");
  ASSERT_FALSE(rows.empty());
  int clockMacros = 0;
  for (const TMacroRow& row : rows) {
    std::string commands = row.macro.FCommands;
    std::erase(commands, '|');  // stored line breaks, as the main window's reader drops them
    FakeView view;
    // Cmd is not used here because the stored text is already in Windows-1251.
    TMacroRunner::MacrosClick(plat::AnsiUpperCase(commands), view);
    const auto today = std::find(view.log.begin(), view.log.end(), "today");
    const auto now = std::find(view.log.begin(), view.log.end(), "time 10");
    if (now == view.log.end()) continue;
    ++clockMacros;
    // If "today" was never logged, its iterator is end(), which is not before now, so a missing
    // command fails just like a late one.
    EXPECT_TRUE(today < now) << plat::Cp1251ToUtf8(row.macro.FTitle);
  }
  // Without this count the test would pass even if no default macro filtered by the clock.
  EXPECT_GT(clockMacros, 0);
}
