/*
 * Holds one week of listings in memory and remakes a channel's day only when its file, time shift
 * or read rules change. ChannelDayOf settles the week, the folder listing and the file, in that
 * order, then takes a day made ahead or makes one. BeginRead starts a pass, and disk checks
 * already done in a pass are not repeated, so changes on disk show only after the next call.
 * Version numbers tie each made day to the file contents it came from, and FollowWrite uses them
 * to patch days after a write instead of remaking them.
 */
#include "WeekInMemory.h"

#include <algorithm>
#include <atomic>
#include <limits>
#include <span>
#include <utility>

#include "Dates.h"
#include "Paths.h"

namespace fs = std::filesystem;

namespace {

// Marks a title in a book that has no number in this week yet; 0 would not do, as it is the first
// title's number.
constexpr std::uint32_t kUnnumbered = std::numeric_limits<std::uint32_t>::max();

// Week numbers tell apart the weeks of every store of the program, not only those of one:
// a title matcher keeps its results by week number and may be handed the lists of several
// stores (the advanced search reads through the main window's store and its own). Stores
// may be made on any thread. 0 is no week's.
std::uint32_t NewWeekNumber() {
  static std::atomic<std::uint32_t> last{0};
  std::uint32_t number;
  // fetch_add returns the value before the addition, hence the + 1; the loop skips 0 when the
  // counter wraps. Relaxed order is enough because only uniqueness matters.
  do number = last.fetch_add(1, std::memory_order_relaxed) + 1;
  while (number == 0);
  return number;
}

}  // namespace

TWeekInMemory::TWeekInMemory() : week_(NewWeekNumber()) {}

TWeekInMemory::~TWeekInMemory() = default;

void TWeekInMemory::BeginRead() {
  // A new pass number makes the earlier checks of the folder and its files out of date at once.
  ++pass_;
  if (readAhead_) {
    readAhead_->Wait();
    counts_.readAheadThreads = readAhead_->ThreadsThatRead();
  }
}

void TWeekInMemory::StartReadAhead(std::unique_ptr<TDayReadAhead> readAhead) {
  // The former read-ahead is gone before the new one starts. If Start fails nothing is kept, and
  // days are made on demand. The argument must not be null.
  readAhead_.reset();
  if (readAhead->Start()) readAhead_ = std::move(readAhead);
}

// Gives null when the channel has no file in the folder or it could not be read. The channel must
// be a valid index into channels.
std::shared_ptr<TChannelDay> TWeekInMemory::ChannelDayOf(const TChannelList& channels, int channel, TDateTime date) {
  const std::string& fileName = channels[static_cast<std::size_t>(channel)].channel.FFileName;
  // Must come before a slot of made_ is taken, since a change of week clears made_.
  HoldWeekOf(date);
  RelistFolderIfChanged();
  if (made_.size() <= static_cast<std::size_t>(channel)) made_.resize(static_cast<std::size_t>(channel) + 1);
  TMadeDay& made = made_[static_cast<std::size_t>(channel)][static_cast<std::size_t>(DayOfWeekMon(date))];
  const std::int64_t shift = ChannelShift(channels, channel);
  const TReadRules rules = CurrentReadRules();
  if (!(made.fileName == fileName && made.shift == shift && made.rules == rules)) {
    made = TMadeDay{};
    made.fileName = fileName;
    made.shift = shift;
    made.rules = rules;
  }
  if (made.listing != listing_) {
    std::string path = folderListing_.names.FindNative(fileName);
    // A new listing that finds the same path keeps the day, so a changed folder does not by itself
    // cost a remake.
    if (!made.made || path != made.path) {
      made.path = std::move(path);
      made.made = false;
    }
    // The records stay where they are in the map for as long as the week is held.
    made.file = made.path.empty() ? nullptr : &files_.try_emplace(made.path).first->second;
    made.listing = listing_;
  }
  const TKnownFile* file = made.file;
  if (made.file) CompareWithDisk(*made.file, made.path);
  // Version 0 means no file; a file compared with the disk has at least 1.
  const std::uint64_t version = file ? file->version : 0;
  // A null day counts as made too, so an unreadable file is not tried again until its version
  // changes.
  if (made.made && made.version == version) return made.day;
  made.day = nullptr;
  if (file && file->read.state == TListingState::Read) {
    if (readAhead_) made.day = readAhead_->TakeMadeDay(made.path, file->read.file, channel, date, shift, rules);
    if (made.day) {
      ++counts_.daysTaken;
    } else {
      made.day = MakeChannelDay(made.path, file->read.file, channel, FormatDateKind(1, date), shift, rules);
      ++counts_.daysMade;
    }
    // Needed for both sources: a day made ahead carries places in its book, not this week's title
    // numbers.
    NumberTitles(*made.day);
  }
  made.version = version;
  made.made = true;
  return made.day;
}

fs::path TWeekInMemory::WriteTarget(TDateTime date, std::string_view fileName) {
  const std::string folder = WeekFolderOf(date);
  // A write into another week leaves the held week in memory.
  if (folder != folder_) return TWeekFolder(folder).Target(fileName);
  RelistFolderIfChanged();
  return folderListing_.names.Target(fileName);
}

std::string TWeekInMemory::WeekFolderOf(TDateTime date) const {
  return DataFolder() + WeekFolderName(date) + "\\";
}

void TWeekInMemory::FixDataFolder(std::string dirOfData) {
  fixedDir_ = std::move(dirOfData);
  DropReadAhead();
  Forget();
}

void TWeekInMemory::Forget() {
  folder_.clear();
  heldDate_.reset();
  folderListing_ = {};
  // Counted on, not reset, so a listing number is not used twice.
  ++listing_;
  files_.clear();
  // Made days point into files_, so the two must be emptied together.
  made_.clear();
  titles_.clear();
  assembled_ = {};
  // Title numbers start again from 0, so results kept under the old week number must not match the
  // new ones.
  week_ = NewWeekNumber();
}

const std::vector<TDayEntry>* TWeekInMemory::AssembledView(int channel, TDateTime date,
                                                          const std::vector<std::shared_ptr<TChannelDay>>& days) const {
  const TAssembled& a = assembled_[static_cast<std::size_t>(DayOfWeekMon(date))];
  // Days are compared by pointer. The slot owns its days, so their addresses cannot be reused, and
  // a day patched in place by FollowWrite still matches.
  return a.channel == channel && a.date == date && a.days == days ? &a.entries : nullptr;
}

void TWeekInMemory::KeepAssembled(int channel, TDateTime date, std::vector<std::shared_ptr<TChannelDay>> days) {
  // Slots flagged as shown lose their days first and then no longer match a non-empty list in
  // AssembledView.
  TakeBackNothing();
  TAssembled& a = assembled_[static_cast<std::size_t>(DayOfWeekMon(date))];
  a.channel = channel;
  a.date = date;
  a.days = std::move(days);
  a.entries.clear();
  a.shown = true;
}

void TWeekInMemory::TakeBackNothing() {
  for (TAssembled& a : assembled_) {
    if (!a.shown) continue;
    a.days.clear();
    a.shown = false;
  }
}

void TWeekInMemory::FollowWrite(const fs::path& file, const std::shared_ptr<const TListingFile>& listing,
                                const std::shared_ptr<const TListingFile>& base, std::string_view section,
                                const std::vector<std::uint32_t>& changed, bool added) {
  const auto it = files_.find(file.native());
  if (it == files_.end()) return;
  TKnownFile& record = it->second;
  // Patching works only if the held bytes are those the write started from and no entry was added;
  // otherwise the entry positions kept in the days may be wrong.
  const bool followed = !added && record.read.state == TListingState::Read && record.read.file->Bytes() == base->Bytes();
  record.read.state = TListingState::Read;
  record.read.file = listing;
  // Whatever wrote after this store did is caught by the next comparison: the stamp is
  // unsettled, so the bytes are compared once more.
  record.read.stamp = StampOf(file);
  record.unsettled = true;
  if (!followed) {
    // The new version makes ChannelDayOf remake the days of this file when next asked.
    record.version = ++versions_;
    return;
  }
  for (auto& days : made_) {
    for (TMadeDay& made : days) {
      if (!made.made || !made.day || made.path != file.native() || made.version != record.version) continue;
      TChannelDay& day = *made.day;
      // Days of other sections take the new listing as well; their version stays, so they remain
      // valid.
      day.listing = listing;
      if (day.section != section || changed.empty()) continue;
      const std::span<const TListingFile::TEntry> entries = listing->Day(day.section);
      for (std::size_t i = 0; i < day.programmes.size(); ++i) {
        TProgrammeSource& source = day.sources[i];
        // changed must be in ascending order for this search.
        if (!std::binary_search(changed.begin(), changed.end(), source.entry)) continue;
        if (source.entry >= entries.size()) continue;
        TValueParts parts;
        SplitStoredValue(entries[source.entry].value, CurrentReadRules(), parts);
        TData& data = day.programmes[i];
        data.FTitle.assign(parts.title);
        data.FNotes.assign(parts.notes);
        data.FFavorite = parts.favorite;
        data.FFavorLevel = parts.favorite;
        source.level = parts.favorite;
        // A new title gets the next free number; the old title keeps its own, as other programmes
        // may use it.
        day.titles[i] = TitleNumber(data.FTitle);
      }
    }
  }
}

void TWeekInMemory::HoldWeekOf(TDateTime date) {
  // Spares building the folder name for repeated calls with one date; the data folder is compared
  // too because it can change in between.
  if (heldDate_ && *heldDate_ == date && heldDir_ == DataFolder()) return;
  std::string folder = WeekFolderOf(date);
  if (folder != folder_) {
    // Forget clears folder_, so the new name is set after it.
    Forget();
    // A read-ahead of another week is let go before ListFolder can ask it.
    if (readAhead_ && readAhead_->WeekFolder() != folder) readAhead_.reset();
    folder_ = std::move(folder);
    ListFolder();
  }
  heldDate_ = date;
  heldDir_ = DataFolder();
}

void TWeekInMemory::ListFolder() {
  if (readAhead_ && readAhead_->WeekFolder() == folder_ &&
      readAhead_->TakeFolderListing(folderListing_)) {
    ++listing_;
    // Listed a while ago: RelistFolderIfChanged compares it with the folder in this read.
    listingChecked_ = 0;
    return;
  }
  folderListing_ = ListWeekFolder(folder_);
  // A fresh listing counts as checked for this pass.
  listingChecked_ = pass_;
  ++listing_;
}

void TWeekInMemory::RelistFolderIfChanged() {
  if (listingChecked_ == pass_) return;
  listingChecked_ = pass_;
  if (!folderListing_.MayHaveChanged()) return;
  ListFolder();
}

void TWeekInMemory::CompareWithDisk(TKnownFile& file, const std::string& path) {
  if (file.checked == pass_) return;
  file.checked = pass_;
  // Versions are drawn from a counter raised before use, so 0 marks a file not yet read.
  const bool first = file.version == 0;
  if (first && readAhead_ && readAhead_->TakeFileIfUnchanged(path, file.read)) {
    ++counts_.filesTaken;
    file.unsettled = false;
    file.version = ++versions_;
    return;
  }
  // An equal stamp is believed only once settled; until then the bytes are read again.
  if (!first && !file.unsettled && StampOf(path.c_str()) == file.read.stamp) return;
  // Taken before the read, so the stamp is judged against a moment no later than the reading.
  const std::int64_t seenAt = FileClockNow();
  TReadListing again = ReadListingFile(path);
  ++counts_.filesRead;
  // A file saved again with equal bytes keeps its version, and so its made days; only the stamp is
  // renewed.
  const bool same = !first && again.state == file.read.state &&
                    (again.state != TListingState::Read || again.file->Bytes() == file.read.file->Bytes());
  file.unsettled = StampUnsettled(again.stamp, seenAt);
  if (same) {
    file.read.stamp = again.stamp;
    return;
  }
  file.read = std::move(again);
  file.version = ++versions_;
}

void TWeekInMemory::NumberTitles(TChannelDay& day) {
  day.week = week_;
  // The book is detached so that this runs once per day: titles holds book places before and week
  // numbers after, and a second run would mix them up.
  if (TTitleBook* book = std::exchange(day.book, nullptr)) {
    // A day a reading thread made: its distinct titles are looked up, not each programme's.
    if (book->week != week_) {
      book->week = week_;
      // The first day numbered in a new week resets the book's table; later days sharing the book
      // reuse the numbers found.
      book->inWeek.assign(book->numbers.size(), kUnnumbered);
    }
    for (std::size_t i = 0; i < day.programmes.size(); ++i) {
      std::uint32_t& number = book->inWeek[day.titles[i]];
      if (number == kUnnumbered) number = TitleNumber(day.programmes[i].FTitle);
      day.titles[i] = number;
    }
    return;
  }
  day.titles.resize(day.programmes.size());
  for (std::size_t i = 0; i < day.programmes.size(); ++i) day.titles[i] = TitleNumber(day.programmes[i].FTitle);
}

std::uint32_t TWeekInMemory::TitleNumber(const std::string& title) {
  // The size is taken before the insertion, so new titles get 0, 1, 2 and so on, while a known
  // title keeps its number.
  return titles_.try_emplace(title, static_cast<std::uint32_t>(titles_.size())).first->second;
}
