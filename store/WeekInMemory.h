#pragma once
// The week a store read last, kept in memory (TDayStore's): each listing file of the week
// is read once and each channel's day is made from it once, for as long as the disk holds
// the file as it was read. Every read compares the files it takes with the disk (a stat
// each, and one of the week folder for files added or removed) and reads again only what
// changed, or what a write in the same tick of the file system's clock may hide. A
// read-ahead (DayReadAhead.h) may have read the files already: what it found is taken where
// the disk still has it.
#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "ChannelDay.h"
#include "DateTime.h"
#include "DayList.h"
#include "DayReadAhead.h"
#include "ListingFile.h"
#include "Settings.h"

class TWeekInMemory {
 public:
  TWeekInMemory();
  ~TWeekInMemory();
  TWeekInMemory(const TWeekInMemory&) = delete;
  TWeekInMemory& operator=(const TWeekInMemory&) = delete;

  // A read begins: the week folder's names and each listing file it takes are compared with
  // the disk once in it, however many days of a file the read takes. Nothing that the
  // comparison finds unchanged is read again. Waits for a read-ahead still under way.
  void BeginRead();

  // Files read ahead for a view: taken where they serve, until the week or the package
  // changes. One at a time; a new one lets the last go.
  void StartReadAhead(std::unique_ptr<TDayReadAhead> readAhead);
  void DropReadAhead() { readAhead_.reset(); }
  bool ReadingAhead() const { return readAhead_ && !readAhead_->Finished(); }

  // The programmes of a channel's day, made once for as long as the channel's file (as the
  // disk has it), time shift and the settings the reading follows stay the same; null when
  // the channel has no readable file. Holds date's week from now on: another week, or
  // another data package, lets the one held go.
  std::shared_ptr<TChannelDay> ChannelDayOf(const TChannelList& channels, int channel, TDateTime date);

  // Where the week's file of that name is written: the file found in the folder's listing
  // as it is now, else the name as written.
  std::filesystem::path WriteTarget(TDateTime date, std::string_view fileName);

  // The data package read from: a fixed one, else the setting as it is now.
  const std::string& DataFolder() const { return fixedDir_ ? *fixedDir_ : Ini.DirOfData; }
  // "<data package><DD.MM.YYYY of the Monday>\"
  std::string WeekFolderOf(TDateTime date) const;
  void FixDataFolder(std::string dirOfData);

  // Forgets the week held (a read-ahead aside): the next read reads the files again, and
  // the week gets a new number.
  void Forget();

  // The sorted list of a view's day as last assembled: a view whose days are the very same
  // again takes it as it is, without adding and sorting.
  const std::vector<TDayEntry>* AssembledView(int channel, TDateTime date,
                                              const std::vector<std::shared_ptr<TChannelDay>>& days) const;
  // The shown list was just assembled from these days: it comes back here when the shown
  // list is filled anew (TakeBackShown), rather than being copied now.
  void KeepAssembled(int channel, TDateTime date, std::vector<std::shared_ptr<TChannelDay>> days);
  // The shown list is about to be filled anew: its entries become its view's assembled list
  // again when it still is that list (madeOf(days): the list holds those days, sorted).
  template <class MadeOf>
  void TakeBackShown(std::vector<TDayEntry>& entries, MadeOf&& madeOf) {
    for (TAssembled& a : assembled_) {
      if (!a.shown) continue;
      if (madeOf(a.days))
        a.entries = std::move(entries);
      else
        a.days.clear();
      a.shown = false;
    }
  }
  void TakeBackNothing();

  // The store rewrote the file, starting from `base`, the bytes it found there. When those
  // are the bytes the days of the file were made from, the days follow the new bytes in
  // place: with changed entries only, every programme stays where it is and the entries
  // listed take their new values. Otherwise (entries were added, or the disk held other
  // bytes than the week in memory) the days are made again at their next use.
  void FollowWrite(const std::filesystem::path& file, const std::shared_ptr<const TListingFile>& listing,
                   const std::shared_ptr<const TListingFile>& base, std::string_view section,
                   const std::vector<std::uint32_t>& changed, bool added);

  const TStoreReadCounts& Counts() const { return counts_; }

 private:
  // A listing file as last read, and when it was last compared with the disk.
  struct TKnownFile {
    TReadListing read;
    std::uint64_t version = 0;  // a new one for every other content read; 0 before the first
    std::uint64_t checked = 0;  // the read (pass) of the last comparison
    bool unsettled = false;     // a write may have followed unseen: compare the bytes
  };
  // A channel's day of the week as made, and what it was made from.
  struct TMadeDay {
    std::string fileName;
    std::int64_t shift = 0;
    TReadRules rules;
    std::uint64_t listing = 0;  // the folder listing the path was found in
    std::string path;           // the file found for the name; empty when none
    TKnownFile* file = nullptr; // its record
    bool made = false;
    std::uint64_t version = 0;  // of the file the day was made from
    std::shared_ptr<TChannelDay> day;
  };
  struct TAssembled {
    int channel = -1;
    TDateTime date = 0;
    std::vector<std::shared_ptr<TChannelDay>> days;
    std::vector<TDayEntry> entries;
    bool shown = false;  // the entries are the shown list's
  };

  std::uint32_t week_;
  std::array<TAssembled, 7> assembled_;  // by weekday
  std::optional<std::string> fixedDir_;
  std::unordered_map<std::string, std::uint32_t> titles_;  // the week's distinct titles
  std::string folder_;  // the week folder held, as a program path
  std::optional<TDateTime> heldDate_;
  std::string heldDir_;
  TListedWeekFolder folderListing_;
  std::uint64_t listing_ = 1;          // a new one for every listing of the folder
  std::uint64_t listingChecked_ = 0;   // the read (pass) of the last look at the folder
  std::uint64_t pass_ = 1;
  std::uint64_t versions_ = 0;
  std::unordered_map<std::string, TKnownFile> files_;  // by file-system path
  std::vector<std::array<TMadeDay, 7>> made_;         // by channel index, then day
  std::unique_ptr<TDayReadAhead> readAhead_;
  TStoreReadCounts counts_;

  void HoldWeekOf(TDateTime date);
  // Lists the week folder's names, or takes the read-ahead's listing of it.
  void ListFolder();
  // A file added, removed or renamed in the week folder since it was listed has it listed
  // again.
  void RelistFolderIfChanged();
  // The file as the disk has it now, compared once per read: a file whose stamp changed,
  // or whose last write may have been followed by another unseen, is read again, and only
  // other bytes than before make a new version.
  void CompareWithDisk(TKnownFile& file, const std::string& path);
  // The day becomes one of this week's: its titles get the week's numbers.
  void NumberTitles(TChannelDay& day);
  std::uint32_t TitleNumber(const std::string& title);
};
