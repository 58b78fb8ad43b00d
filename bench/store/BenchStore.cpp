// The schedule store on synthetic packages of 300, 1,000 and 2,000 channels x 7 days x 40
// programmes: reading one day of every channel with the week not yet in memory (cold) and
// in memory (warm), each against the floor of merely reading the same bytes, and after its
// files were read ahead on threads of their own (prefetched), against the cold read; the same cold
// read when the folder's file names differ in case from the channel list, against the
// folder whose names match; matching the whole week against the categories and favourite
// levels, against matching it rule by rule as before; the look at the disk each read makes
// (nothing changed, and one file rewritten by another program), against a warm read; and
// writing a mark back into a day of 100,000 entries. Each case reports its median over
// repetitions and its ratio (x_...) in the same run. The files are warm in the page cache
// throughout.
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <benchmark/benchmark.h>

#include "Catalogues.h"
#include "Dates.h"
#include "DayList.h"
#include "Encoding.h"
#include "ListBuilder.h"
#include "Matching.h"
#include "Settings.h"
#include "BenchTiming.h"
#include "SyntheticPackage.h"
#include "TextFile.h"

namespace {

namespace fs = std::filesystem;

constexpr int kRepetitions = 5;

// One package per shape, written once for the whole run and removed at its end.
class TPackages {
 public:
  ~TPackages() {
    std::error_code ec;
    for (const auto& [key, p] : packages_) fs::remove_all(p.root, ec);
  }

  const TSyntheticPackage& Get(int channels, bool upperCase) {
    const auto key = std::make_pair(channels, upperCase);
    auto it = packages_.find(key);
    if (it != packages_.end()) return it->second;
    char templ[] = "/tmp/vidorra-bench-store-XXXXXX";
    if (::mkdtemp(templ) == nullptr) std::abort();
    TPackageShape shape;
    shape.channels = channels;
    shape.upperCaseFiles = upperCase;
    return packages_.emplace(key, WriteSyntheticPackage(templ, shape)).first->second;
  }

 private:
  std::map<std::pair<int, bool>, TSyntheticPackage> packages_;
};

TPackages& Packages() {
  static TPackages packages;
  return packages;
}

// The settings and clock of a run on a package: the current folder is its root, the day
// shown is the Tuesday of its week at 20:00.
class TOnPackage {
 public:
  explicit TOnPackage(const TSyntheticPackage& p) : day(p.monday + 1), clock_(day + plat::EncodeTime(20, 0)) {
    fs::current_path(p.root);
    DefaultIni();
    Ini.DirOfData = p.dirOfData;
    Ini.TimeFormat[2] = "%begin%-%end%";
    plat::SetClock(&clock_);
    channels = ReadChannels();
    types = ReadTypes();
    rules.UpdateCateg(types);
    ReadFavorites(favorWords);
  }
  ~TOnPackage() { plat::SetClock(nullptr); }

  const TDateTime day;
  TChannelList channels;
  std::vector<TType> types;
  TTypeRules rules;
  TFavorWords favorWords;

 private:
  plat::ManualClock clock_;
};

void Floor(benchmark::State& state) {
  const TSyntheticPackage& p = Packages().Get(static_cast<int>(state.range(0)), false);
  for (auto _ : state) benchmark::DoNotOptimize(ReadBytes(p.listingFiles));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * p.listingBytes));
}

// The whole week in memory, read once its files are settled: a file written within the file
// system's clock step before it was read is compared again at every look until then.
void SettleAndReadWeek(TDayStore& store, const TSyntheticPackage& p) {
  std::this_thread::sleep_for(std::chrono::milliseconds(150));
  for (int d = 0; d < 7; ++d) store.ReadData(0, p.monday + d);
}

double FloorSeconds(const TSyntheticPackage& p) { return MedianSeconds(9, [&] { ReadBytes(p.listingFiles); }); }

double ColdSeconds(const TOnPackage& on) {
  return MedianSeconds(5, [&] {
    TDayStore store(on.channels);
    store.ReadData(0, on.day);
  });
}

// Reading the all-channels day with nothing of the week in memory: every file read and cut.
void ReadDayCold(benchmark::State& state) {
  const TSyntheticPackage& p = Packages().Get(static_cast<int>(state.range(0)), false);
  const TOnPackage on(p);
  const double floor = FloorSeconds(p);
  std::size_t programmes = 0;
  const TLoopClock clock;
  for (auto _ : state) {
    TDayStore store(on.channels);
    store.ReadData(0, on.day);
    programmes = store.FDayList.Count();
  }
  state.counters["programmes"] = static_cast<double>(programmes);
  state.counters["x_floor"] =
      clock.PerIteration(state) / floor;
}

// The same cold read with its files read ahead on threads of their own (Prefetch) until
// they are done: what the program's start still pays for its first list once the read-ahead
// has overlapped the making of the window. Timed: the read alone; x_cold against the cold
// read above.
void ReadDayPrefetched(benchmark::State& state) {
  const TSyntheticPackage& p = Packages().Get(static_cast<int>(state.range(0)), false);
  const TOnPackage on(p);
  const double cold = ColdSeconds(on);
  std::size_t programmes = 0;
  double taken = 0;
  for (auto _ : state) {
    TDayStore store(on.channels);
    store.Prefetch(0, on.day);
    while (store.Prefetching()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    const auto start = std::chrono::steady_clock::now();
    store.ReadData(0, on.day);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.SetIterationTime(seconds);
    taken += seconds;
    programmes = store.FDayList.Count();
  }
  state.counters["programmes"] = static_cast<double>(programmes);
  state.counters["x_cold"] = taken / static_cast<double>(std::max<std::int64_t>(state.iterations(), 1)) / cold;
}

// The same day again with the week in memory: a day switch's reading.
void ReadDayWarm(benchmark::State& state) {
  const TSyntheticPackage& p = Packages().Get(static_cast<int>(state.range(0)), false);
  const TOnPackage on(p);
  const double floor = FloorSeconds(p);
  TDayStore store(on.channels);
  for (int d = 0; d < 7; ++d) store.ReadData(0, p.monday + d);
  const TLoopClock clock;
  for (auto _ : state) {
    store.ReadData(0, on.day);
    benchmark::DoNotOptimize(store.FDayList.Count());
  }
  state.counters["x_floor"] =
      clock.PerIteration(state) / floor;
}

// The cold read when every file name on disk differs in case from the channel list.
void ReadDayColdCaseMismatch(benchmark::State& state) {
  const int channels = static_cast<int>(state.range(0));
  static std::map<int, double> matchingBySize;
  double& matching = matchingBySize[channels];
  if (matching == 0) {
    const TOnPackage on(Packages().Get(channels, false));
    matching = ColdSeconds(on);
  }
  const TOnPackage on(Packages().Get(channels, true));
  std::size_t programmes = 0;
  const TLoopClock clock;
  for (auto _ : state) {
    TDayStore store(on.channels);
    store.ReadData(0, on.day);
    programmes = store.FDayList.Count();
  }
  state.counters["programmes"] = static_cast<double>(programmes);
  state.counters["x_matching_case"] =
      clock.PerIteration(state) / matching;
}

// The look at the disk that every read of the store makes before it shows a day: the
// all-channels day asked again (TDayStore::Refresh) with nothing changed - a stat per file
// and one of the week folder, the day list kept - against a warm read of the same day,
// which makes the same look and builds the day list again.
void StaleCheckNothingChanged(benchmark::State& state) {
  const TSyntheticPackage& p = Packages().Get(static_cast<int>(state.range(0)), false);
  const TOnPackage on(p);
  TDayStore store(on.channels);
  SettleAndReadWeek(store, p);
  const double warm = MedianSeconds(9, [&] { store.ReadData(0, on.day); });
  const TLoopClock clock;
  for (auto _ : state) benchmark::DoNotOptimize(store.Refresh(0, on.day));
  state.counters["files"] = static_cast<double>(p.listingFiles.size());
  state.counters["x_warm_read"] = clock.PerIteration(state) / warm;
}

// The same look when another program has rewritten one listing file since the last one:
// that file is read and cut again, and the day list is built anew. The rewrite lies longer
// ago than the file system's clock step, as a user's switch after a script's write would;
// files written just before a look are compared byte by byte at each look until then.
void StaleCheckOneChanged(benchmark::State& state) {
  const TSyntheticPackage& p = Packages().Get(static_cast<int>(state.range(0)), false);
  const TOnPackage on(p);
  TDayStore store(on.channels);
  SettleAndReadWeek(store, p);
  const double warm = MedianSeconds(9, [&] { store.ReadData(0, on.day); });
  // The same pause before a look that finds nothing: what the pause alone costs the look
  // (caches and clock speed lost while the program waited).
  std::vector<double> unchanged;
  for (int i = 0; i < 9; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(110));
    const auto start = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(store.Refresh(0, on.day));
    unchanged.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  std::sort(unchanged.begin(), unchanged.end());
  std::size_t next = 0;
  double total = 0;
  for (auto _ : state) {
    state.PauseTiming();
    RewriteListingInPlace(p.listingFiles[next++ % p.listingFiles.size()]);
    std::this_thread::sleep_for(std::chrono::milliseconds(110));
    state.ResumeTiming();
    const auto start = std::chrono::steady_clock::now();
    const bool reread = store.Refresh(0, on.day);
    total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!reread) state.SkipWithError("the rewritten file went unseen");
  }
  const double perLook = state.iterations() ? total / static_cast<double>(state.iterations()) : 0;
  state.counters["x_warm_read"] = perLook / warm;
  state.counters["x_unchanged_after_pause"] = perLook / unchanged[unchanged.size() / 2];
}

// Matching every programme of the week in memory, each distinct title once; against the
// rule-by-rule matching of every upper-cased title that the list did before.
void MatchWeek(benchmark::State& state) {
  const TSyntheticPackage& p = Packages().Get(static_cast<int>(state.range(0)), false);
  const TOnPackage on(p);
  TDayStore store(on.channels);
  std::vector<TDayList> week(7);
  for (int d = 0; d < 7; ++d) store.ReadData(0, p.monday + d), week[static_cast<std::size_t>(d)] = std::move(store.FDayList);
  std::size_t programmes = 0;
  for (const TDayList& day : week) programmes += day.Count();

  static std::map<std::int64_t, double> beforeBySize;
  double& before = beforeBySize[state.range(0)];
  if (before == 0) before = MedianSeconds(3, [&] {
    TFavorMatcher favorites;
    std::size_t sink = 0;
    for (const TDayList& day : week)
      for (const TDayEntry& e : day) {
        const std::string upper = plat::AnsiUpperCase(e.data->FTitle);
        sink += static_cast<std::size_t>(on.rules.TypeImage(on.types, upper).ImageIndex + 1);
        sink += static_cast<std::size_t>(favorites.TypeFavorite(on.favorWords, upper) + 1);
      }
    benchmark::DoNotOptimize(sink);
  });

  TTitleMatcher matcher;
  matcher.Update(on.rules, on.types.size(), on.favorWords);
  const TLoopClock clock;
  for (auto _ : state) {
    matcher.Forget();
    std::size_t sink = 0;
    for (const TDayList& day : week)
      for (std::size_t i = 0; i < day.Count(); ++i) {
        std::uint32_t weekNumber = 0, id = 0;
        day.TitleId(i, weekNumber, id);
        const TTitleMatcher::TResult r = matcher.Match(day.Data(i).FTitle, weekNumber, id);
        sink += static_cast<std::size_t>(r.TypeIndex + r.Level + 2);
      }
    benchmark::DoNotOptimize(sink);
  }
  state.counters["programmes"] = static_cast<double>(programmes);
  state.counters["x_before"] =
      clock.PerIteration(state) / before;
}

// A mark written back into a day of many entries; against writing the file's bytes alone.
void MarkWriteBack(benchmark::State& state) {
  const int keys = static_cast<int>(state.range(0));
  char templ[] = "/tmp/vidorra-bench-mark-XXXXXX";
  if (::mkdtemp(templ) == nullptr) std::abort();
  const fs::path root = templ;
  fs::create_directories(root / "Data/Mark/08.01.2001");
  std::string text = "[09.01.2001]\r\n";
  for (int k = 0; k < keys; ++k)
    text += std::to_string(6 + k % 18) + ":" + ZeroPad(k % 60, 2) + "=" + plat::Utf8ToCp1251("Передача ") +
            std::to_string(k) + "\r\n";
  const fs::path file = root / "Data/Mark/08.01.2001/a.vdg";
  plat::WriteFileAtomic(file, text);
  fs::current_path(root);
  DefaultIni();
  Ini.DirOfData = "Data\\Mark\\";
  TChannelList channels(2);
  channels[1].name = "A";
  channels[1].channel.FFileName = "a.vdg";
  TDayStore store(channels);
  const TDateTime day = plat::EncodeDate(2001, 1, 9);
  store.ReadData(1, day);
  const double floor = MedianSeconds(5, [&] { plat::WriteFileAtomic(file, text); });
  int level = 0;
  const TLoopClock clock;
  for (auto _ : state) {
    store.FDayList.Data(store.FDayList.Count() / 2).FFavorite = level;
    level = (level + 1) % 3;
    benchmark::DoNotOptimize(store.WriteD(1, day));
  }
  state.counters["entries"] = static_cast<double>(store.FDayList.Count());
  state.counters["x_write_floor"] =
      clock.PerIteration(state) / floor;
  std::error_code ec;
  fs::remove_all(root, ec);
}

void Sizes(benchmark::internal::Benchmark* b) {
  b->Arg(300)->Arg(1000)->Arg(2000)->Unit(benchmark::kMillisecond)->Repetitions(kRepetitions)
      ->ReportAggregatesOnly(true)->MinTime(0.2);
}

BENCHMARK(Floor)->Apply(Sizes);
BENCHMARK(ReadDayCold)->Apply(Sizes);
BENCHMARK(ReadDayPrefetched)->Apply(Sizes)->UseManualTime();
BENCHMARK(ReadDayWarm)->Apply(Sizes);
BENCHMARK(ReadDayColdCaseMismatch)->Apply(Sizes);
BENCHMARK(MatchWeek)->Apply(Sizes);
BENCHMARK(StaleCheckNothingChanged)->Arg(300)->Arg(1000)->Unit(benchmark::kMillisecond)->Repetitions(kRepetitions)
    ->ReportAggregatesOnly(true)->MinTime(0.2);
BENCHMARK(StaleCheckOneChanged)->Arg(300)->Arg(1000)->Unit(benchmark::kMillisecond)->Repetitions(kRepetitions)
    ->ReportAggregatesOnly(true)->Iterations(12);
BENCHMARK(MarkWriteBack)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Repetitions(kRepetitions)
    ->ReportAggregatesOnly(true)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
