#include "DayList.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>
#include <utility>

#include "Dates.h"
#include "Encoding.h"
#include "IniFile.h"
#include "Paths.h"
#include "Settings.h"
#include "Strs.h"
#include "TextRoutines.h"

namespace {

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

// "{0}", "{1}" or "{2}" at the front of a stored value: the explicit favourite level.
bool HasFavoriteMark(std::string_view text) {
  return text.size() >= 3 && text[0] == '{' && text[2] == '}' && text[1] >= '0' && text[1] <= '2';
}

// Minutes plus a time shift; a shift read from a channel line may be any 32-bit number,
// so the sum is kept inside the range instead of overflowing.
std::int32_t AddMinutes(std::int32_t minute, std::int64_t shift) {
  const std::int64_t sum = static_cast<std::int64_t>(minute) + shift;
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(sum, std::numeric_limits<std::int32_t>::min(),
                                                             std::numeric_limits<std::int32_t>::max()));
}

int DayMinute(int minutes) { return minutes < Ini.NewDay ? minutes + 1440 : minutes; }

std::string ShownTime(int minute) { return TimeToStrPad(2, MinutesToTime(WrapMinute(minute))); }

// The part of a stored key that AddData cannot read, from the first item whose start or
// end is no time to the end of the key (an empty key is unread as a whole); nothing when
// every item reads.
std::optional<std::string> UnreadPart(std::string_view key) {
  std::string rest = Trim(key);
  do {
    std::string before = rest;
    std::string item, begin, end;
    SplitAt(rest, ',', item, rest);
    SplitAt(item, '-', begin, end);
    int minutes = 0;
    if (!ReadListingTime(begin, minutes) || (!end.empty() && !ReadListingTime(end, minutes))) return before;
  } while (!rest.empty());
  return std::nullopt;
}

}  // namespace

bool ReadListingTime(std::string_view text, int& minutes) {
  std::string s = Trim(text);
  if (s.empty()) return false;
  if (s.back() == ':') s += "00";
  std::vector<std::string_view> parts;
  std::string_view rest = s;
  for (;;) {
    const std::size_t colon = rest.find(':');
    parts.push_back(rest.substr(0, colon));
    if (colon == std::string_view::npos) break;
    rest.remove_prefix(colon + 1);
  }
  if (parts.size() > 3) return false;
  int hour = 0, minute = 0, second = 0;
  if (!ReadTimeNumber(parts[0], hour)) return false;
  if (parts.size() > 1 && !ReadTimeNumber(parts[1], minute)) return false;
  if (parts.size() > 2 && !ReadTimeNumber(parts[2], second)) return false;
  if (minute > 59 || second > 59) return false;
  if (hour == 24 && minute == 0 && second == 0) hour = 0;
  if (hour > 23) return false;
  minutes = hour * 60 + minute;
  return true;
}

int WrapMinute(int minute) { return ((minute % 1440) + 1440) % 1440; }

// ---- TDayList -----------------------------------------------------------------------

void TDayList::Add(std::unique_ptr<TData> data, TStoredForm stored) {
  TDayEntry entry;
  entry.minute = data->FBegin;
  entry.key = ZeroPad(data->FBegin, 5);
  entry.data = std::move(data);
  entry.stored = std::move(stored);
  entries_.push_back(std::move(entry));
}

void TDayList::Sort() {
  std::stable_sort(entries_.begin(), entries_.end(),
                   [](const TDayEntry& a, const TDayEntry& b) { return a.minute < b.minute; });
}

void TDayList::Clear() { entries_.clear(); }

// ---- TDayStore ----------------------------------------------------------------------

int TDayStore::TimeShiftOf(int channel) const {
  if (channel < 0 || static_cast<std::size_t>(channel) >= channels_->size()) return 0;
  return (*channels_)[static_cast<std::size_t>(channel)].channel.FTimeShift;
}

std::string TDayStore::ChannelDataFile(int channel, TDateTime date) const {
  if (channel < 1 || static_cast<std::size_t>(channel) >= channels_->size()) return {};
  const std::string& fileName = (*channels_)[static_cast<std::size_t>(channel)].channel.FFileName;
  if (!IsSafeListingFileName(fileName)) return {};
  return Ini.DirOfData + FormatDateKind(1, WeekBegin(date)) + "\\" + fileName;
}

void TDayStore::ReadD(int channel, TDayList& list, TDateTime date) const {
  const std::string path = ChannelDataFile(channel, date);
  if (path.empty() || !plat::FileExists(path)) return;
  const plat::TIniFile ini(path);
  const std::string section = FormatDateKind(1, date);
  for (const std::string& key : ini.ReadSection(section)) {
    const std::string value = ini.ReadString(section, key, "");
    if (value.empty()) continue;
    AddData(key, value, channel, list, -1);
  }
}

void TDayStore::ReadDAllChannel(TDayList& list, TDateTime date) const {
  for (std::size_t c = 1; c < channels_->size(); ++c) {
    if (!(*channels_)[c].channel.FIgnore) ReadD(static_cast<int>(c), list, date);
  }
}

void TDayStore::ReadData(int channel, TDateTime date) {
  DisposeData(FDayList);
  if (channel == 0)
    ReadDAllChannel(FDayList, date);
  else if (channel > 0)
    ReadD(channel, FDayList, date);
  FDayList.Sort();
}

void TDayStore::AddData(std::string_view key, std::string_view value, int channel, TDayList& list, int day) const {
  // The notes panel breaks long titles: the break goes at the first blank from LengthTitle
  // on, and what follows it starts the notes.
  std::string shown(value);
  const TNoteInfo& note = Ini.NoteInfo;
  if (note.BreakTitle && note.LengthTitle >= 0 && shown.size() > static_cast<std::size_t>(note.LengthTitle)) {
    const int position = NextSpacePos(note.LengthTitle, shown);
    const std::size_t at = std::min(static_cast<std::size_t>(std::max(position - 1, 0)), shown.size());
    shown.insert(at, 1, '|');
  }
  std::string title, notes;
  SplitAt(shown, '|', title, notes);
  int favorite = -1;
  if (HasFavoriteMark(title)) {
    favorite = title[1] - '0';
    title.erase(0, 3);
  }

  // The stored text without the mark the programme was read with; a mark that the title
  // break cut through was not read as one, so it stays part of the text.
  TStoredForm stored;
  stored.known = true;
  std::string_view body = TrimView(value);
  if (favorite != -1 && HasFavoriteMark(body)) body.remove_prefix(3);
  stored.body = std::string(body);

  std::string rest = Trim(key);
  do {
    std::string item, beginText, endText;
    SplitAt(rest, ',', item, rest);
    SplitAt(item, '-', beginText, endText);
    int begin = 0, end = 0;
    if (!ReadListingTime(beginText, begin)) return;
    if (!endText.empty() && !ReadListingTime(endText, end)) return;

    auto data = std::make_unique<TData>();
    data->FTime = MinutesToTime(begin);
    data->FBegin = DayMinute(begin);
    data->FEnd = endText.empty() ? 0 : DayMinute(end);
    data->FChannel = channel;
    data->FTimeText = endText.empty() ? beginText : beginText + kTimeDash + endText;
    data->FTitle = title;
    data->FNotes = notes;
    data->FFavorite = favorite;
    data->FFavorLevel = favorite;
    data->FDay = day;
    ShiftTime(*data, false);
    TStoredForm itemForm = stored;
    itemForm.hasEnd = !endText.empty();
    list.Add(std::move(data), std::move(itemForm));
  } while (!rest.empty());
}

void TDayStore::ShiftTime(TData& data, bool remove) const {
  std::int64_t shift = TimeShiftOf(data.FChannel);
  if (shift == 0) return;
  if (remove) shift = -shift;
  data.FBegin = AddMinutes(data.FBegin, shift);
  if (data.FEnd != 0) data.FEnd = AddMinutes(data.FEnd, shift);
  // A shift may carry a programme below minute 0; it keeps that minute for sorting and
  // shows the time of day it falls on.
  data.FTime = MinutesToTime(WrapMinute(data.FBegin));
  data.FTimeText = TimeToStrPad(2, data.FTime);
  if (data.FEnd != 0) data.FTimeText += kTimeDash + ShownTime(data.FEnd);
}

TWriteResult TDayStore::WriteD(int channel, TDateTime date) const { return WriteD(channel, date, FDayList); }

TWriteResult TDayStore::WriteD(int channel, TDateTime date, const TDayList& list) const {
  if (channel < 1 || static_cast<std::size_t>(channel) >= channels_->size()) return TWriteResult::NoSuchChannel;
  const std::string path = ChannelDataFile(channel, date);
  if (path.empty()) return TWriteResult::UnusableFileName;

  plat::TIniFile ini(path);
  const std::string section = FormatDateKind(1, date);

  // What the reader skipped - keys it could not read as times, empty values - is not in
  // the day list; it goes back into the section as it was, so a write never loses it.
  std::vector<std::pair<std::string, std::string>> kept;
  const std::vector<std::string> keys = ini.ReadSection(section);
  const std::vector<std::string> lines = ini.ReadSectionValues(section);
  for (std::size_t i = 0; i < keys.size() && i < lines.size(); ++i) {
    const std::string storedValue = lines[i].substr(lines[i].find('=') + 1);
    const std::string readValue = ini.ReadString(section, keys[i], "");
    std::optional<std::string> unread = readValue.empty() ? keys[i] : UnreadPart(keys[i]);
    if (unread) kept.emplace_back(std::move(*unread), storedValue);
  }

  // The section is emptied where it stands, so the file keeps its order of days.
  for (const std::string& key : keys) ini.DeleteKey(section, key);
  for (const auto& [key, value] : kept) ini.WriteString(section, key, value);

  const std::int64_t shift = TimeShiftOf(channel);
  for (const TDayEntry& entry : list) {
    const TData& data = *entry.data;
    if (data.FChannel != channel) continue;

    std::string key;
    if (shift == 0) {
      key = ReplaceChars(data.FTimeText, std::string_view(&kTimeDash, 1), '-');
    } else {
      // The file keeps the times as the listing gave them; only the display is shifted.
      key = ShownTime(AddMinutes(data.FBegin, -shift));
      // A shift can bring an end to minute 0, which reads as "no end"; the stored form knows.
      if (data.FEnd != 0 || (entry.stored.known && entry.stored.hasEnd))
        key += "-" + ShownTime(AddMinutes(data.FEnd, -shift));
    }

    std::string value;
    if (data.FFavorite != -1) value = "{" + std::to_string(data.FFavorite) + "}";
    if (entry.stored.known) {
      value += entry.stored.body;
    } else {
      value += EscapeText(data.FTitle, "|");
      if (!data.FNotes.empty()) {
        // A "\" ending the title would escape the separator; a blank in between is trimmed
        // away by the reader.
        if (!value.empty() && value.back() == '\\') value += ' ';
        value += "|" + data.FNotes;
      }
    }
    ini.WriteString(section, key, value);
  }
  return ini.UpdateFile() ? TWriteResult::Written : TWriteResult::WriteFailed;
}

TWriteResult TDayStore::WriteData(int channel, TDateTime date) const {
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
