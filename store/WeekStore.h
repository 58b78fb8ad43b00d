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
#include "ListingFile.h"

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
  bool listed = false;    // false: shown, but no week of the list (no folder of its own)
  friend bool operator==(const TWeekBoxEntry&, const TWeekBoxEntry&) = default;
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

  // Whether a folder of the data package may have been made, removed or renamed since the
  // week list was last read from the disk (by another program): one look at the package
  // folder's own stamp, which every such change renews.
  bool FoldersChanged() const;
  // The week list read again from the week folders as they are now, when the weeks differ
  // from the ones listed: the week shown (shownMonday) stays shown, in the box also when its
  // folder has gone (unlisted, like a week whose folder could not be made). Nothing is
  // deleted here: the archive limit waits for the next ReadWeek. nullopt when the weeks are
  // the same.
  std::optional<TWeekView> FollowFolders(TDateTime shownMonday);

  // The week list, sorted.
  const std::vector<TWeekEntry>& Weeks() const { return weeks_; }
  // The listed week whose Monday is that of date's week; nullptr when none is.
  const TWeekEntry* FindWeek(TDateTime date) const;
  // Its index in Weeks(), -1 when none.
  int IndexOfWeek(TDateTime date) const;

 private:
  std::vector<TWeekEntry> weeks_;
  TFileStamp folderStamp_;       // of the package folder when the weeks were last listed
  std::int64_t folderSeen_ = 0;  // when that was (FileClockNow)

  void AddWeek(TDateTime date);
  void SortWeeks();
  // The week folders of the package, sorted; the package folder's stamp taken first, so a
  // change made while they are listed shows at the next look.
  std::vector<TWeekEntry> ListWeekFolders();
  TWeekView BoxFromList(TDateTime wantedMonday, TWeekView view) const;
  // The box with the week of `monday` selected: its listed entry, else one put in its place
  // by date without a week of the list behind it.
  TWeekView BoxShowing(TDateTime monday, TWeekView view) const;
};
