/*
 * Turns a channel's stored listing for a date into programme records, and finds the category or
 * favourite level of a title. ReadData gathers channels through ReadD, which passes the day's INI
 * entries to AddData; that splits the value into mark, title and notes, makes one record per time
 * in the key, shifts it and appends it to the caller's list. Sorting comes last, on the shifted
 * minutes. TypeIndex and FavoriteLevel are separate from this path and share Entries and Matches.
 * Reading depends on the global Ini settings as they stand at the call.
 */
#include "ReferenceReader.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "Dates.h"
#include "Encoding.h"
#include "IniFile.h"
#include "Paths.h"
#include "Settings.h"
#include "Strs.h"
#include "TextRoutines.h"

namespace reference {
namespace {

// Takes one or two digits and nothing else, so "7" gives 7 while "", "013" and "-1" are refused.
bool ReadTimeNumber(std::string_view text, int& value) {
  if (text.empty() || text.size() > 2) return false;
  value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  return true;
}

// Accepts hour, hour:minute or hour:minute:second; seconds are checked but dropped. minutes is
// written only on success.
bool ReadListingTime(std::string_view text, int& minutes) {
  std::string s = Trim(text);
  if (s.empty()) return false;
  // "19:" becomes "19:00", which gives minute 1140. This has to come before the split, because the
  // parts are views into s.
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
  // 24:00 is midnight, minute 0; 24:01 keeps hour 24 and fails the next check.
  if (hour == 24 && minute == 0 && second == 0) hour = 0;
  if (hour > 23) return false;
  minutes = hour * 60 + minute;
  return true;
}

bool HasFavoriteMark(std::string_view text) {
  return text.size() >= 3 && text[0] == '{' && text[2] == '}' && text[1] >= '0' && text[1] <= '2';
}

// Adds in 64 bits and clamps, since an extreme shift could overflow a 32-bit sum.
std::int32_t AddMinutes(std::int32_t minute, std::int64_t shift) {
  const std::int64_t sum = static_cast<std::int64_t>(minute) + shift;
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(sum, std::numeric_limits<std::int32_t>::min(),
                                                             std::numeric_limits<std::int32_t>::max()));
}

// The second step is for negative minutes, whose remainder is negative in C++: -30 gives 1410,
// shown as 23:30.
int WrapMinute(int minute) { return ((minute % 1440) + 1440) % 1440; }
// Times before the day's start belong to the night after it. With NewDay 360, 01:00 becomes 1500
// and sorts after 23:00 (1380), while 06:00 stays 360.
int DayMinute(int minutes) { return minutes < Ini.NewDay ? minutes + 1440 : minutes; }
std::string ShownTime(int minute) { return TimeToStrPad(2, MinutesToTime(WrapMinute(minute))); }

// begin and end may leave the 0 to 1439 range here; only the displayed time is wrapped. Without a
// shift the time text stays as it was written in the key.
void ShiftTime(const TChannelList& channels, TProgramme& data) {
  std::int64_t shift = 0;
  if (data.channel >= 0 && static_cast<std::size_t>(data.channel) < channels.size())
    shift = channels[static_cast<std::size_t>(data.channel)].channel.FTimeShift;
  if (shift == 0) return;
  data.begin = AddMinutes(data.begin, shift);
  // An end of 0 means that no end was given, so it must not be shifted into a real one.
  if (data.end != 0) data.end = AddMinutes(data.end, shift);
  data.time = MinutesToTime(WrapMinute(data.begin));
  data.timeText = TimeToStrPad(2, data.time);
  if (data.end != 0) data.timeText += '\x96' + ShownTime(data.end);
}

bool SafeName(std::string_view fileName) {
  if (fileName.empty() || fileName == "." || fileName == "..") return false;
  if (fileName.find_first_of("/\\:") != std::string_view::npos) return false;
  for (const char c : fileName)
    if (static_cast<unsigned char>(c) < 32 || c == '\x7f') return false;
  return !plat::AnsiSameText(fileName, "dir.crc");
}

}  // namespace

void AddData(const TChannelList& channels, std::string_view key, std::string_view value, int channel,
             std::vector<TProgramme>& list, int day) {
  std::string shown(value);
  const TNoteInfo& note = Ini.NoteInfo;
  if (note.BreakTitle && note.LengthTitle >= 0 && shown.size() > static_cast<std::size_t>(note.LengthTitle)) {
    const int position = NextSpacePos(note.LengthTitle, shown);
    // Clamped to the string's bounds, so a position of 0 or one past the end still gives insert a
    // valid index.
    const std::size_t at = std::min(static_cast<std::size_t>(std::max(position - 1, 0)), shown.size());
    shown.insert(at, 1, '|');
  }
  std::string title, notes;
  // The bar inserted above acts as the notes separator here, so the tail of a long title moves
  // into the notes.
  SplitAt(shown, '|', title, notes);
  int favorite = -1;
  // "{1}Фильм" gives level 1 and the title "Фильм"; "{3}Фильм" is no mark and keeps its braces.
  if (HasFavoriteMark(title)) {
    favorite = title[1] - '0';
    title.erase(0, 3);
  }
  std::string rest = Trim(key);
  do {
    std::string item, beginText, endText;
    SplitAt(rest, ',', item, rest);
    SplitAt(item, '-', beginText, endText);
    int begin = 0, end = 0;
    // An unreadable time ends the whole key but keeps the items already added: "10:00,xx,12:00"
    // yields just the 10:00 programme. An empty key fails here on its first pass.
    if (!ReadListingTime(beginText, begin)) return;
    if (!endText.empty() && !ReadListingTime(endText, end)) return;
    TProgramme data;
    data.time = MinutesToTime(begin);
    data.begin = DayMinute(begin);
    data.end = endText.empty() ? 0 : DayMinute(end);
    data.channel = channel;
    data.timeText = endText.empty() ? beginText : beginText + '\x96' + endText;
    data.title = title;
    data.notes = notes;
    data.favorite = favorite;
    data.day = day;
    ShiftTime(channels, data);
    // Built after the shift, so that the key agrees with the final start minute: 600 gives
    // "00600".
    data.key = ZeroPad(data.begin, 5);
    list.push_back(std::move(data));
  } while (!rest.empty());
}

std::vector<TProgramme> ReadD(const TChannelList& channels, int channel, TDateTime date) {
  std::vector<TProgramme> list;
  // Index 0 stands for the all-channels view and has no listing of its own.
  if (channel < 1 || static_cast<std::size_t>(channel) >= channels.size()) return list;
  const std::string& fileName = channels[static_cast<std::size_t>(channel)].channel.FFileName;
  if (!SafeName(fileName)) return list;
  // The folder is named after the week's first day and the section after the date itself:
  // 09.01.2001 is read from folder 08.01.2001, section [09.01.2001].
  const std::string path = Ini.DirOfData + FormatDateKind(1, WeekBegin(date)) + "\\" + fileName;
  if (!plat::FileExists(path)) return list;
  const plat::TIniFile ini(path);
  const std::string section = FormatDateKind(1, date);
  for (const std::string& key : ini.ReadSection(section)) {
    const std::string value = ini.ReadString(section, key, "");
    if (value.empty()) continue;
    AddData(channels, key, value, channel, list, -1);
  }
  return list;
}

std::vector<TProgramme> ReadData(const TChannelList& channels, int channel, TDateTime date) {
  std::vector<TProgramme> list;
  if (channel == 0) {
    for (std::size_t c = 1; c < channels.size(); ++c) {
      // FIgnore counts only in the combined view; an ignored channel asked for by its own index is
      // still read.
      if (channels[c].channel.FIgnore) continue;
      std::vector<TProgramme> one = ReadD(channels, static_cast<int>(c), date);
      list.insert(list.end(), one.begin(), one.end());
    }
  } else if (channel > 0) {
    list = ReadD(channels, channel, date);
  }
  // Stability matters: programmes starting at the same minute keep channel order, then file order.
  std::stable_sort(list.begin(), list.end(),
                   [](const TProgramme& a, const TProgramme& b) { return a.begin < b.begin; });
  return list;
}

// ---- Matching ---------------------------------------------------------------------------

namespace {

struct TEntry {
  std::string contains;
  std::string notContains;
};

// Splits a rule list at ';' into entries of the form wanted|unwanted, upper-cased to compare with
// an upper-cased title.
std::vector<TEntry> Entries(std::string_view list) {
  std::vector<TEntry> entries;
  const std::string upper = plat::AnsiUpperCase(list);
  std::string_view rest = upper;
  while (!rest.empty()) {
    const std::size_t semi = rest.find(';');
    const std::string_view entry = semi == std::string_view::npos ? rest : rest.substr(0, semi);
    rest = semi == std::string_view::npos ? std::string_view{} : rest.substr(semi + 1);
    TEntry e;
    SplitAt(TrimView(entry), '|', e.contains, e.notContains);
    e.contains = Trim(e.contains);
    // An entry with just an exclusion, such as "|повтор", is kept; one with both halves empty is
    // dropped.
    if (e.contains.empty() && e.notContains.empty()) continue;
    entries.push_back(std::move(e));
  }
  return entries;
}

bool Matches(const TEntry& e, std::string_view title) {
  return WordsInText(e.contains, title, true) && WordsInText(e.notContains, title, false);
}

}  // namespace

// The first matching category wins, so list order is priority. Skipped categories still count in
// the returned index, which therefore fits types directly.
int TypeIndex(const std::vector<TType>& types, std::string_view upperTitle) {
  for (std::size_t i = 0; i < types.size(); ++i) {
    const TType& type = types[i];
    if (!type.FEnabled || type.FTitle == "-") continue;
    for (const TEntry& e : Entries(type.FWords))
      if (Matches(e, upperTitle)) return static_cast<int>(i);
  }
  return -1;
}

// Levels are tried from 0 upwards, so a title that matches several gets the lowest.
int FavoriteLevel(const TFavorWords& words, std::string_view upperTitle) {
  for (int level = 0; level < 3; ++level)
    for (const TEntry& e : Entries(words[static_cast<std::size_t>(level)]))
      if (Matches(e, upperTitle)) return level;
  return -1;
}

}  // namespace reference
