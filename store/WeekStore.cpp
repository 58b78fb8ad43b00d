#include "WeekStore.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "Dates.h"
#include "Encoding.h"
#include "Folders.h"
#include "Paths.h"
#include "Settings.h"

namespace {

int Number(std::string_view digits) {
  int v = 0;
  for (const char c : digits) v = v * 10 + (c - '0');
  return v;
}

bool SameWeek(TDateTime monday, TDateTime date) { return DateKey(monday) == DateKey(WeekBegin(date)); }

// Makes one folder level, like the platform's CreateDir: a missing data package is a
// failure, not something to create.
bool CreateFolder(const std::string& folder) {
  std::error_code ec;
  return std::filesystem::create_directory(plat::ToFsPath(folder), ec) && !ec;
}

}  // namespace

TWeekDates DatesOfWeek(TDateTime date) {
  TWeekDates dates{};
  for (int d = 0; d < 7; ++d) dates[static_cast<std::size_t>(d)] = WeekDayDate(d, date);
  return dates;
}

TDateTime ValidDate() {
  const TDateTime now = plat::Now();
  const TDateTime today = plat::DatePart(now);
  return TimeToMinutes(plat::TimePart(now)) < Ini.NewDay ? DecDays(1, today) : today;
}

bool ReadWeekFolderName(std::string_view name, TDateTime& date) {
  if (name.size() != 10 || name[2] != '.' || name[5] != '.') return false;
  for (const std::size_t i : {0u, 1u, 3u, 4u, 6u, 7u, 8u, 9u}) {
    if (!plat::IsDigit(name[i])) return false;
  }
  return plat::TryEncodeDate(Number(name.substr(6, 4)), Number(name.substr(3, 2)), Number(name.substr(0, 2)), date);
}

std::string WeekFolder(TDateTime date) { return Ini.DirOfData + WeekFolderName(date) + "\\"; }

namespace {

TWeekEntry WeekEntryOf(TDateTime date) {
  TWeekEntry week;
  week.key = DateKey(date);
  week.dates = DatesOfWeek(date);
  return week;
}

void SortByKey(std::vector<TWeekEntry>& weeks) {
  std::stable_sort(weeks.begin(), weeks.end(), [](const TWeekEntry& a, const TWeekEntry& b) { return a.key < b.key; });
}

}  // namespace

void TWeekStore::AddWeek(TDateTime date) { weeks_.push_back(WeekEntryOf(date)); }

void TWeekStore::SortWeeks() { SortByKey(weeks_); }

std::vector<TWeekEntry> TWeekStore::ListWeekFolders() {
  folderStamp_ = StampOf(plat::ToFsPath(Ini.DirOfData));
  folderSeen_ = FileClockNow();
  std::vector<TWeekEntry> weeks;
  for (const plat::DirEntry& e : plat::ListDir(Ini.DirOfData)) {
    // A link is no week: purging it would reach wherever it points.
    if (!e.isDir || e.isSymlink || e.name.empty() || e.name.front() == '.') continue;
    TDateTime date = 0;
    if (!ReadWeekFolderName(e.name, date)) continue;
    weeks.push_back(WeekEntryOf(date));
  }
  SortByKey(weeks);
  return weeks;
}

TWeekView TWeekStore::ReadWeek() {
  weeks_ = ListWeekFolders();
  // The archive is what lies behind: the week shown now (of the programme date or of today)
  // and the next one, which an unattended load may have fetched, are never purged, and a
  // week dated later than that is no archive and does not count against the limit.
  const TDateTime today = plat::Date();
  const int firstKept = DateKey(WeekBegin(std::min(ValidDate(), today)));
  const int lastCounted = DateKey(WeekBegin(IncDays(7, today)));
  long long counted = std::count_if(weeks_.begin(), weeks_.end(),
                                    [&](const TWeekEntry& w) { return DateKey(w.Monday()) <= lastCounted; });
  while (!weeks_.empty() && counted > Ini.ArchiveWeeks && DateKey(weeks_.front().Monday()) < firstKept) {
    // A folder that cannot be deleted stays on disk; its week leaves the list all the same.
    DeleteFolder(Ini.DirOfData + FormatDateKind(1, weeks_.front().Monday()), true);
    weeks_.erase(weeks_.begin());
    --counted;
  }
  return WeekNow(false, ValidDate(), plat::Date());
}

TWeekView TWeekStore::BoxFromList(TDateTime wantedMonday, TWeekView view) const {
  view.box.clear();
  view.selected = -1;
  for (const TWeekEntry& week : weeks_) {
    view.box.push_back({WeekRangeStr(1, week.Monday()), week.Monday(), true});
    if (SameWeek(week.Monday(), wantedMonday)) {
      view.selected = static_cast<int>(view.box.size()) - 1;
      view.weekDates = week.dates;
    }
  }
  return view;
}

TWeekView TWeekStore::WeekNow(bool registerFlag, TDateTime wanted, TDateTime fallback) {
  SortWeeks();
  TWeekView view = BoxFromList(WeekBegin(wanted), {});
  if (view.selected >= 0) return view;

  // The fallback week is shown whatever happens below.
  const std::string folder = WeekFolder(fallback);
  if (!plat::DirectoryExists(folder) && CreateFolder(folder)) {
    AddWeek(fallback);
    SortWeeks();
    view.added = true;
    view.registerMenuItem = registerFlag;
  }
  return BoxShowing(WeekBegin(fallback), view);
}

TWeekView TWeekStore::BoxShowing(TDateTime monday, TWeekView view) const {
  view = BoxFromList(monday, view);
  if (view.selected >= 0) return view;
  // Shown without a week in the list (the folder existed unlisted, could not be made, or has
  // gone): the entry goes in its place by date and is marked, so nothing looks it up in the list.
  auto at = std::find_if(view.box.begin(), view.box.end(),
                         [&](const TWeekBoxEntry& e) { return DateKey(e.monday) > DateKey(monday); });
  at = view.box.insert(at, {WeekRangeStr(1, monday), monday, false});
  view.selected = static_cast<int>(at - view.box.begin());
  view.weekDates = DatesOfWeek(monday);
  return view;
}

bool TWeekStore::FoldersChanged() const {
  // A change within the step of the file system's clock after the last look keeps the stamp.
  return StampOf(plat::ToFsPath(Ini.DirOfData)) != folderStamp_ || StampUnsettled(folderStamp_, folderSeen_);
}

std::optional<TWeekView> TWeekStore::FollowFolders(TDateTime shownMonday) {
  std::vector<TWeekEntry> weeks = ListWeekFolders();
  // Both lists are in date order, so their Mondays are too.
  const auto monday = [](const TWeekEntry& week) { return DateKey(week.Monday()); };
  if (std::ranges::equal(weeks, weeks_, {}, monday, monday)) return std::nullopt;
  weeks_ = std::move(weeks);
  return BoxShowing(WeekBegin(shownMonday), {});
}

const TWeekEntry* TWeekStore::FindWeek(TDateTime date) const {
  const int i = IndexOfWeek(date);
  return i < 0 ? nullptr : &weeks_[static_cast<std::size_t>(i)];
}

int TWeekStore::IndexOfWeek(TDateTime date) const {
  for (std::size_t i = 0; i < weeks_.size(); ++i) {
    if (SameWeek(weeks_[i].Monday(), date)) return static_cast<int>(i);
  }
  return -1;
}
