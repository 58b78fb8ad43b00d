// Start-up: the program started as a process, from exec to its first painted list, beside a
// bare Qt main window with a menu, a tool bar and a list (bench_bare_window) started the same
// way in the same run, one after the other, so both meet the same machine load.
//
// Each size is a program folder of its own: the built program folder copied (the tool
// plug-in, the image libraries, the shipped categories, favourites and macros with their
// library pictures), a channel list of 10, 300 or 1,000 channels with logos from both image
// libraries, and a week of listings (40 programmes a day) for the week of today. The list
// shows all channels.
//
// Reported per size: the program's median time, bare_ms (the bare window's median) and
// x_bare (the median of the program's time over the bare window's, pair by pair).
// Offscreen unless QT_QPA_PLATFORM says otherwise; under Xvfb:
//   xvfb-run -a -s "-screen 0 1280x1024x24" env QT_QPA_PLATFORM=xcb build/bench/viewer/bench_startup
// VIDORRA_BENCH_KEEP=1 keeps the program folders, for profiling one start by hand (run it with
// the environment UseSettingsOf sets).
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "LaunchTiming.h"
#include "ProgramFolder.h"

namespace {

namespace fs = std::filesystem;

constexpr int kRepetitions = 11;

fs::path g_base;

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

fs::path ProgramFolder(int channels) {
  static std::map<int, fs::path> folders;
  if (auto it = folders.find(channels); it != folders.end()) return it->second;
  const fs::path root = g_base / ("startup" + std::to_string(channels));
  MakeProgramFolder(root, channels);
  return folders.emplace(channels, root).first->second;
}

void Startup(benchmark::State& state) {
  const fs::path root = ProgramFolder(static_cast<int>(state.range(0)));
  UseSettingsOf(root);
  ::setenv("VIDORRA_REPORT_FIRST_LIST", "1", 1);
  const std::string program = (root / "vidorra").string();
  const std::string bare = BARE_WINDOW;
  std::vector<double> ratios, bareTimes;
  int rows = 0;
  bool bareFirst = true;
  for (auto _ : state) {
    // Taking turns at going first, so neither always finds the other's pages in the cache.
    double bareSeconds = 0;
    if (bareFirst) bareSeconds = LaunchToFirstList(bare).seconds;
    const TLaunch launch = LaunchToFirstList(program);
    if (!bareFirst) bareSeconds = LaunchToFirstList(bare).seconds;
    bareFirst = !bareFirst;
    rows = launch.rows;
    bareTimes.push_back(bareSeconds);
    ratios.push_back(launch.seconds / bareSeconds);
    state.SetIterationTime(launch.seconds);
  }
  ::unsetenv("VIDORRA_REPORT_FIRST_LIST");
  state.counters["rows"] = rows;
  state.counters["bare_ms"] = Median(bareTimes) * 1000;
  state.counters["x_bare"] = Median(ratios);
}

BENCHMARK(Startup)->Arg(10)->Arg(300)->Arg(1000)->UseManualTime()->Unit(benchmark::kMillisecond)
    ->Repetitions(kRepetitions)->ReportAggregatesOnly(true)->Iterations(1);

}  // namespace

int main(int argc, char** argv) { return RunProgramBenchmarks(argc, argv, "startup", g_base); }
