#include "AdvFind.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <utility>

#include "Dates.h"
#include "Encoding.h"
#include "Paths.h"
#include "Settings.h"
#include "TextRoutines.h"

namespace {

constexpr std::string_view kStars = "***";
// Pending events are handled this often while the week list is matched: often enough for a
// click on "Стоп" to be felt at once, rarely enough not to cost the run its speed.
constexpr std::size_t kMatchSlice = 1024;

bool SameTypes(std::span<const TType> a, const std::vector<TType>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const TType& x = a[i];
    const TType& y = b[i];
    if (x.FTitle != y.FTitle || x.FWords != y.FWords || x.FEnabled != y.FEnabled ||
        x.FBlackList != y.FBlackList || x.FImageIndex != y.FImageIndex)
      return false;
  }
  return true;
}

}  // namespace

bool CanSearch(std::string_view text) { return text.size() > 2; }

std::string FindDayText(const TWeekDates& week, int day) {
  if (day < 0 || day > 6) return {};
  return FormatDateKind(2, week[static_cast<std::size_t>(day)]);
}

// ---- The week list ----------------------------------------------------------------------------

TAdvFind::TAdvFind(TFindWeek week) : FWeek(std::move(week)) {
  FStore.FixDataFolder(FWeek.DirOfData);
  for (int d = 0; d < 7; ++d) FDayTexts[static_cast<std::size_t>(d)] = FindDayText(FWeek.WeekDates, d);
}

int TAdvFind::ChannelCount() const { return std::max(0, static_cast<int>(FWeek.Channels.size()) - 1); }

void TAdvFind::LoadWeek(const TFindHooks& hooks) {
  while (FNextChannel <= ChannelCount() && !FStop) {
    if (!LoadWeekData(FNextChannel, hooks)) break;
    ++FNextChannel;
  }
}

bool TAdvFind::LoadWeekData(int channel, const TFindHooks& hooks) {
  const std::string file = FStore.ChannelDataFile(channel, FWeek.WeekDates[0]);
  if (file.empty()) return true;
  std::error_code ec;
  if (!std::filesystem::is_regular_file(plat::ToFsPath(file), ec)) return true;

  if (hooks.Activity)
    hooks.Activity(W1251("Поиск в \"") + FWeek.Channels[static_cast<std::size_t>(channel)].name + "\"...");
  const std::size_t firstBlock = FBlocks.size();
  const std::size_t firstIndex = FIndex.size();
  const std::size_t maximum = 7 * static_cast<std::size_t>(ChannelCount());
  for (int day = 0; day < 7; ++day) {
    if (hooks.ProcessMessages) hooks.ProcessMessages();
    if (FStop) {
      // The channel is read again whole by the next run, so nothing of it may stay.
      FBlocks.erase(FBlocks.begin() + static_cast<std::ptrdiff_t>(firstBlock), FBlocks.end());
      FIndex.resize(firstIndex);
      if (hooks.Activity) hooks.Activity({});
      return false;
    }
    TBlock block;
    block.channel = channel;
    block.day = day;
    FStore.ReadD(channel, block.list, FWeek.WeekDates[static_cast<std::size_t>(day)]);
    if (!block.list.Empty()) {
      block.list.Sort();
      block.next = TNextBegins(block.list, TNextMode::NextOfChannel, Ini.NewDay);
      const auto number = static_cast<std::uint32_t>(FBlocks.size());
      for (std::size_t i = 0; i < block.list.Count(); ++i) FIndex.push_back({number, static_cast<std::uint32_t>(i)});
      FBlocks.push_back(std::move(block));
    }
    if (hooks.Progress) hooks.Progress(static_cast<std::size_t>(channel - 1) * 7 + static_cast<std::size_t>(day), maximum);
  }
  return true;
}

const TData& TAdvFind::Data(std::size_t i) const {
  const TPlace& p = FIndex[i];
  return FBlocks[p.block].list.Data(p.item);
}

int TAdvFind::ChannelOf(std::size_t i) const { return FBlocks[FIndex[i].block].channel; }

int TAdvFind::DayOf(std::size_t i) const { return FBlocks[FIndex[i].block].day; }

TData TAdvFind::Programme(std::size_t i) const {
  TData data = Data(i);
  data.FDay = DayOf(i);
  return data;
}

TDateTime TAdvFind::DateOf(std::size_t i) const { return FWeek.WeekDates[static_cast<std::size_t>(DayOf(i))]; }

// ---- Matching ---------------------------------------------------------------------------------

void TAdvFind::PrepareMatcher(const TFindRules& rules) {
  if (FMatcherReady && SameTypes(rules.Types, FTypesUsed) && rules.FavorWords == FFavorUsed) return;
  FTypesUsed.assign(rules.Types.begin(), rules.Types.end());
  FFavorUsed = rules.FavorWords;
  FRules.UpdateCateg(FTypesUsed);
  FMatcher.Update(FRules, FTypesUsed.size(), FFavorUsed);
  FMatcher.Forget();
  FMatcherReady = true;
}

std::vector<TFindRow> TAdvFind::MatchData(const TFindFilter& filter, const TFindRules& rules,
                                          const TFindHooks& hooks) {
  std::vector<TFindRow> rows;
  if (hooks.Activity) hooks.Activity(W1251("Поиск соответствий..."));
  if (hooks.ProcessMessages) hooks.ProcessMessages();
  PrepareMatcher(rules);
  const std::string text = plat::AnsiUpperCase(filter.Text);

  // The text test of each distinct title, made once per run: a week repeats its titles.
  std::vector<std::int8_t> hits;
  bool weekKnown = false;
  std::uint32_t weekOfHits = 0;

  const std::size_t count = Count();
  for (std::size_t i = 0; i < count; ++i) {
    if (i % kMatchSlice == 0) {
      if (hooks.ProcessMessages) hooks.ProcessMessages();
      if (hooks.Progress) hooks.Progress(i + 1, count);
    }
    if (FStop) break;
    const TPlace& place = FIndex[i];
    const TBlock& block = FBlocks[place.block];
    if (filter.ByChannel && block.channel != filter.Channel + 1) continue;
    if (filter.ByDay && block.day != filter.Day) continue;
    const TData& data = block.list.Data(place.item);

    // All filters must pass, so the cheap text test goes first; the result is the same.
    std::uint32_t week = 0, id = 0;
    const bool numbered = block.list.TitleId(place.item, week, id) && (!weekKnown || week == weekOfHits);
    bool hit;
    if (numbered) {
      weekKnown = true;
      weekOfHits = week;
      if (id >= hits.size()) hits.resize(std::max<std::size_t>(id + 1, hits.size() * 2), -1);
      std::int8_t& known = hits[id];
      if (known < 0) {
        if (id >= FUpperTitles.size()) {
          const std::size_t size = std::max<std::size_t>(id + 1, FUpperTitles.size() * 2);
          FUpperTitles.resize(size);
          FUpperMade.resize(size, false);
        }
        if (!FUpperMade[id]) {
          FUpperTitles[id] = plat::AnsiUpperCase(data.FTitle);
          FUpperMade[id] = true;
        }
        known = FUpperTitles[id].find(text) != std::string::npos ? 1 : 0;
      }
      hit = known == 1;
    } else {
      hit = plat::AnsiUpperCase(data.FTitle).find(text) != std::string::npos;
    }
    if (!hit) continue;

    const TTitleMatcher::TResult match = numbered ? FMatcher.Match(data.FTitle, week, id) : FMatcher.Match(data.FTitle);
    if (filter.ByType && match.TypeIndex != filter.Type) continue;
    const int level = data.FFavorite >= 0 ? data.FFavorite : match.Level;
    if (filter.ByFavor && level != filter.Favor) continue;

    int image = -1;
    if (match.TypeIndex >= 0 && static_cast<std::size_t>(match.TypeIndex) < rules.Types.size())
      image = rules.Types[static_cast<std::size_t>(match.TypeIndex)].FImageIndex;
    rows.push_back(AddResult(i, image, match.TypeIndex, level));
    if (hooks.Found) hooks.Found(rows.back(), rows.size());
  }
  if (hooks.Activity) hooks.Activity({});
  return rows;
}

TFindRow TAdvFind::AddResult(std::size_t i, int imageIndex, int typeIndex, int level) {
  TFindRow row;
  row.ImageIndex = imageIndex;
  row.TypeIndex = typeIndex;
  row.Data.FDataIndex = static_cast<int>(i);
  row.Data.FFavorLevel = level;
  return row;
}

std::string_view TAdvFind::TitleCell(const TFindRow& row) const {
  const std::string& title = Data(static_cast<std::size_t>(row.Data.FDataIndex)).FTitle;
  return title == kStars ? std::string_view() : std::string_view(title);
}

TFindTexts TAdvFind::RowTexts(const TFindRow& row, const TFindRules& rules, int now) const {
  const TPlace& place = FIndex[static_cast<std::size_t>(row.Data.FDataIndex)];
  const TBlock& block = FBlocks[place.block];
  const TData& data = block.list.Data(place.item);
  TFindTexts texts;
  if (row.TypeIndex >= 0 && static_cast<std::size_t>(row.TypeIndex) < rules.Types.size())
    texts.Caption = rules.Types[static_cast<std::size_t>(row.TypeIndex)].FTitle;
  texts.Channel = FWeek.Channels[static_cast<std::size_t>(block.channel)].name;
  texts.Day = FDayTexts[static_cast<std::size_t>(block.day)];
  texts.Time = StarsTitle(data.FTimeText, data.FTitle);
  if (!rules.TimeFormat.empty()) {
    // The end of a programme without one is the next start of its channel's day.
    texts.Time = ApplyTimeTemplate(rules.TimeFormat, texts.Time, data,
                                   ExtractEndLenRemain(static_cast<int>(place.item), block.list, block.next, now));
  }
  texts.Title = TitleCell(row);
  return texts;
}

// ---- Sorting ----------------------------------------------------------------------------------

int lvResultCompare(const TFindRow& a, const TFindRow& b, const TAdvFind& find, int column) {
  auto cmp = [](auto x, auto y) { return x < y ? -1 : (y < x ? 1 : 0); };
  const auto ia = static_cast<std::size_t>(a.Data.FDataIndex);
  const auto ib = static_cast<std::size_t>(b.Data.FDataIndex);
  switch (column) {
    case 0:
      return cmp(a.ImageIndex, b.ImageIndex);
    case 1:
      return cmp(find.ChannelOf(ia), find.ChannelOf(ib));
    case 2:
      return cmp(find.DayOf(ia), find.DayOf(ib));
    case 3:
      return cmp(find.Data(ia).FBegin, find.Data(ib).FBegin);
    case 4: {
      const int c = plat::AnsiCompareText(find.TitleCell(a), find.TitleCell(b));
      return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    default:
      return 0;
  }
}

void SortResults(std::vector<TFindRow>& rows, const TAdvFind& find, int column) {
  std::stable_sort(rows.begin(), rows.end(),
                   [&](const TFindRow& a, const TFindRow& b) { return lvResultCompare(a, b, find, column) < 0; });
}

// ---- Actions on a result ----------------------------------------------------------------------

TFindActions ActionsFor(const TFindRow* selected) {
  if (selected == nullptr) return {};
  return TFindActions{true, true, selected->ImageIndex == -1};
}
