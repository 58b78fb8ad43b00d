#pragma once
// Listing files and day lists. A week folder "<DirOfData><DD.MM.YYYY of Monday>\" holds one
// INI-form listing file per channel with one section per day ("[09.01.2001]"); each entry
// is "TimeSpec=[{level}]title[|notes]". A day list holds the programmes of one day, keyed
// by their start minute of the programme day, which starts at the setting NewDay: a time
// before it counts 1440 more, so programmes after midnight sort after the evening.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Catalogues.h"
#include "DateTime.h"
#include "Records.h"

// The en dash (Windows-1251 byte 150) that joins start and end in a shown time.
inline constexpr char kTimeDash = '\x96';

// A time of a TimeSpec as minutes from midnight: "H:MM", "HH:MM", seconds after a second ":"
// ignored, an hour alone ("19") or with a trailing ":" ("19:") the full hour; "24:00" is
// 0:00. False for anything else.
bool ReadListingTime(std::string_view text, int& minutes);

// A minute of the programme day (which may lie beyond 1439, or below 0 after a negative
// time shift) as the time of day it shows.
int WrapMinute(int minute);

struct TChannelDay;  // one day of one channel as the week in memory holds it

struct TDayEntry {
  int minute = 0;  // FBegin: the sort order, which the key text would get wrong below 0
  TData* data = nullptr;
  // The day of the week in memory the programme was read into, and its place there;
  // nullptr for a programme that did not come from a listing file.
  const TChannelDay* source = nullptr;
  std::uint32_t item = 0;

  std::string Key() const;  // ZeroPad(FBegin, 5)
};

// An ordered list of programmes. Programmes read from listing files belong to the week in
// memory and are shared with it, so a mark set through the list is the week's too; the
// list keeps what it refers to alive. Programmes added by hand belong to the list.
class TDayList {
 public:
  TDayList() = default;
  TDayList(TDayList&&) noexcept = default;
  TDayList& operator=(TDayList&&) noexcept = default;
  TDayList(const TDayList&) = delete;
  TDayList& operator=(const TDayList&) = delete;

  void Add(std::unique_ptr<TData> data);
  // Appends every programme of a day of the week in memory, in file order.
  void AddDay(const std::shared_ptr<TChannelDay>& day);
  // AddDay of each day in turn.
  void AddDays(const std::vector<std::shared_ptr<TChannelDay>>& days);
  // AddDays, then Sort, in one pass where it can.
  void AddDaysSorted(const std::vector<std::shared_ptr<TChannelDay>>& days);
  // By start minute, ascending; programmes with equal minutes keep their order.
  void Sort();
  void Clear();

  std::size_t Count() const { return entries_.size(); }
  bool Empty() const { return entries_.empty(); }
  std::string Key(std::size_t i) const { return entries_[i].Key(); }
  TData& Data(std::size_t i) { return *entries_[i].data; }
  const TData& Data(std::size_t i) const { return *entries_[i].data; }
  const TDayEntry& Entry(std::size_t i) const { return entries_[i]; }
  // The programme's title as a number of the week in memory it was read into: equal titles
  // of one week have equal numbers. `week` tells the weeks apart, of every store of the
  // program and each time a store forgets its week and reads it again. False for a
  // programme that was not read from a listing file.
  bool TitleId(std::size_t i, std::uint32_t& week, std::uint32_t& id) const;
  // For a list of whole days of the week in memory, no two of one channel: each programme's
  // next later start among its own day's programmes (`none` when there is none), found
  // when the day was read. False, next untouched, for any other list.
  bool LaterStartsOfDays(std::vector<int>& next, int none) const;

  std::vector<TDayEntry>::const_iterator begin() const { return entries_.begin(); }
  std::vector<TDayEntry>::const_iterator end() const { return entries_.end(); }

 private:
  friend class TDayStore;  // fills its shown list and tells whether it still shows the disk
  // Exactly these days and nothing else, sorted as AddDaysSorted sorts them.
  bool SortedDaysOf(const std::vector<std::shared_ptr<TChannelDay>>& days) const;
  std::vector<TDayEntry> entries_;
  std::vector<std::unique_ptr<TData>> owned_;
  std::vector<std::shared_ptr<TChannelDay>> held_;
};

// How a day's write-back ended.
enum class TWriteResult {
  Written,           // the section is on disk (or nothing had to change)
  NoSuchChannel,     // the index names no real channel
  UnusableFileName,  // the channel's listing file name is not a plain file name
  WriteFailed,       // the file could not be written; the previous file is untouched
  Changed,           // another program changed a marked entry since it was read: nothing written
};

// What a store's reads took from where since the store was made: tells a read that found
// its files read ahead from one that read them itself.
struct TStoreReadCounts {
  std::uint64_t filesRead = 0;        // listing files its reads read from the disk (each time)
  std::uint64_t filesTaken = 0;       // files a read-ahead had read, taken as it read them
  std::uint64_t daysMade = 0;         // channels' days the store's own reads made
  std::uint64_t daysTaken = 0;        // channels' days a read-ahead had made, taken as made
  std::size_t readAheadThreads = 0;   // threads that read files for the last read-ahead waited for
};

class TWeekInMemory;

// The listings of the channels of one channel list. The list belongs to the caller, which
// may refill it; it must outlive the store.
//
// The week read last is kept in memory (TWeekInMemory): each listing file is read and cut
// into its days once, and each day's programmes are made once. Every read compares the
// files it takes with the disk, a stat each (and the week folder's, for files added or
// removed): only a file that changed, or whose last write may hide another in the same
// tick of the file system's clock, is read again, so moving between days and channels
// shows what another program wrote meanwhile without reading what it left alone. Whatever
// this store writes updates what it keeps. DropWeek forgets the whole week (a committed
// conversion, another data package). So every read and write changes what the store keeps
// and is not const; one store serves one thread.
class TDayStore {
 public:
  explicit TDayStore(const TChannelList& channels);
  ~TDayStore();
  TDayStore(const TDayStore&) = delete;
  TDayStore& operator=(const TDayStore&) = delete;

  // The day shown in the main window.
  TDayList FDayList;

  // "<DirOfData><DD.MM.YYYY of the week's Monday>\<FFileName>"; empty when the channel
  // index names no real channel or its file name is unusable.
  std::string ChannelDataFile(int channel, TDateTime date) const;

  // Appends the programmes of one channel and date, in file order, time shift applied.
  // A date of another week lets the week held go.
  void ReadD(int channel, TDayList& list, TDateTime date);
  // ReadD of every channel 1..n-1 that is not left out of the all-channels view.
  void ReadDAllChannel(TDayList& list, TDateTime date);
  // Fills FDayList for a channel (0: all channels; below 0: none) and sorts it.
  void ReadData(int channel, TDateTime date);
  // ReadData when FDayList no longer shows what the disk holds for that view (a listing
  // file of it changed, appeared or went since it was read, or the list was filled for
  // another view); true when FDayList was filled again. Its programmes, and pointers to
  // them, stay as they are when nothing changed.
  bool Refresh(int channel, TDateTime date);
  // Parses one stored entry into one programme per time item. An unreadable time ends the
  // entry, keeping the items before it.
  void AddData(std::string_view key, std::string_view value, int channel, TDayList& list, int day) const;
  // Applies the channel's time shift to a programme, or takes it off (remove). Shifted
  // minutes stay where the shift puts them, across NewDay and even below 0: such a
  // programme sorts by its minute and shows the time of day it falls on (-40 is "23:20").
  void ShiftTime(TData& data, bool remove) const;

  // Writes the favourite marks of the channel's programmes of the list back into the
  // section of the date: the entry each marked programme was read from gets its new mark,
  // and every other byte of the file, as it is on disk now, stays as it is. When another
  // program changed that entry since it was read (or took it away), nothing is written
  // (Changed). A programme that was not read from that section is written as
  // "time=[{level}]title[|notes]" (replacing the value of an entry with that key, else
  // added at the section's end). Nothing is written when nothing changed; the file is
  // replaced atomically.
  TWriteResult WriteD(int channel, TDateTime date);
  TWriteResult WriteD(int channel, TDateTime date, const TDayList& list);
  // WriteD of the date for the channel, or for every channel in the all-channels view
  // (channel 0) that is not left out of it. The first failure is the result; in the
  // all-channels view a channel whose file name is unusable has nothing to write.
  TWriteResult WriteData(int channel, TDateTime date);

  // Starts reading what ReadData(channel, date) will read, on threads of their own
  // (DayReadAhead.h), and returns at once: the caller goes on with other work while the
  // files are read. The next read or write of the store waits for them, and takes a file
  // from them only when the disk still has it as they read it and it had settled before;
  // a day they made only when it was made from that file for that channel, shift, date and
  // settings. Anything else is read as if there had been no prefetch.
  void Prefetch(int channel, TDateTime date);
  // Whether the threads of a Prefetch still read: a read now would wait for them.
  bool Prefetching() const;
  // How many threads a Prefetch reads on (at most one per file); 0, the default, leaves it
  // to the number of files and of cores.
  void SetReadAheadThreads(std::size_t threads) { readAheadThreads_ = threads; }
  const TStoreReadCounts& ReadCounts() const;

  // Forgets the week in memory and a read-ahead: the next read reads the files again.
  // Lists already filled keep their programmes.
  void DropWeek();
  // Reads from that data package from now on, whatever DirOfData says later: a reader that
  // keeps a week it was opened on (the advanced search) is not moved by a package switch.
  void FixDataFolder(std::string dirOfData);

  static void DisposeData(TDayList& list) { list.Clear(); }

 private:
  const TChannelList* channels_;
  std::unique_ptr<TWeekInMemory> week_;
  std::size_t readAheadThreads_ = 0;
  // A real channel whose file name may be read.
  bool Readable(int channel) const;
  // The days with programmes that the view of the channel (0: all channels) shows, in
  // channel order, each compared with the disk.
  void ViewDays(int channel, TDateTime date, std::vector<std::shared_ptr<TChannelDay>>& days);
  // FDayList made of those days, sorted.
  void FillDayList(int channel, TDateTime date, std::vector<std::shared_ptr<TChannelDay>> days);
};

// The index of the first channel-box entry (entry 0 included) whose name equals name
// ignoring case; -1 when none does.
int IndexOfChannel(const TChannelList& channels, std::string_view name);

// Whether line `line` of lines names the channel, by its name or one of its synonyms.
// Mode 1: the upper-cased name occurs anywhere in the cleaned, upper-cased line. Mode 2:
// the line starts with the cleaned, upper-cased name. Other modes never match.
bool IsChannel(const TChannelList& channels, int mode, int channel, const std::vector<std::string>& lines, int line);
