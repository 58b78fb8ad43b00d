/*
 * Turns a day's programmes into the filtered and sorted rows of the list, and holds the rules
 * behind its filter buttons, status texts and favourite marks. BuildRows works out the ends,
 * matches titles and applies the filters; its rows hold an index into the day list, and the Row
 * functions make the texts from a row and the shared context when asked. SortRows reorders rows
 * without touching the day list. Since rows refer to programmes by index, the day list must
 * outlive them and keep its order.
 */
#include "ListBuilder.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <numeric>
#include <string_view>
#include <unordered_map>

#include "Dates.h"
#include "Encoding.h"
#include "Settings.h"
#include "TextRoutines.h"

namespace {

const std::string kStars = "***";

// Gives -1, 0 or 1 without subtracting the values, which could overflow.
int Compare(int a, int b) { return (a > b) - (a < b); }

bool ValidIndex(int index, const TDayList& list) {
  return index >= 0 && static_cast<std::size_t>(index) < list.Count();
}

}  // namespace

TViewOptions TViewOptions::FromIni(const TFavorFilter& favorFilter, int channel) {
  TViewOptions o;
  o.InThisTime = Ini.InThisTime;
  o.FromThisTime = Ini.FromThisTime;
  o.Types = Ini.Types;
  o.Favorites = Ini.Favorites;
  o.FavorFilter = favorFilter;
  o.Channel = channel;
  o.TimeFormat1 = Ini.TimeFormat[1];
  o.TimeFormat2 = Ini.TimeFormat[2];
  o.NewDay = Ini.NewDay;
  return o;
}

// Puts the clock on the programme day's scale, where the hours after midnight run on past 1440.
// With newDay 300, a clock at 150 (02:30) gives 1590, while 360 (06:00) stays 360.
int ProgrammeNow(int newDay) {
  int now = TimeToMinutes(plat::Time());
  if (now < newDay) now += 1440;
  return now;
}

// ---- End, length and remaining time ---------------------------------------------------

namespace {

// The ends of a list sorted by start whose channels and days are small numbers (as a day
// list's are): walked from the end, each group's (channel and day) next later start is at
// hand, in one pass. False, with next left unfinished, for any other list.
bool OneRunPerGroup(const TDayList& list, int newDay, std::vector<int>& next) {
  constexpr int kDays = 8;  // days -1..6
  struct TGroup {
    bool met = false;
    int begin = 0;  // the earliest start met so far (walking back) in the group
    int end = 0;    // the end of the programmes that start at it
  };
  std::vector<TGroup> groups;
  int later = std::numeric_limits<int>::max();
  for (std::size_t i = list.Count(); i-- > 0;) {
    const TData& d = list.Data(i);
    // The limits on channel and day keep the slot below in range and the table of groups from
    // growing without bound. An item that starts later than the one after it means the list is not
    // sorted, and the caller falls back to sorting.
    if (d.FBegin > later || d.FChannel < 0 || d.FChannel > 1 << 20 || d.FDay < -1 || d.FDay > 6) return false;
    later = d.FBegin;
    // Eight slots for each channel, with day -1 in the first: channel 3, day 2 lands in slot 3 * 8
    // + 3 = 27.
    const std::size_t slot = static_cast<std::size_t>(d.FChannel) * kDays + static_cast<std::size_t>(d.FDay + 1);
    if (slot >= groups.size()) groups.resize(std::max(slot + 1, groups.size() * 2));
    TGroup& g = groups[slot];
    if (!g.met) {
      // The first item met in a group is its last in the list, so nothing of the group starts
      // later and newDay is its end.
      g = {true, d.FBegin, newDay};
    } else if (d.FBegin != g.begin) {
      // An earlier start has been reached, so the start held until now becomes the end. Starts
      // 600, 600, 630 walked backwards give newDay for 630, then 630 for both items at 600; the
      // second of these changes nothing in the group.
      g.end = g.begin;
      g.begin = d.FBegin;
    }
    next[i] = g.end;
  }
  return true;
}

}  // namespace

// Works out the ends once for the whole list, so that EndOf is a plain lookup. In the grouped mode
// the cheaper ways are tried first: the list's own answer, then the single backward pass, and the
// sort below if both decline.
TNextBegins::TNextBegins(const TDayList& list, TNextMode mode, int newDay)
    : next_(list.Count(), newDay), newDay_(newDay) {
  const std::size_t n = list.Count();
  if (n == 0) return;
  if (mode == TNextMode::NextInList) {
    for (std::size_t i = 0; i + 1 < n; ++i) next_[i] = list.Data(i + 1).FBegin;
  } else if (!list.LaterStartsOfDays(next_, newDay) && !OneRunPerGroup(list, newDay, next_)) {
    // Group the programmes by channel (and by day, for lists that hold several days) with
    // their starts in order. The starts form a set: a programme's end is the first start
    // of its group later than its own, so programmes starting together share that end.
    std::vector<std::size_t> order(n);
    // Each index occurs once in order, so the loops below write an end for every item and whatever
    // an unfinished pass left in next_ is replaced.
    std::iota(order.begin(), order.end(), std::size_t{0});
    auto groupKey = [&](std::size_t i) {
      const TData& d = list.Data(i);
      return std::make_pair(d.FChannel, d.FDay);
    };
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
      const auto ga = groupKey(a), gb = groupKey(b);
      if (ga != gb) return ga < gb;
      return list.Data(a).FBegin < list.Data(b).FBegin;
    });
    std::size_t groupStart = 0;
    while (groupStart < n) {
      std::size_t groupEnd = groupStart + 1;
      while (groupEnd < n && groupKey(order[groupEnd]) == groupKey(order[groupStart])) ++groupEnd;
      for (std::size_t runStart = groupStart; runStart < groupEnd;) {
        const int begin = list.Data(order[runStart]).FBegin;
        std::size_t runEnd = runStart + 1;
        while (runEnd < groupEnd && list.Data(order[runEnd]).FBegin == begin) ++runEnd;
        // Items of one group that start together form a run, and the next run's start ends them
        // all. Starts 600, 600, 630 get the ends 630, 630 and newDay.
        const int end = runEnd < groupEnd ? list.Data(order[runEnd]).FBegin : newDay;
        for (std::size_t p = runStart; p < runEnd; ++p) next_[order[p]] = end;
        runStart = runEnd;
      }
      groupStart = groupEnd;
    }
  }
  // The list's last item ends at newDay in either mode. This matters for an unsorted list, where
  // the grouping may have found it a later start further up.
  next_[n - 1] = newDay;
}

// An index outside the list gives newDay rather than an error, as does any index into an empty
// list.
int TNextBegins::EndOf(int index) const {
  if (index < 0 || static_cast<std::size_t>(index) >= next_.size()) return newDay_;
  return next_[static_cast<std::size_t>(index)];
}

int NextDataItem(int index, const TDayList& list, TNextMode mode, int newDay) {
  if (!ValidIndex(index, list)) return newDay;
  if (mode == TNextMode::NextInList) {
    const auto next = static_cast<std::size_t>(index) + 1;
    return next < list.Count() ? list.Data(next).FBegin : newDay;
  }
  // Builds the whole table for one answer; code that needs the ends of many items should keep one
  // TNextBegins, as BuildRows does.
  return TNextBegins(list, mode, newDay).EndOf(index);
}

namespace {

// The remaining time has three forms. For a programme from 600 to 660: at 570 it is 30 minutes
// without a sign, the time until it starts; at 620 it is "+" and 40 minutes, the time left; at 700
// it is "-" and 100 minutes, the time since it started.
TEndLenRemain Derive(const TData& d, int end, int now) {
  TEndLenRemain out;
  const int begin = d.FBegin;
  out.EndText = MinutesToStr(end);
  // The end is exclusive, so when one programme ends at the minute the next starts, just the next
  // is on the air.
  const bool onAir = now >= begin && now < end;
  int distance = begin - now;
  std::string sign = distance < 0 ? "-" : "";
  distance = std::abs(distance);
  const int length = end - begin;
  // A length of zero or less leaves the text empty, and %LENGTH% in a template then becomes
  // nothing.
  if (length > 0) out.LengthText = MinutesToStr(length);
  if (onAir) {
    distance = length - distance;
    sign = "+";
  }
  out.RemainText = sign + MinutesToStr(distance);
  return out;
}

}  // namespace

TEndLenRemain ExtractEndLenRemain(int index, const TDayList& list, const TNextBegins& next,
                                  int now) {
  if (!ValidIndex(index, list)) return {};
  const TData& d = list.Data(static_cast<std::size_t>(index));
  // FEnd of 0 stands for no end given, and the end then comes from the table of next starts.
  return Derive(d, d.FEnd != 0 ? d.FEnd : next.EndOf(index), now);
}

void ExtractEndLenRemain(int index, const TDayList& list, TNextMode mode, int newDay,
                         std::string& endText, std::string& lengthText, std::string& remainText) {
  TEndLenRemain out;
  if (ValidIndex(index, list)) {
    const TData& d = list.Data(static_cast<std::size_t>(index));
    // The last item's end is newDay whatever the mode, so the costly lookup is skipped for it.
    int end = d.FEnd;
    if (end == 0)
      end = static_cast<std::size_t>(index) + 1 < list.Count() ? NextDataItem(index, list, mode, newDay)
                                                               : newDay;
    out = Derive(d, end, ProgrammeNow(newDay));
  }
  // With an index outside the list all three texts come out empty, so nothing of an earlier call
  // stays in them.
  endText = std::move(out.EndText);
  lengthText = std::move(out.LengthText);
  remainText = std::move(out.RemainText);
}

namespace {

// ReplaceParam of one placeholder, without upper-casing the whole text for each one: the
// placeholder's letters are compared one by one. Same result: matches are taken left to
// right without overlapping and inserted text is not searched again.
void ReplacePlaceholder(std::string& text, std::string_view upperName, std::string_view value) {
  std::size_t at = text.find('%');
  if (at == std::string::npos) return;
  // The two percent signs count as part of the match, so "END" takes up five characters.
  const std::size_t length = upperName.size() + 2;
  std::string out;
  std::size_t from = 0;
  bool replaced = false;
  for (; at != std::string::npos; at = text.find('%', at)) {
    // The length is checked first, so the letters and the closing sign are read within the text.
    bool match = text.size() - at >= length && text[at + length - 1] == '%';
    for (std::size_t i = 0; match && i < upperName.size(); ++i)
      match = plat::UpCase1251(static_cast<unsigned char>(text[at + 1 + i])) ==
              static_cast<unsigned char>(upperName[i]);
    if (!match) {
      // Moves on by one character, since the sign that closes a failed match may open a real one:
      // in "%x%END%" the match begins at the second sign.
      ++at;
      continue;
    }
    out.append(text, from, at - from).append(value);
    at += length;
    from = at;
    replaced = true;
  }
  if (!replaced) return;
  out.append(text, from, std::string::npos);
  text.swap(out);
}

}  // namespace

std::string ApplyTimeTemplate(std::string_view templ, std::string_view timeText,
                              const TData& data, const TEndLenRemain& derived) {
  std::string t(templ);
  // Each call searches the text as the call before left it, values included, so a change in the
  // order of these calls can change the result.
  ReplacePlaceholder(t, "STD", timeText);
  ReplacePlaceholder(t, "BEGIN", TimeToStrPad(2, data.FTime));
  // Byte 0x96 is the en dash in Windows-1251.
  ReplacePlaceholder(t, "-", "\x96");
  ReplacePlaceholder(t, "END", derived.EndText);
  ReplacePlaceholder(t, "LENGTH", derived.LengthText);
  ReplacePlaceholder(t, "REMAIN", derived.RemainText);
  return t;
}

// ---- Rows -------------------------------------------------------------------------------

TBuiltRows BuildRows(const TListSource& source, const TViewOptions& options,
                     const std::function<void(std::size_t, std::size_t)>& progress) {
  TBuiltRows built;
  if (source.List == nullptr) return built;
  const TDayList& list = *source.List;
  const std::size_t count = list.Count();
  const bool allChannels = options.Channel == 0;
  TRowContext& context = built.Context;
  // The context keeps a pointer, not a copy: the day list must stay alive for as long as texts are
  // made from these rows.
  context.List = source.List;
  context.AllChannels = allChannels;
  context.Next = TNextBegins(list, NextModeOf(allChannels), options.NewDay);
  context.Now = ProgrammeNow(options.NewDay);
  context.Template = allChannels ? options.TimeFormat2 : options.TimeFormat1;
  if (allChannels && source.Channels != nullptr) {
    context.Channels.reserve(source.Channels->size());
    // Names go in at the same positions as in the source, because RowChannel uses a programme's
    // FChannel as the index.
    for (const TChannelEntry& channel : *source.Channels) context.Channels.push_back(channel.name);
  }
  context.TypeTitles.reserve(source.Types.size());
  for (const TType& type : source.Types) context.TypeTitles.push_back(type.FTitle);
  const TNextBegins& next = context.Next;
  const int now = context.Now;

  // Filters on types take effect when at least one type of their kind is selected. With none
  // selected the list is shown whole instead of empty.
  const bool typeFilter = options.Types && IsTypes(source.Types, false);
  const bool levelFilter = options.Favorites && IsFavorites(options.FavorFilter);
  const bool blackList = options.Types && IsTypes(source.Types, true);
  std::vector<int> wantedImages, bannedImages;
  for (const TType& type : source.Types) {
    // Types are filtered by their image, so selecting one type also lets through, or bans, other
    // types that share its image.
    if (!type.FSelected) continue;
    (type.FBlackList ? bannedImages : wantedImages).push_back(type.FImageIndex);
  }
  auto contains = [](const std::vector<int>& v, int x) {
    return std::find(v.begin(), v.end(), x) != v.end();
  };

  const bool matchTypes = options.Types && source.Rules != nullptr;
  const bool anyLevels = options.Favorites && source.FavorWords != nullptr;
  TTitleMatcher local;
  // A matcher handed in by the source outlives this call and can serve the next build; the local
  // one is made afresh each time.
  TTitleMatcher* matcher = source.Matcher != nullptr ? source.Matcher : &local;
  if (matchTypes || anyLevels) {
    static const TTypeRules noRules;
    static const TFavorWords noLevels;
    // If just one of the two sources is given, an empty set stands in for the other, so the
    // matcher needs no case for a missing one.
    matcher->Update(source.Rules != nullptr ? *source.Rules : noRules, source.Types.size(),
                    source.FavorWords != nullptr ? *source.FavorWords : noLevels);
  }
  built.Rows.reserve(count);

  for (std::size_t i = 0; i < count; ++i) {
    // Called for each programme, before any filter, so the count reaches the total even when rows
    // are dropped.
    if (progress) progress(i + 1, count);
    const TData& d = list.Data(i);
    const int index = static_cast<int>(i);
    const int begin = d.FBegin;
    const int end = d.FEnd != 0 ? d.FEnd : next.EndOf(index);

    // The time filters need no matching, so they go first.
    if (options.InThisTime && !(now >= begin && end > now)) continue;
    // Keeps what is still to start and what is running: at 620 a programme from 600 to 660 stays,
    // one that ended at 620 goes. With both time filters on, a programme has to pass both.
    if (options.FromThisTime && !(begin >= now || end > now)) continue;

    // A programme with a mark of its own needs no search for favourite words, so the matching is
    // skipped unless types ask for it.
    const bool matchLevel = anyLevels && d.FFavorite == -1;
    TTitleMatcher::TResult match;
    if (matchTypes || matchLevel) {
      std::uint32_t week = 0, id = 0;
      match = list.TitleId(i, week, id) ? matcher->Match(d.FTitle, week, id) : matcher->Match(d.FTitle);
    }

    TRow row;
    if (matchTypes && match.TypeIndex >= 0) {
      row.TypeIndex = match.TypeIndex;
      row.ImageIndex = source.Types[static_cast<std::size_t>(match.TypeIndex)].FImageIndex;
    }
    int level = -1;
    // The programme's own mark wins over a level found by words. With favourites switched off the
    // row gets -1 whatever the programme holds.
    if (options.Favorites) level = d.FFavorite != -1 ? d.FFavorite : (matchLevel ? match.Level : -1);

    if (typeFilter && !contains(wantedImages, row.ImageIndex)) continue;
    // The range check comes first because the level is an index into the filter; a row without a
    // level is dropped while this filter is on.
    if (levelFilter && !(level >= 0 && level <= 2 && options.FavorFilter[static_cast<std::size_t>(level)]))
      continue;
    // Applied after the selecting filter, so a row whose image is both wanted and banned is left
    // out.
    if (blackList && contains(bannedImages, row.ImageIndex)) continue;

    row.Data = {index, level};
    built.Rows.push_back(row);
  }
  return built;
}

namespace {

// Null when the context has no list or the row's index is outside it; the text functions then
// return an empty string.
const TData* DataOf(const TRowContext& context, const TRow& row) {
  if (context.List == nullptr || !ValidIndex(row.Data.FDataIndex, *context.List)) return nullptr;
  return &context.List->Data(static_cast<std::size_t>(row.Data.FDataIndex));
}

}  // namespace

std::string RowCaption(const TRowContext& context, const TRow& row) {
  if (row.TypeIndex < 0 || static_cast<std::size_t>(row.TypeIndex) >= context.TypeTitles.size()) return {};
  return context.TypeTitles[static_cast<std::size_t>(row.TypeIndex)];
}

std::string RowChannel(const TRowContext& context, const TRow& row) {
  const TData* d = DataOf(context, row);
  if (!context.AllChannels || d == nullptr || d->FChannel < 0 ||
      static_cast<std::size_t>(d->FChannel) >= context.Channels.size())
    return {};
  return context.Channels[static_cast<std::size_t>(d->FChannel)];
}

std::string RowTime(const TRowContext& context, const TRow& row) {
  const TData* d = DataOf(context, row);
  if (d == nullptr) return {};
  std::string time = StarsTitle(d->FTimeText, d->FTitle);
  // An empty template means the plain time text, and the end, length and remaining time are not
  // worked out.
  if (!context.Template.empty())
    time = ApplyTimeTemplate(context.Template, time, *d,
                             ExtractEndLenRemain(row.Data.FDataIndex, *context.List, context.Next, context.Now));
  return time;
}

std::string RowTitle(const TRowContext& context, const TRow& row) {
  const TData* d = DataOf(context, row);
  // A title made up of just the three stars is shown as an empty one.
  if (d == nullptr || d->FTitle == kStars) return {};
  return d->FTitle;
}

TListRow RowTexts(const TRowContext& context, const TRow& row) {
  TListRow out;
  out.Caption = RowCaption(context, row);
  out.ImageIndex = row.ImageIndex;
  out.TypeIndex = row.TypeIndex;
  out.Data = row.Data;
  out.Channel = RowChannel(context, row);
  out.Time = RowTime(context, row);
  out.Title = RowTitle(context, row);
  return out;
}

std::vector<TListRow> ViewData(const TListSource& source, const TViewOptions& options,
                               const std::function<void(std::size_t, std::size_t)>& progress) {
  const TBuiltRows built = BuildRows(source, options, progress);
  std::vector<TListRow> rows;
  rows.reserve(built.Rows.size());
  for (const TRow& row : built.Rows) rows.push_back(RowTexts(built.Context, row));
  return rows;
}

// Sort 0 compares images, 1 starts, 2 channels and 3 titles. Any other number, or a row whose
// index is outside the list, compares as equal.
int lvDataCompare(const TListRow& a, const TListRow& b, const TDayList& list, int sort) {
  if (sort == 0) return Compare(a.ImageIndex, b.ImageIndex);
  if (sort < 1 || sort > 3) return 0;
  if (!ValidIndex(a.Data.FDataIndex, list) || !ValidIndex(b.Data.FDataIndex, list)) return 0;
  const TData& da = list.Data(static_cast<std::size_t>(a.Data.FDataIndex));
  const TData& db = list.Data(static_cast<std::size_t>(b.Data.FDataIndex));
  switch (sort) {
    case 1:
      return Compare(da.FBegin, db.FBegin);
    case 2:
      return Compare(da.FChannel, db.FChannel);
    default: {
      const int c = plat::AnsiCompareText(da.FTitle, db.FTitle);
      return Compare(c, 0);
    }
  }
}

namespace {

template <class Row>
void SortRowsBy(std::vector<Row>& rows, const TDayList& list, int sort) {
  if (sort < 0 || sort > 3) return;
  // The keys are taken once per row rather than once per comparison; comparing the titles'
  // collation keys byte by byte is exactly the comparison of lvDataCompare.
  const std::size_t n = rows.size();
  // The sort moves row numbers, and the rows themselves are moved once at the end.
  std::vector<std::size_t> order(n);
  std::iota(order.begin(), order.end(), std::size_t{0});
  auto dataOf = [&](std::size_t r) -> const TData* {
    const int i = rows[r].Data.FDataIndex;
    return ValidIndex(i, list) ? &list.Data(static_cast<std::size_t>(i)) : nullptr;
  };
  if (sort == 3) {
    // Titles repeat: each distinct title gets its key once.
    std::unordered_map<std::string_view, std::uint32_t> rank;
    std::vector<std::string> distinct;
    std::vector<std::uint32_t> keyOf(n, 0);
    for (std::size_t r = 0; r < n; ++r) {
      const TData* d = dataOf(r);
      // The views point into the day list's titles, which must not change while the map is in use.
      // A row without a programme sorts as if its title were empty.
      const std::string_view title = d ? std::string_view(d->FTitle) : std::string_view();
      // A new title gets the next free number, which is also its position in distinct; a repeated
      // one gets the number it had.
      const auto [it, added] = rank.try_emplace(title, static_cast<std::uint32_t>(distinct.size()));
      if (added) distinct.push_back(plat::AnsiCollationKey(title));
      keyOf[r] = it->second;
    }
    // Ranks in key order, so rows compare by a number.
    std::vector<std::uint32_t> byKey(distinct.size());
    std::iota(byKey.begin(), byKey.end(), 0u);
    std::sort(byKey.begin(), byKey.end(), [&](std::uint32_t a, std::uint32_t b) { return distinct[a] < distinct[b]; });
    std::vector<std::uint32_t> place(distinct.size());
    // Turns sorted positions into a place for each title. If titles 0, 1, 2 have the keys b, a, a,
    // byKey is 1, 2, 0 and the places become 2, 0, 0. The gap in the numbers does no harm, as
    // places are just compared.
    for (std::uint32_t p = 0; p < byKey.size(); ++p) {
      // Titles with equal keys share a place, so they keep their order.
      place[byKey[p]] = p > 0 && distinct[byKey[p]] == distinct[byKey[p - 1]] ? place[byKey[p - 1]] : p;
    }
    for (std::size_t r = 0; r < n; ++r) keyOf[r] = place[keyOf[r]];
    // Being stable, the sort keeps the former order among equal titles: rows sorted by start and
    // then by title stay in order of start within a title.
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return keyOf[a] < keyOf[b]; });
  } else {
    std::vector<int> keys(n);
    for (std::size_t r = 0; r < n; ++r) {
      const TData* d = dataOf(r);
      keys[r] = sort == 0 ? rows[r].ImageIndex : d == nullptr ? 0 : sort == 1 ? d->FBegin : d->FChannel;
    }
    // Rows already in order would come out of a stable sort unchanged, so the moving is spared.
    if (std::is_sorted(keys.begin(), keys.end())) return;
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return keys[a] < keys[b]; });
  }
  std::vector<Row> sorted;
  sorted.reserve(n);
  // Leaves the old row moved from, which is fine because order names each row exactly once and the
  // old vector is replaced next.
  for (std::size_t r : order) sorted.push_back(std::move(rows[r]));
  rows = std::move(sorted);
}

template <class Row>
int RowOf(const std::vector<Row>& rows, int dataIndex) {
  // Finds where a programme stands after filtering and sorting; -1 means that no row shows it.
  for (std::size_t r = 0; r < rows.size(); ++r)
    if (rows[r].Data.FDataIndex == dataIndex) return static_cast<int>(r);
  return -1;
}

}  // namespace

void SortRows(std::vector<TListRow>& rows, const TDayList& list, int sort) { SortRowsBy(rows, list, sort); }
void SortRows(std::vector<TRow>& rows, const TDayList& list, int sort) { SortRowsBy(rows, list, sort); }

int RowOfDataIndex(const std::vector<TListRow>& rows, int dataIndex) { return RowOf(rows, dataIndex); }
int RowOfDataIndex(const std::vector<TRow>& rows, int dataIndex) { return RowOf(rows, dataIndex); }

// ---- Status bar -------------------------------------------------------------------------

std::string DatePanelText(TDateTime day) {
  return FormatDateKind(2, day) + " (" + DayNames(DayOfWeekMon(day) + 1) + ")";
}

std::string SortPanelText(int sort) { return W1251("По ") + SortNames(sort); }

std::string CountText(int count) {
  std::string ending;
  // Russian plural endings: 1, 21 and 101 take "а", 2 to 4 and 22 take "и", 5 and 20 take none.
  // The last two digits are checked first, since 11 to 14 take none although their last digit says
  // otherwise: 112 gives 12, so no ending.
  const int lastTwo = count % 100;
  const int last = count % 10;
  if (lastTwo >= 11 && lastTwo <= 19)
    ending.clear();
  else if (last == 1)
    ending = W1251("а");
  else if (last >= 2 && last <= 4)
    ending = W1251("и");
  return std::to_string(count) + W1251(" телепередач") + ending;
}

std::string StatusHint(int panel, std::string_view panel3Text) {
  // A text in panel 3 that starts with "+" gets hint 7 in place of that panel's usual one.
  if (panel == 3 && !panel3Text.empty() && panel3Text.front() == '+') return InfoNames(7);
  if (panel < 0 || panel > 6) return {};
  return InfoNames(panel);
}

// ---- Filter buttons ---------------------------------------------------------------------

bool IsTypes(std::span<const TType> types, bool blackList) {
  return std::any_of(types.begin(), types.end(), [&](const TType& t) {
    return t.FSelected && t.FBlackList == blackList;
  });
}

bool IsFavorites(const TFavorFilter& favorFilter) {
  return favorFilter[0] || favorFilter[1] || favorFilter[2];
}

// Tags 0 to 2 are the favourite levels and tags from 3 on are the types, so tag 5 switches
// types[2]. Returns the button's new state; a tag that fits neither changes nothing and gives
// false, the same as a button switched off.
bool TypeClick(int tag, std::span<TType> types, TFavorFilter& favorFilter) {
  if (tag >= 0 && tag <= 2) {
    bool& on = favorFilter[static_cast<std::size_t>(tag)];
    on = !on;
    return on;
  }
  if (tag >= 3 && static_cast<std::size_t>(tag - 3) < types.size()) {
    TType& type = types[static_cast<std::size_t>(tag - 3)];
    type.FSelected = !type.FSelected;
    return type.FSelected;
  }
  return false;
}

void ClearTypeFilters(std::span<TType> types, TFavorFilter& favorFilter) {
  favorFilter = {false, false, false};
  for (TType& type : types) type.FSelected = false;
}

bool tbEscClick(std::span<TType> types, TFavorFilter& favorFilter) {
  // Read before the filters are cleared, so the result tells whether there was anything to clear.
  const bool active = IsTypes(types, false) || IsTypes(types, true) || IsFavorites(favorFilter);
  ClearTypeFilters(types, favorFilter);
  return active;
}

void sbInThisTimeClick(bool& inThisTime, bool& fromThisTime) {
  inThisTime = !inThisTime;
  // The two time filters exclude each other: switching one on switches the other off, while
  // switching it off leaves the other as it is.
  if (inThisTime && fromThisTime) fromThisTime = false;
}

void sbFromThisTimeClick(bool& inThisTime, bool& fromThisTime) {
  fromThisTime = !fromThisTime;
  if (fromThisTime && inThisTime) inThisTime = false;
}

// ---- Favourite marks --------------------------------------------------------------------

int FavoritClick(bool wasChecked, int level, TData& programme, TOBJData& row) {
  if (level < 0 || level > 2) return programme.FFavorite;
  // A click on the level already set takes the mark away. Programme and row are both written, so
  // the row agrees without a rebuild; after a removal the next BuildRows may again find a level by
  // words.
  const int newLevel = wasChecked ? -1 : level;
  programme.FFavorite = newLevel;
  row.FFavorLevel = newLevel;
  return newLevel;
}

bool CanAddFavorite(const TListRow& row, const TData& programme) {
  // False for a row whose level came from favourite words alone: it shows a level, but the
  // programme has no mark of its own.
  return row.Data.FFavorLevel == -1 || programme.FFavorite != -1;
}

bool CanAddCateg(const TListRow& row) { return row.ImageIndex == -1; }
