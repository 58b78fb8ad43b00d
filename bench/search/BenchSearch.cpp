// The advanced search over the whole week of the synthetic 300-channel package (7 days x 40
// programmes per channel, 84,000 programmes): the search alone with the week loaded, a
// search with every filter ticked, and the first search of a window including reading the
// week; each against the floor of merely reading the week's bytes, measured in the same
// run (x_floor). The files are warm in the page cache throughout.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <vector>

#include <benchmark/benchmark.h>

#include "AdvFind.h"
#include "Catalogues.h"
#include "Encoding.h"
#include "Settings.h"
#include "BenchTiming.h"
#include "SyntheticPackage.h"

namespace {

namespace fs = std::filesystem;

// The package, written once for the run and removed at its end, with the settings, the
// captured week and the catalogues of a search on it.
class TBench {
 public:
  TBench() {
    char templ[] = "/tmp/vidorra-bench-search-XXXXXX";
    if (::mkdtemp(templ) == nullptr) std::abort();
    package = WriteSyntheticPackage(templ);
    fs::current_path(package.root);
    DefaultIni();
    Ini.DirOfData = package.dirOfData;
    Ini.TimeFormat[2] = "%begin%-%end%";
    week.DirOfData = package.dirOfData;
    for (int d = 0; d < 7; ++d) week.WeekDates[static_cast<std::size_t>(d)] = package.monday + d;
    week.Channels = ReadChannels();
    types = ReadTypes();
    rules.Types = types;
    ReadFavorites(rules.FavorWords);
    rules.TimeFormat = Ini.TimeFormat[2];
    rules.NewDay = Ini.NewDay;
    floor = MedianSeconds(9, [&] { ReadBytes(package.listingFiles); });
  }
  ~TBench() {
    std::error_code ec;
    fs::current_path("/", ec);
    fs::remove_all(package.root, ec);
  }

  TSyntheticPackage package;
  TFindWeek week;
  std::vector<TType> types;
  TFindRules rules;
  double floor = 0;
};

TBench& Bench() {
  static TBench bench;
  return bench;
}

TFindFilter Text(const char* utf8) {
  TFindFilter filter;
  filter.Text = plat::Utf8ToCp1251(utf8);
  return filter;
}

void Report(benchmark::State& state, const TLoopClock& clock, std::size_t found, std::size_t programmes) {
  state.counters["found"] = static_cast<double>(found);
  state.counters["programmes"] = static_cast<double>(programmes);
  state.counters["x_floor"] = clock.PerIteration(state) / Bench().floor;
}

// Merely reading the week's bytes: what any search of the files must pay once.
void Floor(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(ReadBytes(Bench().package.listingFiles));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * Bench().package.listingBytes));
}

// A search of a window whose week is loaded: a word found in thousands of titles.
void SearchLoaded(benchmark::State& state) {
  TBench& b = Bench();
  TAdvFind find(b.week);
  find.LoadWeek({});
  find.MatchData(Text("итоги"), b.rules, {});
  std::size_t found = 0;
  const TLoopClock clock;
  for (auto _ : state) found = find.MatchData(Text("новости"), b.rules, {}).size();
  Report(state, clock, found, find.Count());
}

// The same with every filter ticked.
void SearchLoadedFiltered(benchmark::State& state) {
  TBench& b = Bench();
  TAdvFind find(b.week);
  find.LoadWeek({});
  TFindFilter filter = Text("новости");
  filter.ByChannel = true;
  filter.Channel = 7;
  filter.ByDay = true;
  filter.Day = 3;
  filter.ByType = true;
  filter.Type = 0;
  std::size_t found = 0;
  const TLoopClock clock;
  for (auto _ : state) found = find.MatchData(filter, b.rules, {}).size();
  Report(state, clock, found, find.Count());
}

// The first search of a window: the week read and cut, then matched.
void FirstSearch(benchmark::State& state) {
  TBench& b = Bench();
  std::size_t found = 0;
  std::size_t programmes = 0;
  const TLoopClock clock;
  for (auto _ : state) {
    TAdvFind find(b.week);
    find.LoadWeek({});
    found = find.MatchData(Text("новости"), b.rules, {}).size();
    programmes = find.Count();
  }
  Report(state, clock, found, programmes);
}

constexpr int kRepetitions = 5;

BENCHMARK(Floor)->Unit(benchmark::kMillisecond)->Repetitions(kRepetitions)->ReportAggregatesOnly(true);
BENCHMARK(SearchLoaded)->Unit(benchmark::kMillisecond)->Repetitions(kRepetitions)->ReportAggregatesOnly(true);
BENCHMARK(SearchLoadedFiltered)->Unit(benchmark::kMillisecond)->Repetitions(kRepetitions)->ReportAggregatesOnly(true);
BENCHMARK(FirstSearch)->Unit(benchmark::kMillisecond)->Repetitions(kRepetitions)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
