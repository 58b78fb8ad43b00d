#pragma once
// The stored weeks of the data package: one folder "<DirOfData><DD.MM.YYYY>\" per week,
// named by its Monday. The week list is kept sorted by week; the week box and the Week
// menu are built from it, and every caller names a week by its Monday, never by a position
// in the box or the list, because adding a week shifts those positions.
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "DateTime.h"

using TWeekDates = std::array<TDateTime, 7>;  // Monday .. Sunday

// The seven dates of date's week, Monday first.
TWeekDates DatesOfWeek(TDateTime date);

// The programme date: today, or yesterday while the clock is earlier than NewDay.
TDateTime ValidDate();

// Whether a folder name reads exactly as a date "DD.MM.YYYY"; date receives it.
bool ReadWeekFolderName(std::string_view name, TDateTime& date);
// "<DirOfData><DD.MM.YYYY of the Monday of date's week>\"
std::string WeekFolder(TDateTime date);

struct TWeekEntry {
  int key = 0;  // DateKey of a date of the week: orders the list
  TWeekDates dates{};
  TDateTime Monday() const { return dates[0]; }
};

// One entry of the week box.
struct TWeekBoxEntry {
  std::string text;       // WeekRangeStr kind 1 of the Monday
  TDateTime monday = 0;
  bool listed = false;    // false: shown, but no week of the list (its folder could not be made)
};

// What the week box shows after WeekNow.
struct TWeekView {
  std::vector<TWeekBoxEntry> box;  // in week order
  int selected = -1;               // the box entry of the shown week
  TWeekDates weekDates{};          // the shown week (FWeekDates)
  bool added = false;              // a week was added to the list (its folder was made now)
  // The caller asked for the added week to get its Week menu item at once.
  bool registerMenuItem = false;
};

class TWeekStore {
 public:
  // Builds the week list from the week folders of the data package (real folders only:
  // links, files and other names are no weeks), deletes the oldest weeks beyond
  // ArchiveWeeks with their folders, then shows the week of the programme date (WeekNow).
  // Weeks after next week do not count against ArchiveWeeks, and neither the current week
  // nor the next one is ever deleted.
  TWeekView ReadWeek();

  // Shows the week of `wanted` when it is listed. Else the week of `fallback` is shown: its
  // folder is made when missing, and only a folder made now adds the week to the list.
  TWeekView WeekNow(bool registerFlag, TDateTime wanted, TDateTime fallback);

  void DisposeWeeks() { weeks_.clear(); }

  // The week list, sorted.
  const std::vector<TWeekEntry>& Weeks() const { return weeks_; }
  // The listed week whose Monday is that of date's week; nullptr when none is.
  const TWeekEntry* FindWeek(TDateTime date) const;
  // Its index in Weeks(), -1 when none.
  int IndexOfWeek(TDateTime date) const;

 private:
  std::vector<TWeekEntry> weeks_;

  void AddWeek(TDateTime date);
  void SortWeeks();
  TWeekView BoxFromList(TDateTime wantedMonday, TWeekView view) const;
};
