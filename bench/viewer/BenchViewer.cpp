// What the user waits for in the main window, on synthetic packages of 300, 1,000 and 2,000
// channels x 7 days x 40 programmes, the list on all channels:
// - Launch: the whole program started as a process, from exec to the first paint of the
//   filled list (the program says when, asked by VIDORRA_REPORT_FIRST_LIST). Launch/0 is a
//   package without channels: what the start costs before any listing is read.
// - DaySwitch: another day chosen in the main window and the window painted, with the week
//   in memory (warm; each switch looks at every listing file's stamp first) and without it
//   (cold: the week dropped before each switch), and after another program rewrote one
//   listing file (which the switch reads again).
// Medians over repetitions; each case also reports its ratio to the frame or the aim it is
// held to (x_frame: a 60 Hz frame; x_aim: 250 ms). Offscreen unless QT_QPA_PLATFORM says
// otherwise (xcb under Xvfb works too).
#include <QApplication>
#include <QTableView>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <benchmark/benchmark.h>

#include "BenchMainWindow.h"
#include "BenchWindows.h"
#include "Dates.h"
#include "LaunchTiming.h"
#include "MainWin.h"
#include "Settings.h"
#include "SyntheticPackage.h"
#include "WeekStore.h"

namespace {

namespace fs = std::filesystem;

constexpr int kRepetitions = 5;
constexpr double kFrame = 1.0 / 60;
constexpr double kLaunchAim = 0.250;

// A program folder of its own for each size: the program copied in, the package as its
// default data package, settings and lock in the folder too.
struct TProgramFolder {
  fs::path root;
  fs::path program;
  TSyntheticPackage package;
};

fs::path g_base;

const TProgramFolder& Folder(int channels, TDateTime monday, const char* kind) {
  static std::map<std::string, TProgramFolder> folders;
  const std::string key = std::string(kind) + std::to_string(channels);
  auto it = folders.find(key);
  if (it != folders.end()) return it->second;
  TProgramFolder f;
  f.root = g_base / key;
  fs::create_directories(f.root);
  f.program = f.root / "vidorra";
  fs::copy_file(fs::path(VIDORRA_PROGRAM_DIR) / "vidorra", f.program, fs::copy_options::overwrite_existing);
  TPackageShape shape;
  shape.channels = channels;
  shape.monday = monday;
  shape.dataFolder = "Data/Default";
  f.package = WriteSyntheticPackage(f.root, shape);
  return folders.emplace(key, std::move(f)).first->second;
}

// Runs the program once; the seconds from its start to its first painted list.
double LaunchOnce(const TProgramFolder& f, int& rows) {
  const TLaunch launch = LaunchToFirstList(f.program.string());
  rows = launch.rows;
  return launch.seconds;
}

void Launch(benchmark::State& state) {
  // The week of today, as the program shows it at start.
  const TProgramFolder& f = Folder(static_cast<int>(state.range(0)), WeekBegin(ValidDate()), "launch");
  UseSettingsOf(f.root);
  ::setenv("VIDORRA_REPORT_FIRST_LIST", "1", 1);
  int rows = 0;
  double total = 0;
  for (auto _ : state) {
    const double seconds = LaunchOnce(f, rows);
    total += seconds;
    state.SetIterationTime(seconds);
  }
  ::unsetenv("VIDORRA_REPORT_FIRST_LIST");
  state.counters["rows"] = rows;
  state.counters["x_aim"] = state.iterations() ? total / static_cast<double>(state.iterations()) / kLaunchAim : 0;
}

// The main window on a package, in this process, shown and painted once.
class TWindowOn : public TBenchMainWindow {
 public:
  explicit TWindowOn(int channels) : TBenchMainWindow(Folder(channels, 0, "window").package, 1, true) {}
};

void DaySwitch(benchmark::State& state, bool warm) {
  TWindowOn on(static_cast<int>(state.range(0)));
  TMainWin& win = *on.win;
  for (int d = 0; d < 7; ++d) win.ChangeDay(d);  // the whole week in memory
  int day = 1;
  double total = 0;
  for (auto _ : state) {
    if (!warm) {
      state.PauseTiming();
      win.Store().DropWeek();
      state.ResumeTiming();
    }
    const auto start = std::chrono::steady_clock::now();
    day = day == 1 ? 2 : 1;
    win.ChangeDay(day);
    win.repaint();
    total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  state.counters["rows"] = static_cast<double>(win.findChild<QTableView*>(QStringLiteral("lvData"))->model()->rowCount());
  state.counters["x_frame"] = state.iterations() ? total / static_cast<double>(state.iterations()) / kFrame : 0;
}

void DaySwitchWarm(benchmark::State& state) { DaySwitch(state, true); }
void DaySwitchCold(benchmark::State& state) { DaySwitch(state, false); }

// A day switch after another program rewrote one listing file of the week in place (one
// comment line more or less), longer ago than the file system's clock step: the switch's
// look at the disk reads that file again. Against the same switch after the same pause with
// nothing written (x_unchanged): what the new file itself costs.
void DaySwitchOneFileChanged(benchmark::State& state) {
  TWindowOn on(static_cast<int>(state.range(0)));
  TMainWin& win = *on.win;
  for (int d = 0; d < 7; ++d) win.ChangeDay(d);
  const std::vector<fs::path>& files = Folder(static_cast<int>(state.range(0)), 0, "window").package.listingFiles;
  int day = 1;
  auto timedSwitch = [&] {
    const auto start = std::chrono::steady_clock::now();
    day = day == 1 ? 2 : 1;
    win.ChangeDay(day);
    win.repaint();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  };
  std::vector<double> unchanged;
  for (int i = 0; i < 7; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(110));
    unchanged.push_back(timedSwitch());
  }
  std::sort(unchanged.begin(), unchanged.end());
  std::size_t next = 0;
  double total = 0;
  for (auto _ : state) {
    state.PauseTiming();
    RewriteListingInPlace(files[next++ % files.size()]);
    std::this_thread::sleep_for(std::chrono::milliseconds(110));
    state.ResumeTiming();
    total += timedSwitch();
  }
  const double perSwitch = state.iterations() ? total / static_cast<double>(state.iterations()) : 0;
  state.counters["x_frame"] = perSwitch / kFrame;
  state.counters["x_unchanged"] = perSwitch / unchanged[unchanged.size() / 2];
}

BENCHMARK(Launch)->Arg(0)->Arg(300)->Arg(1000)->Arg(2000)->UseManualTime()->Unit(benchmark::kMillisecond)
    ->Repetitions(kRepetitions)->ReportAggregatesOnly(true)->Iterations(3);
BENCHMARK(DaySwitchWarm)->Arg(300)->Arg(1000)->Arg(2000)->Unit(benchmark::kMillisecond)
    ->Repetitions(kRepetitions)->ReportAggregatesOnly(true)->MinTime(0.3);
BENCHMARK(DaySwitchCold)->Arg(300)->Arg(1000)->Arg(2000)->Unit(benchmark::kMillisecond)
    ->Repetitions(kRepetitions)->ReportAggregatesOnly(true)->MinTime(0.3);
BENCHMARK(DaySwitchOneFileChanged)->Arg(300)->Arg(1000)->Unit(benchmark::kMillisecond)
    ->Repetitions(kRepetitions)->ReportAggregatesOnly(true)->Iterations(10);

}  // namespace

int main(int argc, char** argv) {
  return RunWindowBenchmarks(argc, argv, "viewer", [](const fs::path& base) { g_base = base; });
}
