#pragma once
// Listing files and day lists. A week folder "<DirOfData><DD.MM.YYYY of Monday>\" holds one
// INI-form listing file per channel with one section per day ("[09.01.2001]"); each entry
// is "TimeSpec=[{level}]title[|notes]". A day list holds the programmes of one day, keyed
// by their start minute of the programme day, which starts at the setting NewDay: a time
// before it counts 1440 more, so programmes after midnight sort after the evening.
#include <cstddef>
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

// What a programme was read from, so that writing its day back reproduces the stored text
// instead of what the display made of it (a title broken for the notes panel).
struct TStoredForm {
  bool known = false;   // false for programmes that did not come from a listing file
  std::string body;     // the stored value without its favourite mark, as stored
  bool hasEnd = false;  // the time item gave an end time
};

struct TDayEntry {
  std::string key;  // ZeroPad(FBegin, 5)
  int minute = 0;   // FBegin: the sort order, which the key text would get wrong below 0
  std::unique_ptr<TData> data;
  TStoredForm stored;
};

// An ordered list of programmes that owns them.
class TDayList {
 public:
  void Add(std::unique_ptr<TData> data, TStoredForm stored);
  // By start minute, ascending; programmes with equal minutes keep their order.
  void Sort();
  void Clear();

  std::size_t Count() const { return entries_.size(); }
  bool Empty() const { return entries_.empty(); }
  const std::string& Key(std::size_t i) const { return entries_[i].key; }
  TData& Data(std::size_t i) { return *entries_[i].data; }
  const TData& Data(std::size_t i) const { return *entries_[i].data; }
  const TStoredForm& Stored(std::size_t i) const { return entries_[i].stored; }

  std::vector<TDayEntry>::const_iterator begin() const { return entries_.begin(); }
  std::vector<TDayEntry>::const_iterator end() const { return entries_.end(); }

 private:
  std::vector<TDayEntry> entries_;
};

// How a day's write-back ended.
enum class TWriteResult {
  Written,           // the section is on disk (or nothing had to change)
  NoSuchChannel,     // the index names no real channel
  UnusableFileName,  // the channel's listing file name is not a plain file name
  WriteFailed,       // the file could not be written; the previous file is untouched
};

// The listings of the channels of one channel list. The list belongs to the caller, which
// may refill it; it must outlive the store.
class TDayStore {
 public:
  explicit TDayStore(const TChannelList& channels) : channels_(&channels) {}

  // The day shown in the main window.
  TDayList FDayList;

  // "<DirOfData><DD.MM.YYYY of the week's Monday>\<FFileName>"; empty when the channel
  // index names no real channel or its file name is unusable.
  std::string ChannelDataFile(int channel, TDateTime date) const;

  // Appends the programmes of one channel and date, in file order, time shift applied.
  void ReadD(int channel, TDayList& list, TDateTime date) const;
  // ReadD of every channel 1..n-1 that is not left out of the all-channels view.
  void ReadDAllChannel(TDayList& list, TDateTime date) const;
  // Fills FDayList for a channel (0: all channels; below 0: none) and sorts it.
  void ReadData(int channel, TDateTime date);
  // Parses one stored entry into one programme per time item. An unreadable time ends the
  // entry, keeping the items before it.
  void AddData(std::string_view key, std::string_view value, int channel, TDayList& list, int day) const;
  // Applies the channel's time shift to a programme, or takes it off (remove). Shifted
  // minutes stay where the shift puts them, across NewDay and even below 0: such a
  // programme sorts by its minute and shows the time of day it falls on (-40 is "23:20").
  void ShiftTime(TData& data, bool remove) const;

  // Rewrites the section of the date in the channel's listing file from FDayList: one
  // entry per programme of that channel, keys without the time shift, titles and notes as
  // they were stored. Entries of the section that were not read as programmes stay as they
  // were; other sections are untouched. The file is replaced atomically.
  TWriteResult WriteD(int channel, TDateTime date) const;
  TWriteResult WriteD(int channel, TDateTime date, const TDayList& list) const;
  // WriteD of the date for the channel, or for every channel in the all-channels view
  // (channel 0) that is not left out of it. The first failure is the result.
  TWriteResult WriteData(int channel, TDateTime date) const;

  static void DisposeData(TDayList& list) { list.Clear(); }

 private:
  const TChannelList* channels_;
  int TimeShiftOf(int channel) const;
};

// The index of the first channel-box entry (entry 0 included) whose name equals name
// ignoring case; -1 when none does.
int IndexOfChannel(const TChannelList& channels, std::string_view name);

// Whether line `line` of lines names the channel, by its name or one of its synonyms.
// Mode 1: the upper-cased name occurs anywhere in the cleaned, upper-cased line. Mode 2:
// the line starts with the cleaned, upper-cased name. Other modes never match.
bool IsChannel(const TChannelList& channels, int mode, int channel, const std::vector<std::string>& lines, int line);
