/*
 * Gathers a week's programmes channel by channel and searches them by text, channel, day, type and
 * favourite level. LoadWeek fills FBlocks, one sorted list per channel and day that has
 * programmes, and FIndex, a flat run of places in those blocks. MatchData walks FIndex and returns
 * rows that carry a position in it instead of the programme, so the cell texts, the sorting and
 * the accessors all read back through the same object. Both long loops hand the event loop a turn
 * by way of TSlicer and end early once FStop is set.
 */
#include "AdvFind.h"

#include <algorithm>
#include <utility>

#include "Dates.h"
#include "Encoding.h"
#include "Settings.h"
#include "TextRoutines.h"

namespace {

constexpr std::string_view kStars = "***";
// How many programmes are matched between two looks at the clock: a look costs more than
// matching a title already met.
constexpr std::size_t kMatchesPerLook = 256;

// Compares field by field and in order, since a match names its type by position. A field missing
// here could change without PrepareMatcher rebuilding the matcher.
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

// Hands the event loop a turn once a slice of work has taken its time.
class TAdvFind::TSlicer {
 public:
  using Clock = std::chrono::steady_clock;
  // Only a reference to the hooks is kept, so they must outlive the slicer.
  explicit TSlicer(const TFindHooks& hooks) : hooks_(hooks), start_(Clock::now()) {}
  bool Due() const { return Clock::now() - start_ >= hooks_.Slice; }
  void Turn() {
    if (hooks_.ProcessMessages) hooks_.ProcessMessages();
    // The clock restarts after the messages are handled, so their time is not charged to the next
    // slice.
    start_ = Clock::now();
  }

 private:
  const TFindHooks& hooks_;
  Clock::time_point start_;
};

// At least three bytes: "ab" is refused, "abc" passes. MatchData does not ask this itself, and an
// empty text there is found in every title.
bool CanSearch(std::string_view text) { return text.size() > 2; }

std::string FindDayText(const TWeekDates& week, int day) {
  if (day < 0 || day > 6) return {};
  return FormatDateKind(2, week[static_cast<std::size_t>(day)]);
}

// ---- The week list ----------------------------------------------------------------------------

TAdvFind::TAdvFind(TFindWeek week, TSharedWeek shared) : FWeek(std::move(week)), FShared(std::move(shared)) {
  for (int d = 0; d < 7; ++d) FDayTexts[static_cast<std::size_t>(d)] = FindDayText(FWeek.WeekDates, d);
}

TAdvFind::~TAdvFind() = default;

// Entry 0 of the list is not searched: 301 entries give channels 1 to 300. An empty list gives 0,
// not -1.
int TAdvFind::ChannelCount() const { return std::max(0, static_cast<int>(FWeek.Channels.size()) - 1); }

// FNextChannel moves on only after a channel is gathered whole, so a call after a stopped one goes
// on with the interrupted channel and keeps those before it.
void TAdvFind::LoadWeek(const TFindHooks& hooks) {
  if (Loaded()) return;
  TSlicer slicer(hooks);
  slicer.Turn();
  while (FNextChannel <= ChannelCount() && !FStop) {
    if (!LoadWeekData(FNextChannel, slicer, hooks)) break;
    ++FNextChannel;
  }
}

// Asked again for each day read, because the event loop gets turns between reads and the shared
// week may have changed in one. Without a HoldsWeek function the store is taken to hold the week.
bool TAdvFind::SharedServes(int channel) const {
  if (FShared.Store == nullptr || FShared.Channels == nullptr) return false;
  if (FShared.HoldsWeek && !FShared.HoldsWeek()) return false;
  const auto c = static_cast<std::size_t>(channel);
  if (c >= FShared.Channels->size() || c >= FWeek.Channels.size()) return false;
  // The channel list may have been read again meanwhile: the entry must still name the
  // file and the shift the search's own list names.
  const TChannel& theirs = (*FShared.Channels)[c].channel;
  const TChannel& ours = FWeek.Channels[c].channel;
  return theirs.FFileName == ours.FFileName && theirs.FTimeShift == ours.FTimeShift;
}

void TAdvFind::ReadDay(int channel, TDateTime date, TDayList& list) {
  if (SharedServes(channel)) {
    FShared.Store->ReadD(channel, list, date);
    return;
  }
  // The search's own store is made at the first read the shared one cannot serve, with the data
  // folder fixed to this week's, and serves later such reads too.
  if (!FOwnStore) {
    FOwnStore = std::make_unique<TDayStore>(FWeek.Channels);
    FOwnStore->FixDataFolder(FWeek.DirOfData);
  }
  FOwnStore->ReadD(channel, list, date);
}

// Returns false only when stopped. Progress counts days over all channels: channel 3, day 2 is
// position (3 - 1) * 7 + 2 = 16.
bool TAdvFind::LoadWeekData(int channel, TSlicer& slicer, const TFindHooks& hooks) {
  const std::size_t firstBlock = FBlocks.size();
  const std::size_t firstIndex = FIndex.size();
  const std::size_t maximum = 7 * static_cast<std::size_t>(ChannelCount());
  bool named = false;
  for (int day = 0; day < 7; ++day) {
    const std::size_t position = static_cast<std::size_t>(channel - 1) * 7 + static_cast<std::size_t>(day);
    if (slicer.Due()) {
      if (hooks.Progress) hooks.Progress(position, maximum);
      slicer.Turn();
    }
    if (FStop) {
      // The channel is gathered again whole by the next run, so nothing of it may stay.
      FBlocks.erase(FBlocks.begin() + static_cast<std::ptrdiff_t>(firstBlock), FBlocks.end());
      // Index entries name their block by number, so the two are cut back together; a leftover
      // entry would point past the blocks or into a later one.
      FIndex.resize(firstIndex);
      if (hooks.Activity) hooks.Activity({});
      return false;
    }
    TBlock block;
    block.channel = channel;
    block.day = day;
    ReadDay(channel, FWeek.WeekDates[static_cast<std::size_t>(day)], block.list);
    if (block.list.Empty()) continue;
    // A channel without a listing file, or without programmes this week, is passed over
    // without a word.
    if (!named && hooks.Activity) {
      hooks.Activity(W1251("Поиск в \"") + FWeek.Channels[static_cast<std::size_t>(channel)].name + "\"...");
      named = true;
    }
    // Sorting must come before the index is filled, as the entries hold positions within the
    // sorted list.
    block.list.Sort();
    // The number the block will have once it is appended below.
    const auto number = static_cast<std::uint32_t>(FBlocks.size());
    for (std::size_t i = 0; i < block.list.Count(); ++i) FIndex.push_back({number, static_cast<std::uint32_t>(i)});
    FBlocks.push_back(std::move(block));
  }
  if (named && hooks.Progress) hooks.Progress(static_cast<std::size_t>(channel) * 7, maximum);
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

// Built at the first request and kept in the block, with Ini.NewDay as it stands at that moment.
// Rows of the same channel and day then share it.
const TNextBegins& TAdvFind::NextOf(const TBlock& block) const {
  if (!block.next) block.next = std::make_unique<TNextBegins>(block.list, TNextMode::NextOfChannel, Ini.NewDay);
  return *block.next;
}

// ---- Matching ---------------------------------------------------------------------------------

void TAdvFind::PrepareMatcher(const TFindRules& rules) {
  // Repeated searches with equal types and favourite words keep the matcher and what it remembers.
  // The rules are copied because the caller's span need not last until the next comparison.
  if (FMatcherReady && SameTypes(rules.Types, FTypesUsed) && rules.FavorWords == FFavorUsed) return;
  FTypesUsed.assign(rules.Types.begin(), rules.Types.end());
  FFavorUsed = rules.FavorWords;
  FRules.UpdateCateg(FTypesUsed);
  FMatcher.Update(FRules, FTypesUsed.size(), FFavorUsed);
  FMatcher.Forget();
  FMatcherReady = true;
}

// Rows come in index order: channel, day, then place in the sorted list. A stopped run returns the
// rows found so far.
std::vector<TFindRow> TAdvFind::MatchData(const TFindFilter& filter, const TFindRules& rules,
                                          const TFindHooks& hooks) {
  std::vector<TFindRow> rows;
  if (hooks.Activity) hooks.Activity(W1251("Поиск соответствий..."));
  TSlicer slicer(hooks);
  slicer.Turn();
  PrepareMatcher(rules);
  const std::string text = plat::AnsiUpperCase(filter.Text);

  // The text test of each distinct title, made once per run: a week repeats its titles.
  std::vector<std::int8_t> hits;

  const std::size_t count = Count();
  for (std::size_t i = 0; i < count; ++i) {
    if (i % kMatchesPerLook == 0 && slicer.Due()) {
      if (hooks.Progress) hooks.Progress(i + 1, count);
      slicer.Turn();
    }
    // Looked at after the turn, so a stop set during it takes effect before another programme is
    // matched.
    if (FStop) break;
    const TPlace& place = FIndex[i];
    const TBlock& block = FBlocks[place.block];
    // The filter counts channels from 0, the blocks from 1: filter channel 4 means block channel
    // 5.
    if (filter.ByChannel && block.channel != filter.Channel + 1) continue;
    if (filter.ByDay && block.day != filter.Day) continue;
    const TData& data = block.list.Data(place.item);

    // All filters must pass, so the cheap text test goes first; the result is the same.
    std::uint32_t week = 0, id = 0;
    bool numbered = block.list.TitleId(place.item, week, id);
    // The first numbered list met fixes which numbering the title tables follow. Ids of another
    // week could mean other titles in the same slots, so those programmes take the unnumbered
    // path.
    if (numbered && !FNumbered) {
      FNumbered = true;
      FNumberedWeek = week;
    }
    numbered = numbered && week == FNumberedWeek;
    bool hit;
    if (numbered) {
      // -1 is not tested yet, 0 no hit, 1 a hit. The size at least doubles: with 10 slots, id 10
      // gives 20. Growing must precede taking the reference below, which a resize could leave
      // dangling.
      if (id >= hits.size()) hits.resize(std::max<std::size_t>(id + 1, hits.size() * 2), -1);
      std::int8_t& known = hits[id];
      if (known < 0) {
        if (id >= FUpperTitles.size()) {
          const std::size_t size = std::max<std::size_t>(id + 1, FUpperTitles.size() * 2);
          FUpperTitles.resize(size);
          FUpperMade.resize(size, false);
        }
        // Upper-case titles do not depend on the searched text, so they outlive the run, while
        // hits starts anew with each.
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
    // A level set on the programme itself wins over the matcher's: 2 against a matched 5 gives 2,
    // while -1 gives 5.
    const int level = data.FFavorite >= 0 ? data.FFavorite : match.Level;
    if (filter.ByFavor && level != filter.Favor) continue;

    int image = -1;
    if (match.TypeIndex >= 0 && static_cast<std::size_t>(match.TypeIndex) < rules.Types.size())
      image = rules.Types[static_cast<std::size_t>(match.TypeIndex)].FImageIndex;
    rows.push_back(AddResult(i, image, match.TypeIndex, level));
    // The row is passed from inside the vector, which the next push_back may move.
    if (hooks.Found) hooks.Found(rows.back(), rows.size());
  }
  if (hooks.Progress) hooks.Progress(count, count);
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
  // The view points into the stored title and copies nothing. A title of three stars shows as
  // blank, and sorts as blank too.
  return title == kStars ? std::string_view() : std::string_view(title);
}

// The type index is a position in the types the row was matched with, so the same list belongs
// here; an index outside the list leaves the caption empty.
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
                                   ExtractEndLenRemain(static_cast<int>(place.item), block.list, NextOf(block), now));
  }
  texts.Title = TitleCell(row);
  return texts;
}

// ---- Sorting ----------------------------------------------------------------------------------

int lvResultCompare(const TFindRow& a, const TFindRow& b, const TAdvFind& find, int column) {
  // Compares instead of subtracting, which cannot overflow and also suits fractional values.
  auto cmp = [](auto x, auto y) { return x < y ? -1 : (y < x ? 1 : 0); };
  const auto ia = static_cast<std::size_t>(a.Data.FDataIndex);
  const auto ib = static_cast<std::size_t>(b.Data.FDataIndex);
  switch (column) {
    case 0:
      // Rows without an image hold -1 and so come first.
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
      // An unknown column makes all rows equal, and the stable sort then leaves their order alone.
      return 0;
  }
}

void SortResults(std::vector<TFindRow>& rows, const TAdvFind& find, int column) {
  // Equal rows keep their order, so sorting by time and then by channel leaves each channel's rows
  // in time order.
  std::stable_sort(rows.begin(), rows.end(),
                   [&](const TFindRow& a, const TFindRow& b) { return lvResultCompare(a, b, find, column) < 0; });
}

// ---- Actions on a result ----------------------------------------------------------------------

TFindActions ActionsFor(const TFindRow* selected) {
  if (selected == nullptr) return {};
  // The third flag is set only for a row without an image: one with no type, or whose type has
  // image index -1 itself.
  return TFindActions{true, true, selected->ImageIndex == -1};
}
