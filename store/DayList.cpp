#include "DayList.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <map>
#include <optional>
#include <span>
#include <unordered_map>
#include <utility>

#include "ChannelDay.h"
#include "DayReadAhead.h"
#include "Dates.h"
#include "Encoding.h"
#include "IniFile.h"
#include "ListingFile.h"
#include "Strs.h"
#include "TextFile.h"
#include "TextRoutines.h"
#include "Trim.h"
#include "WeekInMemory.h"

namespace {

namespace fs = std::filesystem;

// One to two digits, as listing times are written.
bool ReadTimeNumber(std::string_view text, int& value) {
  if (text.empty() || text.size() > 2) return false;
  value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  return true;
}

}  // namespace

bool ReadListingTime(std::string_view text, int& minutes) {
  const std::string_view s = TrimView(text);
  if (s.empty()) return false;
  // "19:" reads as "19:00": the empty part after a trailing ":" is "00".
  const bool trailingColon = s.back() == ':';
  std::array<std::string_view, 3> parts;
  std::size_t count = 0;
  std::size_t start = 0;
  for (;;) {
    const std::size_t colon = s.find(':', start);
    if (count == parts.size()) return false;
    parts[count++] = s.substr(start, colon == std::string_view::npos ? std::string_view::npos : colon - start);
    if (colon == std::string_view::npos) break;
    start = colon + 1;
  }
  if (trailingColon) parts[count - 1] = "00";
  int hour = 0, minute = 0, second = 0;
  if (!ReadTimeNumber(parts[0], hour)) return false;
  if (count > 1 && !ReadTimeNumber(parts[1], minute)) return false;
  if (count > 2 && !ReadTimeNumber(parts[2], second)) return false;
  if (minute > 59 || second > 59) return false;
  if (hour == 24 && minute == 0 && second == 0) hour = 0;
  if (hour > 23) return false;
  minutes = hour * 60 + minute;
  return true;
}

int WrapMinute(int minute) { return ((minute % 1440) + 1440) % 1440; }

// ---- TDayList -----------------------------------------------------------------------

std::string TDayEntry::Key() const { return ZeroPad(minute, 5); }

void TDayList::Add(std::unique_ptr<TData> data) {
  TDayEntry entry;
  entry.minute = data->FBegin;
  entry.data = data.get();
  owned_.push_back(std::move(data));
  entries_.push_back(entry);
}

void TDayList::AddDay(const std::shared_ptr<TChannelDay>& day) {
  if (!day || day->programmes.empty()) return;
  held_.push_back(day);
  // Room grows by doubling: a reserve of the exact size per day would copy the whole list
  // again for every channel of the all-channels view.
  const std::size_t count = day->programmes.size();
  const std::size_t at = entries_.size();
  if (entries_.capacity() < at + count) entries_.reserve(std::max(at + count, entries_.capacity() * 2));
  entries_.resize(at + count);
  TDayEntry* out = entries_.data() + at;
  TData* programmes = day->programmes.data();
  for (std::size_t i = 0; i < count; ++i) {
    out[i].minute = programmes[i].FBegin;
    out[i].data = &programmes[i];
    out[i].source = day.get();
    out[i].item = static_cast<std::uint32_t>(i);
  }
}

bool TDayList::LaterStartsOfDays(std::vector<int>& next, int none) const {
  if (!owned_.empty() || held_.empty()) return false;
  // Whole days of the week in memory, each of a channel of its own: a programme's group of
  // channel and day is its day.
  int highest = 0;
  for (const auto& day : held_) highest = std::max(highest, day->channel);
  if (highest < 0 || highest > 1 << 20) return false;
  std::vector<bool> seen(static_cast<std::size_t>(highest) + 1);
  for (const auto& day : held_) {
    if (day->channel < 0 || seen[static_cast<std::size_t>(day->channel)]) return false;
    seen[static_cast<std::size_t>(day->channel)] = true;
  }
  next.resize(entries_.size());
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    const int later = entries_[i].source->later[entries_[i].item];
    next[i] = later == kNoLaterStart ? none : later;
  }
  return true;
}

void TDayList::AddDaysSorted(const std::vector<std::shared_ptr<TChannelDay>>& days) {
  if (!entries_.empty()) {
    AddDays(days);
    Sort();
    return;
  }
  std::size_t n = 0;
  int low = std::numeric_limits<int>::max(), high = std::numeric_limits<int>::min();
  for (const auto& day : days) {
    if (!day) continue;
    n += day->programmes.size();
    for (const TData& d : day->programmes) {
      low = std::min(low, d.FBegin);
      high = std::max(high, d.FBegin);
    }
  }
  const auto span = n == 0 ? 0 : static_cast<std::uint64_t>(static_cast<std::int64_t>(high) - low) + 1;
  if (n == 0 || span > n + 4096) {
    AddDays(days);
    Sort();
    return;
  }
  // Counted straight into place in the order AddDays would add them, which is the order a
  // stable sort keeps for equal minutes: one pass and one list instead of two.
  std::vector<std::uint32_t> start(static_cast<std::size_t>(span) + 1, 0);
  for (const auto& day : days)
    if (day)
      for (const TData& d : day->programmes) ++start[static_cast<std::size_t>(d.FBegin - low) + 1];
  for (std::size_t k = 1; k < start.size(); ++k) start[k] += start[k - 1];
  entries_.resize(n);
  for (const auto& day : days) {
    if (!day || day->programmes.empty()) continue;
    held_.push_back(day);
    for (std::size_t i = 0; i < day->programmes.size(); ++i) {
      TData& d = day->programmes[i];
      TDayEntry& e = entries_[start[static_cast<std::size_t>(d.FBegin - low)]++];
      e.minute = d.FBegin;
      e.data = &d;
      e.source = day.get();
      e.item = static_cast<std::uint32_t>(i);
    }
  }
}

bool TDayList::SortedDaysOf(const std::vector<std::shared_ptr<TChannelDay>>& days) const {
  // Entries come only whole with their days, in each day's order, so the same days in the
  // same order, in minute order, leave a single possible list: the one AddDaysSorted makes.
  return owned_.empty() && held_ == days &&
         std::is_sorted(entries_.begin(), entries_.end(),
                        [](const TDayEntry& a, const TDayEntry& b) { return a.minute < b.minute; });
}

void TDayList::AddDays(const std::vector<std::shared_ptr<TChannelDay>>& days) {
  std::size_t count = entries_.size();
  for (const auto& day : days)
    if (day) count += day->programmes.size();
  entries_.reserve(count);
  for (const auto& day : days) AddDay(day);
}

bool TDayList::TitleId(std::size_t i, std::uint32_t& week, std::uint32_t& id) const {
  const TDayEntry& e = entries_[i];
  if (e.source == nullptr) return false;
  week = e.source->week;
  id = e.source->titles[e.item];
  return true;
}

void TDayList::Sort() {
  const std::size_t n = entries_.size();
  if (n < 2) return;
  int low = entries_[0].minute, high = low;
  bool sorted = true;
  for (std::size_t i = 1; i < n; ++i) {
    const int m = entries_[i].minute;
    sorted = sorted && entries_[i - 1].minute <= m;
    low = std::min(low, m);
    high = std::max(high, m);
  }
  if (sorted) return;
  std::vector<TDayEntry> out(n);
  const auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(high) - low) + 1;
  if (span <= n + 4096) {
    // A day's minutes lie within a few thousand of each other: counted into place, in the
    // order met, which keeps programmes of equal minutes in list order.
    std::vector<std::uint32_t> start(static_cast<std::size_t>(span) + 1, 0);
    for (const TDayEntry& e : entries_) ++start[static_cast<std::size_t>(e.minute - low) + 1];
    for (std::size_t k = 1; k < start.size(); ++k) start[k] += start[k - 1];
    for (const TDayEntry& e : entries_) out[start[static_cast<std::size_t>(e.minute - low)]++] = e;
  } else {
    // Shifts far outside the day: one 64-bit key per programme - the minute, then the place
    // in the list - sorts stably with a plain sort.
    std::vector<std::uint64_t> keys(n);
    for (std::size_t i = 0; i < n; ++i) {
      const auto biased = static_cast<std::uint32_t>(entries_[i].minute) ^ 0x80000000u;
      keys[i] = (static_cast<std::uint64_t>(biased) << 32) | i;
    }
    std::sort(keys.begin(), keys.end());
    for (std::size_t i = 0; i < n; ++i) out[i] = entries_[keys[i] & 0xFFFFFFFFu];
  }
  entries_ = std::move(out);
}

void TDayList::Clear() {
  entries_.clear();
  owned_.clear();
  held_.clear();
}

// ---- TDayStore ----------------------------------------------------------------------

TDayStore::TDayStore(const TChannelList& channels) : channels_(&channels), week_(std::make_unique<TWeekInMemory>()) {}

TDayStore::~TDayStore() = default;

void TDayStore::DropWeek() {
  week_->DropReadAhead();
  week_->Forget();
}

bool TDayStore::Prefetching() const { return week_->ReadingAhead(); }

const TStoreReadCounts& TDayStore::ReadCounts() const { return week_->Counts(); }

void TDayStore::Prefetch(int channel, TDateTime date) {
  if (channel < 0) return;
  std::vector<TDayReadAhead::TFileWanted> files;
  std::unordered_map<std::string, std::size_t> byName;
  auto want = [&](int c) {
    if (!Readable(c)) return;
    const TChannel& ch = (*channels_)[static_cast<std::size_t>(c)].channel;
    const auto [it, added] = byName.try_emplace(ch.FFileName, files.size());
    if (added) files.emplace_back().fileName = ch.FFileName;
    files[it->second].channels.push_back({c, ChannelShift(*channels_, c)});
  };
  if (channel > 0) {
    want(channel);
  } else {
    for (std::size_t c = 1; c < channels_->size(); ++c)
      if (!(*channels_)[c].channel.FIgnore) want(static_cast<int>(c));
  }
  if (files.empty()) return;
  week_->StartReadAhead(std::make_unique<TDayReadAhead>(week_->WeekFolderOf(date), date, CurrentReadRules(),
                                                        std::move(files), readAheadThreads_));
}

void TDayStore::FixDataFolder(std::string dirOfData) { week_->FixDataFolder(std::move(dirOfData)); }

std::string TDayStore::ChannelDataFile(int channel, TDateTime date) const {
  if (channel < 1 || static_cast<std::size_t>(channel) >= channels_->size()) return {};
  const std::string& fileName = (*channels_)[static_cast<std::size_t>(channel)].channel.FFileName;
  if (!IsSafeListingFileName(fileName)) return {};
  return week_->WeekFolderOf(date) + fileName;
}

bool TDayStore::Readable(int channel) const {
  if (channel < 1 || static_cast<std::size_t>(channel) >= channels_->size()) return false;
  return IsSafeListingFileName((*channels_)[static_cast<std::size_t>(channel)].channel.FFileName);
}

void TDayStore::ViewDays(int channel, TDateTime date, std::vector<std::shared_ptr<TChannelDay>>& days) {
  auto add = [&](int c) {
    if (!Readable(c)) return;
    std::shared_ptr<TChannelDay> day = week_->ChannelDayOf(*channels_, c, date);
    if (day && !day->programmes.empty()) days.push_back(std::move(day));
  };
  if (channel > 0) {
    add(channel);
    return;
  }
  if (channel < 0) return;
  for (std::size_t c = 1; c < channels_->size(); ++c)
    if (!(*channels_)[c].channel.FIgnore) add(static_cast<int>(c));
}

void TDayStore::ReadD(int channel, TDayList& list, TDateTime date) {
  if (!Readable(channel)) return;
  week_->BeginRead();
  list.AddDay(week_->ChannelDayOf(*channels_, channel, date));
}

void TDayStore::ReadDAllChannel(TDayList& list, TDateTime date) {
  week_->BeginRead();
  std::vector<std::shared_ptr<TChannelDay>> days;
  ViewDays(0, date, days);
  list.AddDays(days);
}

void TDayStore::ReadData(int channel, TDateTime date) {
  week_->BeginRead();
  std::vector<std::shared_ptr<TChannelDay>> days;
  ViewDays(channel, date, days);
  FillDayList(channel, date, std::move(days));
}

bool TDayStore::Refresh(int channel, TDateTime date) {
  week_->BeginRead();
  std::vector<std::shared_ptr<TChannelDay>> days;
  ViewDays(channel, date, days);
  if (FDayList.SortedDaysOf(days)) return false;
  FillDayList(channel, date, std::move(days));
  return true;
}

void TDayStore::FillDayList(int channel, TDateTime date, std::vector<std::shared_ptr<TChannelDay>> days) {
  week_->TakeBackShown(FDayList.entries_, [this](const auto& days) { return FDayList.SortedDaysOf(days); });
  DisposeData(FDayList);
  if (const std::vector<TDayEntry>* kept = week_->AssembledView(channel, date, days)) {
    FDayList.entries_ = *kept;
    FDayList.held_ = std::move(days);
    return;
  }
  FDayList.AddDaysSorted(days);
  week_->KeepAssembled(channel, date, std::move(days));
}

void TDayStore::AddData(std::string_view key, std::string_view value, int channel, TDayList& list, int day) const {
  std::vector<TData> programmes;
  ParseEntry(key, value, channel, day, ChannelShift(*channels_, channel), CurrentReadRules(), programmes);
  for (TData& data : programmes) list.Add(std::make_unique<TData>(std::move(data)));
}

void TDayStore::ShiftTime(TData& data, bool remove) const {
  const std::int64_t shift = ChannelShift(*channels_, data.FChannel);
  ApplyShift(data, remove ? -shift : shift);
}

TWriteResult TDayStore::WriteD(int channel, TDateTime date) { return WriteD(channel, date, FDayList); }

TWriteResult TDayStore::WriteD(int channel, TDateTime date, const TDayList& list) {
  if (channel < 1 || static_cast<std::size_t>(channel) >= channels_->size()) return TWriteResult::NoSuchChannel;
  if (ChannelDataFile(channel, date).empty()) return TWriteResult::UnusableFileName;
  const std::string& fileName = (*channels_)[static_cast<std::size_t>(channel)].channel.FFileName;
  week_->BeginRead();
  const fs::path file = week_->WriteTarget(date, fileName);
  const std::string section = FormatDateKind(1, date);

  // What the list changed: new marks of entries read from this day, and programmes that
  // were not read from it, written as the INI class would write them.
  struct TMark {
    std::string key;
    std::string read;  // the entry's value as the programme was read from it, mark aside
    int level;
  };
  struct TPut {
    std::string key;
    std::string value;
  };
  std::vector<TMark> marks;
  std::vector<TPut> puts;
  const std::int64_t shift = ChannelShift(*channels_, channel);
  for (const TDayEntry& entry : list) {
    const TData& data = *entry.data;
    if (data.FChannel != channel) continue;
    const TChannelDay* source = entry.source;
    if (source && source->file == file && source->section == section) {
      const TProgrammeSource& from = source->sources[entry.item];
      if (data.FFavorite == from.level) continue;
      const std::span<const TListingFile::TEntry> entries = source->listing->Day(section);
      if (from.entry < entries.size())
        marks.push_back({std::string(entries[from.entry].key), UnmarkedValue(entries[from.entry].value), data.FFavorite});
      continue;
    }
    std::string key;
    if (shift == 0) {
      key = ReplaceChars(data.FTimeText, std::string_view(&kTimeDash, 1), '-');
    } else {
      // The file keeps the times as the listing gave them; only the display is shifted.
      key = ShownTime(AddMinutes(data.FBegin, -shift));
      if (data.FEnd != 0) key += "-" + ShownTime(AddMinutes(data.FEnd, -shift));
    }
    std::string value;
    if (data.FFavorite != -1) value = "{" + std::to_string(data.FFavorite) + "}";
    value += EscapeText(data.FTitle, "|");
    if (!data.FNotes.empty()) {
      // A "\" ending the title would escape the separator; a blank in between is trimmed
      // away by the reader.
      if (!value.empty() && value.back() == '\\') value += ' ';
      value += "|" + data.FNotes;
    }
    puts.push_back({std::move(key), std::move(value)});
  }
  if (marks.empty() && puts.empty()) return TWriteResult::Written;

  // The file as it is now: the entries are found by their keys, as the reader finds them.
  const TReadListing current = ReadListingFile(file);
  if (current.state == TListingState::Unreadable) return TWriteResult::WriteFailed;
  const auto listing = current.file ? current.file : std::make_shared<const TListingFile>(std::string_view());
  const std::string_view bytes = listing->Bytes();
  const std::span<const TListingFile::TEntry> entries = listing->Day(section);
  std::unordered_map<std::string, std::uint32_t> firstOf;
  firstOf.reserve(entries.size());
  for (std::uint32_t i = 0; i < entries.size(); ++i) firstOf.try_emplace(plat::AnsiUpperCase(entries[i].key), i);

  std::map<std::uint32_t, std::string> values;  // entry -> its new stored value
  for (const TMark& mark : marks) {
    const auto it = firstOf.find(plat::AnsiUpperCase(mark.key));
    if (it == firstOf.end()) return TWriteResult::Changed;
    if (values.count(it->second)) continue;  // the first change of an entry counts
    const TListingFile::TEntry& e = entries[it->second];
    // Another program may have rewritten the file since the day was read: a mark goes only
    // onto the programme it was set on, never onto whatever now has its time.
    TValueParts parts;
    SplitStoredValue(e.value, CurrentReadRules(), parts);
    if (UnmarkedValue(e.value, parts) != mark.read) return TWriteResult::Changed;
    values.emplace(it->second, ValueWithMark(e.raw, parts.markAt, parts.favorite != -1, mark.level));
  }
  std::vector<std::pair<std::string, std::string>> added;  // lines for the end of the section
  for (const TPut& put : puts) {
    const std::string key = plat::OneLine(plat::TrimIniBlanks(put.key));
    const std::string upper = plat::AnsiUpperCase(key);
    const auto it = firstOf.find(upper);
    if (it != firstOf.end()) {
      values[it->second] = plat::OneLine(put.value);
      continue;
    }
    const auto same = std::find_if(added.begin(), added.end(),
                                   [&](const auto& line) { return plat::AnsiUpperCase(line.first) == upper; });
    if (same != added.end())
      same->second = plat::OneLine(put.value);
    else
      added.emplace_back(key, plat::OneLine(put.value));
  }

  // The new bytes: the old ones with the changed values put in, and the added entries
  // after the section's last line (a new section at the end of the file when there is none).
  std::string out;
  out.reserve(bytes.size() + 64 + added.size() * 48);
  std::vector<std::uint32_t> changed;
  std::size_t copied = 0;
  for (const auto& [index, value] : values) {
    const TListingFile::TEntry& e = entries[index];
    if (e.raw == value) continue;
    const auto at = static_cast<std::size_t>(e.raw.data() - bytes.data());
    out.append(bytes.substr(copied, at - copied)).append(value);
    copied = at + e.raw.size();
    changed.push_back(index);
  }
  if (!added.empty()) {
    std::string lines;
    for (const auto& [key, value] : added) lines.append(key).append("=").append(value).append("\r\n");
    const std::optional<std::size_t> end = listing->DayEnd(section);
    const std::size_t at = end ? *end : bytes.size();
    out.append(bytes.substr(copied, at - copied));
    copied = at;
    const bool broken = at == 0 || bytes[at - 1] == '\n' || bytes[at - 1] == '\r';
    if (!broken) out.append("\r\n");
    if (!end) out.append("[" + plat::OneLine(plat::TrimIniBlanks(section)) + "]\r\n");
    out.append(lines);
  }
  out.append(bytes.substr(copied));
  if (out == bytes) return TWriteResult::Written;
  if (!plat::WriteFileAtomic(file, out)) return TWriteResult::WriteFailed;
  week_->FollowWrite(file, std::make_shared<const TListingFile>(out), listing, section, changed, !added.empty());
  return TWriteResult::Written;
}

TWriteResult TDayStore::WriteData(int channel, TDateTime date) {
  if (channel > 0) return WriteD(channel, date);
  if (channel < 0) return TWriteResult::Written;
  TWriteResult result = TWriteResult::Written;
  for (std::size_t c = 1; c < channels_->size(); ++c) {
    if ((*channels_)[c].channel.FIgnore) continue;
    const TWriteResult one = WriteD(static_cast<int>(c), date);
    // A channel whose file name is unusable was read as empty: there is nothing to write.
    if (one != TWriteResult::Written && one != TWriteResult::UnusableFileName && result == TWriteResult::Written)
      result = one;
  }
  return result;
}

// ---- Finding channels ---------------------------------------------------------------

int IndexOfChannel(const TChannelList& channels, std::string_view name) {
  for (std::size_t i = 0; i < channels.size(); ++i) {
    if (plat::AnsiSameText(channels[i].name, name)) return static_cast<int>(i);
  }
  return -1;
}

bool IsChannel(const TChannelList& channels, int mode, int channel, const std::vector<std::string>& lines, int line) {
  if (channel < 0 || static_cast<std::size_t>(channel) >= channels.size()) return false;
  if (line < 0 || static_cast<std::size_t>(line) >= lines.size()) return false;
  const TChannelEntry& entry = channels[static_cast<std::size_t>(channel)];
  std::vector<std::string> names{entry.name};
  SplitToList(entry.channel.FSynonyms, ';', names);
  const std::string text = plat::AnsiUpperCase(CleanTitle(lines[static_cast<std::size_t>(line)]));
  for (const std::string& name : names) {
    if (mode == 1) {
      const std::string wanted = plat::AnsiUpperCase(name);
      if (!wanted.empty() && text.find(wanted) != std::string::npos) return true;
    } else if (mode == 2) {
      if (text.substr(0, name.size()) == plat::AnsiUpperCase(CleanTitle(name))) return true;
    }
  }
  return false;
}
