#pragma once
// The advanced search without its window: the shown week of every channel gathered into one
// list, and the filters and text test that pick programmes from it. Texts are
// Windows-1251.
//
// The search keeps what it was opened on - the data package, the week's dates and the
// channel list - so a scheduled load or a package switch while it is open moves neither
// what it reads nor the channel numbers its rows name. It reads the week through the main
// window's store (TSharedWeek) while that store still reads the week and package the search
// was opened on, with the same file and time shift for the channel: a week the main window
// holds is not read again, and a channel the search reads first stays in memory for the
// main window. Otherwise it reads through a store of its own, fixed to what it was opened
// on. The search's day lists hold the days they were filled with, so a reload or a week
// switch of the main window frees nothing a result row refers to.
//
// The week list holds, channel after channel in channel-list order and within a channel
// Monday to Sunday, each day's programmes sorted by start minute. A result row keeps the
// programme's index in that list. The first run of a window gathers the list; later runs
// keep it and read only the channels a stop left out of it.
//
// A run hands the window's event loop a turn once a slice of work has taken its time
// (TFindHooks::Slice). The time is looked at before each day read and at every 256th
// programme matched, so a click on "Стоп" or a repaint waits about a slice and one such
// step.
#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "Catalogues.h"
#include "DayList.h"
#include "ListBuilder.h"
#include "Matching.h"
#include "Records.h"
#include "WeekStore.h"

// What the search reads, taken when its window opens.
struct TFindWeek {
  std::string DirOfData;   // the data package
  TWeekDates WeekDates{};  // the shown week, Monday first
  TChannelList Channels;   // entry 0 "[Все каналы]", then the channels (numbers 1..n)
};

// The main window's week in memory, which the search reads through while it holds what the
// search was opened on.
struct TSharedWeek {
  TDayStore* Store = nullptr;              // the main window's store
  const TChannelList* Channels = nullptr;  // the channel list that store reads by
  // Whether the store still reads the searched week of the searched data package; asked
  // before every day read, since the main window may move on while the search runs.
  std::function<bool()> HoldsWeek;
};

// What one search asks for. The indexes are those of the filter lists: the channels without
// the all-channels entry (0 = channel number 1), the days of the week (0 = Monday), the
// category list, the favourite levels. A ticked filter compares with its index as it
// stands, also when its list has no selection (-1).
struct TFindFilter {
  std::string Text;  // as typed
  bool ByChannel = false;
  int Channel = -1;
  bool ByDay = false;
  int Day = -1;
  bool ByType = false;
  int Type = -1;
  bool ByFavor = false;
  int Favor = -1;
};

// The categories and levels results are matched against and how their times read: taken
// from the main window at each run, so a phrase added from a result counts at the next run.
struct TFindRules {
  std::span<const TType> Types;
  TFavorWords FavorWords;
  std::string TimeFormat;  // the all-channels time template
  int NewDay = 360;
};

// One result row: the programme and what matching found. Its texts are made when the row
// is shown (TAdvFind::RowTexts), so a word found in thousands of titles costs no text that
// is never painted.
struct TFindRow {
  int ImageIndex = -1;  // the category's picture, -1 none
  int TypeIndex = -1;   // the category's index in the category list, -1 none
  TOBJData Data;        // the programme's index in the week list and the level found for it
};

// What a result row shows.
struct TFindTexts {
  std::string Caption;  // the category's title, empty without one
  std::string Channel;  // the channel's name
  std::string Day;      // the day as the day filter lists it
  std::string Time;     // the time text, through the time template when there is one
  std::string Title;    // the title; empty for a "***" programme, which has no title cell
};

// How a run reports while it works; every hook may be left empty.
struct TFindHooks {
  // Work done between two turns of the window's event loop; zero gives it a turn at every
  // look at the clock (before each day read, at every 256th programme matched).
  std::chrono::microseconds Slice{5000};
  // Lets the window handle pending events: a click on "Стоп" reaches the run here. Called
  // when a slice is used up, and once as loading and as matching begin.
  std::function<void()> ProcessMessages;
  // The progress bar at position of maximum; told before each turn and at the end.
  std::function<void(std::size_t position, std::size_t maximum)> Progress;
  // The activity panel's text (empty clears it).
  std::function<void(const std::string& text)> Activity;
  // A result was found; count is the number found so far, the row included.
  std::function<void(const TFindRow& row, std::size_t count)> Found;
};

// The search button may search: the text as typed holds more than two characters.
bool CanSearch(std::string_view text);
// The day filter's text of day (0 = Monday): "D <month> YYYY".
std::string FindDayText(const TWeekDates& week, int day);

class TAdvFind {
 public:
  explicit TAdvFind(TFindWeek week, TSharedWeek shared = {});
  ~TAdvFind();
  TAdvFind(const TAdvFind&) = delete;
  TAdvFind& operator=(const TAdvFind&) = delete;

  const TFindWeek& Week() const { return FWeek; }
  // The number of channels (the channel list without its all-channels entry).
  int ChannelCount() const;

  // ---- The run's stop flag ----------------------------------------------------------------
  void Stop() { FStop = true; }
  void ClearStop() { FStop = false; }
  bool Stopped() const { return FStop; }

  // ---- The week list ------------------------------------------------------------------------
  // Gathers the channels not gathered yet, in order, while no stop is asked for. A stop
  // keeps the channels gathered completely; the next run goes on with the rest, so a stop
  // never hides a channel from later searches.
  void LoadWeek(const TFindHooks& hooks);
  // Every channel of the week is in the list.
  bool Loaded() const { return FNextChannel > ChannelCount(); }
  // The next channel LoadWeek gathers (1..n; n + 1 once all are in).
  int NextChannel() const { return FNextChannel; }

  std::size_t Count() const { return FIndex.size(); }
  const TData& Data(std::size_t i) const;
  // The channel number (1..n) and the day (0 = Monday) of the programme at i.
  int ChannelOf(std::size_t i) const;
  int DayOf(std::size_t i) const;
  // A copy of the programme at i with its day of the shown week in FDay.
  TData Programme(std::size_t i) const;
  // The date of the programme's day of the shown week.
  TDateTime DateOf(std::size_t i) const;

  // ---- Matching -----------------------------------------------------------------------------
  // The rows of the programmes that pass every ticked filter and the text test, in the week
  // list's order. A stop keeps the rows found so far.
  std::vector<TFindRow> MatchData(const TFindFilter& filter, const TFindRules& rules, const TFindHooks& hooks);
  // The row of the programme at i with the category and level found for it.
  static TFindRow AddResult(std::size_t i, int imageIndex, int typeIndex, int level);
  // The texts of a row; now is "now" as a minute of the programme day (ProgrammeNow).
  TFindTexts RowTexts(const TFindRow& row, const TFindRules& rules, int now) const;
  // The row's title cell: the title, empty for a "***" programme.
  std::string_view TitleCell(const TFindRow& row) const;

 private:
  struct TBlock {  // one day of one channel, sorted by start minute
    int channel = 0;
    int day = 0;
    TDayList list;
    // The ends of programmes without one, made when a row of the day first shows its time.
    mutable std::unique_ptr<TNextBegins> next;
  };
  struct TPlace {
    std::uint32_t block = 0;
    std::uint32_t item = 0;
  };
  class TSlicer;

  TFindWeek FWeek;
  TSharedWeek FShared;
  std::unique_ptr<TDayStore> FOwnStore;  // made when the main window's store cannot serve
  std::vector<TBlock> FBlocks;
  std::vector<TPlace> FIndex;  // the week list: a programme's index is its place here
  int FNextChannel = 1;
  bool FStop = false;

  // What the last run matched with, so an unchanged catalogue keeps the matcher's results.
  std::vector<TType> FTypesUsed;
  TFavorWords FFavorUsed;
  TTypeRules FRules;
  TTitleMatcher FMatcher;
  bool FMatcherReady = false;

  std::array<std::string, 7> FDayTexts;  // the day filter's texts, made once
  // Each distinct title of one week in memory upper-cased, by its number there
  // (TDayList::TitleId), made when first met: a week repeats its titles, and every run
  // tests them all. Titles of days from another week in memory (read after a reload, or
  // by the search's own store) are upper-cased where they are met.
  bool FNumbered = false;
  std::uint32_t FNumberedWeek = 0;
  std::vector<std::string> FUpperTitles;
  std::vector<bool> FUpperMade;

  // Gathers channel c (1..n) completely, or nothing when a stop comes first: false then.
  bool LoadWeekData(int channel, TSlicer& slicer, const TFindHooks& hooks);
  // Appends the programmes of channel c on date to list, from the store that may serve it.
  void ReadDay(int channel, TDateTime date, TDayList& list);
  bool SharedServes(int channel) const;
  void PrepareMatcher(const TFindRules& rules);
  const TNextBegins& NextOf(const TBlock& block) const;
};

// ---- Sorting ----------------------------------------------------------------------------------

// The order of a header click: 0 the category picture, 1 the channel's place in the channel
// list, 2 the day, 3 the start minute of the programme day, 4 the title ignoring letter case.
// <0, 0, >0; equal keys compare equal, and any other column leaves all rows equal.
int lvResultCompare(const TFindRow& a, const TFindRow& b, const TAdvFind& find, int column);
// Ascending; rows with equal keys keep their order.
void SortResults(std::vector<TFindRow>& rows, const TAdvFind& find, int column);

// ---- Actions on a result ----------------------------------------------------------------------

struct TFindActions {
  bool Remind = false;
  bool Favor = false;
  bool Categ = false;
};
// With a selected row all three, except "Добавить в классификацию..." for a row that shows a
// category picture; without one none.
TFindActions ActionsFor(const TFindRow* selected);
