/*
 * Turns one section of a listing into programmes with start and end minutes, shown times, titles,
 * notes and favourite levels. MakeChannelDay hands the entries to ParseEntry, which splits the
 * stored value once and makes one programme per readable time item of the key, so those programmes
 * share title, notes and level. Later starts and, when a book is given, title numbers follow after
 * the last entry, since they need the finished list.
 */
#include "ChannelDay.h"

#include <algorithm>
#include <span>
#include <utility>

#include "Dates.h"
#include "DayList.h"
#include "Settings.h"
#include "Strs.h"
#include "TextRoutines.h"
#include "Trim.h"

namespace {

// "{0}", "{1}" or "{2}" at the front of a stored value: the explicit favourite level.
bool HasFavoriteMark(std::string_view text) {
  return text.size() >= 3 && text[0] == '{' && text[2] == '}' && text[1] >= '0' && text[1] <= '2';
}

// Minutes before newDay belong to the night that ends the listing day: with newDay 300, minute 90
// becomes 1530 and 300 stays 300.
int DayMinute(int minutes, int newDay) { return minutes < newDay ? minutes + 1440 : minutes; }

// An unescaped separator in text ("\|" is none).
bool HasCut(std::string_view text, char separator) {
  for (std::size_t i = text.find(separator); i != std::string_view::npos; i = text.find(separator, i + 1))
    if (i == 0 || text[i - 1] != '\\') return true;
  return false;
}

// Hands each time item of a stored key to emit(beginText, endText, begin, end) until one
// does not read as a time; the key is cut as SplitAt cuts it ("\," and "\-" escaped).
template <class Emit>
void ForEachTimeItem(std::string_view key, Emit&& emit) {
  // A key without "\" is cut in views, without copies; both branches must give the same items.
  // "A-B, C" yields A with end B, then C with an empty end text and end 0.
  if (key.find('\\') == std::string_view::npos) {
    std::string_view rest = TrimView(key);
    do {
      std::string_view item;
      const std::size_t comma = rest.find(',');
      if (comma == std::string_view::npos) {
        item = rest;
        rest = {};
      } else {
        item = TrimView(rest.substr(0, comma));
        rest = TrimView(rest.substr(comma + 1));
      }
      std::string_view beginText = item, endText;
      const std::size_t dash = item.find('-');
      if (dash != std::string_view::npos) {
        beginText = TrimView(item.substr(0, dash));
        endText = TrimView(item.substr(dash + 1));
      }
      int begin = 0, end = 0;
      if (!ReadListingTime(beginText, begin)) return;
      if (!endText.empty() && !ReadListingTime(endText, end)) return;
      emit(beginText, endText, begin, end);
    } while (!rest.empty());
    return;
  }
  std::string rest = Trim(key);
  do {
    std::string item, beginText, endText;
    SplitAt(rest, ',', item, rest);
    SplitAt(item, '-', beginText, endText);
    int begin = 0, end = 0;
    if (!ReadListingTime(beginText, begin)) return;
    if (!endText.empty() && !ReadListingTime(endText, end)) return;
    emit(std::string_view(beginText), std::string_view(endText), begin, end);
  } while (!rest.empty());
}

// Gives each programme the nearest start strictly after its own: starts 600, 630, 630, 700 get
// 630, 700, 700 and kNoLaterStart. Sorting indices leaves the programmes in place, because sources
// are matched to them by position.
void FindLaterStarts(TChannelDay& day) {
  const std::size_t n = day.programmes.size();
  std::vector<std::uint32_t> order(n);
  for (std::size_t i = 0; i < n; ++i) order[i] = static_cast<std::uint32_t>(i);
  std::stable_sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
    return day.programmes[a].FBegin < day.programmes[b].FBegin;
  });
  day.later.assign(n, kNoLaterStart);
  int end = kNoLaterStart;
  for (std::size_t k = n; k-- > 0;) {
    const int begin = day.programmes[order[k]].FBegin;
    // Going backwards, end changes only where two neighbouring starts differ, so programmes that
    // begin together share one value.
    if (k + 1 < n && day.programmes[order[k + 1]].FBegin != begin) end = day.programmes[order[k + 1]].FBegin;
    day.later[order[k]] = end;
  }
}

}  // namespace

TReadRules CurrentReadRules() { return {Ini.NewDay, Ini.NoteInfo.BreakTitle, Ini.NoteInfo.LengthTitle}; }

std::int64_t ChannelShift(const TChannelList& channels, int channel) {
  if (channel < 0 || static_cast<std::size_t>(channel) >= channels.size()) return 0;
  return channels[static_cast<std::size_t>(channel)].channel.FTimeShift;
}

// Summing in 64 bits and clamping keeps a large shift from overflowing.
std::int32_t AddMinutes(std::int32_t minute, std::int64_t shift) {
  const std::int64_t sum = static_cast<std::int64_t>(minute) + shift;
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(sum, std::numeric_limits<std::int32_t>::min(),
                                                             std::numeric_limits<std::int32_t>::max()));
}

std::string ShownTime(int minute) { return TimeToStrPad(2, MinutesToTime(WrapMinute(minute))); }

// An FEnd of 0 means no end and is not moved. Shift 0 leaves the time text as the key spells it;
// any other shift rebuilds it.
void ApplyShift(TData& data, std::int64_t shift) {
  if (shift == 0) return;
  data.FBegin = AddMinutes(data.FBegin, shift);
  if (data.FEnd != 0) data.FEnd = AddMinutes(data.FEnd, shift);
  // A shift may carry a programme below minute 0; it keeps that minute for sorting and
  // shows the time of day it falls on.
  data.FTime = MinutesToTime(WrapMinute(data.FBegin));
  data.FTimeText = TimeToStrPad(2, data.FTime);
  if (data.FEnd != 0) data.FTimeText += kTimeDash + ShownTime(data.FEnd);
}

// The title and notes may be views into value, so value must stay alive and unchanged while parts
// is in use.
void SplitStoredValue(std::string_view value, const TReadRules& rules, TValueParts& parts) {
  // The notes panel breaks long titles: the break goes at the first blank from LengthTitle
  // on, and what follows it starts the notes.
  std::string_view shown = value;
  std::string broken;
  if (rules.breakTitle && rules.lengthTitle >= 0 && value.size() > static_cast<std::size_t>(rules.lengthTitle)) {
    broken.assign(value);
    const int position = NextSpacePos(rules.lengthTitle, broken);
    // The position less one serves as the index, held between 0 and the end of the text: position
    // 11 puts the bar at index 10.
    const std::size_t at = std::min(static_cast<std::size_t>(std::max(position - 1, 0)), broken.size());
    broken.insert(at, 1, '|');
    shown = broken;
  }
  bool cut;
  if (shown.find('\\') == std::string_view::npos) {
    const std::size_t bar = shown.find('|');
    cut = bar != std::string_view::npos;
    if (cut) {
      parts.title = TrimView(shown.substr(0, bar));
      parts.notes = TrimView(shown.substr(bar + 1));
    } else {
      parts.title = shown;
      parts.notes = {};
    }
    if (!broken.empty()) {
      // The views must outlive the local text.
      parts.titleBuffer.assign(parts.title);
      parts.notesBuffer.assign(parts.notes);
      parts.title = parts.titleBuffer;
      parts.notes = parts.notesBuffer;
    }
  } else {
    // Empty notes do not tell whether there was a separator, and markAt below depends on it.
    cut = HasCut(shown, '|');
    SplitAt(shown, '|', parts.titleBuffer, parts.notesBuffer);
    parts.title = parts.titleBuffer;
    parts.notes = parts.notesBuffer;
  }
  parts.favorite = -1;
  if (HasFavoriteMark(parts.title)) {
    parts.favorite = parts.title[1] - '0';
    parts.title.remove_prefix(3);
  }
  // The index of the mark in value itself, not in the broken text. A cut trims the title, so
  // leading blanks are skipped here: "  {1}News|x" gives markAt 2.
  parts.markAt = 0;
  if (cut) {
    while (parts.markAt < value.size() && static_cast<unsigned char>(value[parts.markAt]) <= 32) ++parts.markAt;
  }
}

std::string UnmarkedValue(std::string_view value) {
  TValueParts parts;
  SplitStoredValue(value, CurrentReadRules(), parts);
  return UnmarkedValue(value, parts);
}

// Parts must come from this same value, or the wrong three characters go. With level -1 the value
// comes back unchanged.
std::string UnmarkedValue(std::string_view value, const TValueParts& parts) {
  std::string out(value);
  if (parts.favorite != -1 && parts.markAt + 3 <= out.size()) out.erase(parts.markAt, 3);
  return out;
}

// Appends to out. Items before the first unreadable time stay, and the level is returned even when
// nothing was added.
int ParseEntry(std::string_view key, std::string_view value, int channel, int day, std::int64_t shift,
               const TReadRules& rules, std::vector<TData>& out) {
  TValueParts parts;
  SplitStoredValue(value, rules, parts);
  ForEachTimeItem(key, [&](std::string_view beginText, std::string_view endText, int begin, int end) {
    TData& data = out.emplace_back();
    data.FTime = MinutesToTime(begin);
    data.FBegin = DayMinute(begin, rules.newDay);
    data.FEnd = endText.empty() ? 0 : DayMinute(end, rules.newDay);
    data.FChannel = channel;
    data.FTimeText.reserve(beginText.size() + 1 + endText.size());
    data.FTimeText.assign(beginText);
    if (!endText.empty()) data.FTimeText.append(1, kTimeDash).append(endText);
    data.FTitle.assign(parts.title);
    data.FNotes.assign(parts.notes);
    data.FFavorite = parts.favorite;
    data.FFavorLevel = parts.favorite;
    data.FDay = day;
    // The shift comes after DayMinute so a programme moved across newDay keeps its place: with
    // newDay 300, start 310 and shift -30 give 280, not 1720.
    ApplyShift(data, shift);
  });
  return parts.favorite;
}

std::shared_ptr<TChannelDay> MakeChannelDay(const std::string& path, const std::shared_ptr<const TListingFile>& listing,
                                            int channel, const std::string& section, std::int64_t shift,
                                            const TReadRules& rules, TTitleBook* book) {
  auto day = std::make_shared<TChannelDay>();
  day->file = path;
  day->section = section;
  day->listing = listing;
  const std::span<const TListingFile::TEntry> entries = day->listing->Day(day->section);
  day->programmes.reserve(entries.size());
  day->sources.reserve(entries.size());
  for (std::uint32_t i = 0; i < entries.size(); ++i) {
    // The key comes from entry i, the value from the entry its read index names.
    const TListingFile::TEntry& read = entries[entries[i].read];
    if (read.value.empty()) continue;
    const int level = ParseEntry(entries[i].key, read.value, channel, -1, shift, rules, day->programmes);
    // An entry may add no programme or several; growing sources to the same size keeps both lists
    // parallel.
    day->sources.resize(day->programmes.size(), TProgrammeSource{entries[i].read, level});
  }
  day->channel = channel;
  FindLaterStarts(*day);
  if (book) {
    // Numbers follow first appearance in the book: with an empty book, titles A, B, A get 0, 1, 0.
    // Days sharing a book share its numbers.
    day->titles.resize(day->programmes.size());
    for (std::size_t i = 0; i < day->programmes.size(); ++i)
      day->titles[i] = book->numbers.try_emplace(day->programmes[i].FTitle, static_cast<std::uint32_t>(book->numbers.size()))
                           .first->second;
    day->book = book;
  }
  return day;
}
