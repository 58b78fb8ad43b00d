// The advanced search as the user meets it: the real main window on synthetic packages of
// 300 and 1,000 channels x 7 days x 40 programmes, its list on all channels of one day.
// - Open: the search window opened from the main window and painted once.
// - FirstSearch: opened, a text found nowhere searched, the result list painted. Warm: the
//   main window has met the search before (steady state of repeated openings); Cold: the
//   main window has just read its day afresh, as after the start.
// - Search: in an open window that has searched once; a text found nowhere (None) and one
//   found about 16,000 times (Many).
// Every case reports stall_ms, the longest stretch of the timed work in which the event
// loop got no turn (a click or a repaint waited that long), and x_frame, that stretch
// against a 60 Hz frame. Medians over repetitions; offscreen unless QT_QPA_PLATFORM says
// otherwise.
#include <QAbstractItemView>
#include <QTableView>
#include <QApplication>
#include <QComboBox>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include <benchmark/benchmark.h>

#include "BenchMainWindow.h"
#include "BenchWindows.h"

#include "AdvFindWin.h"
#include "Dates.h"
#include "MainWin.h"
#include "QtText.h"
#include "Settings.h"
#include "SyntheticPackage.h"

namespace {

namespace fs = std::filesystem;
using TClock = std::chrono::steady_clock;

constexpr int kRepetitions = 5;
constexpr double kFrame = 1.0 / 60;

fs::path g_base;

double Seconds(TClock::time_point from, TClock::time_point to) {
  return std::chrono::duration<double>(to - from).count();
}

// A package of its own for each size, written once for the run.
const TSyntheticPackage& Package(int channels) {
  TPackageShape shape;
  shape.channels = channels;
  shape.dataFolder = "Data/Default";
  return SyntheticPackageIn(g_base / std::to_string(channels), shape);
}

// The main window on a package, shown and painted once, its list on all channels.
class TWindowOn : public TBenchMainWindow {
 public:
  explicit TWindowOn(int channels) : TBenchMainWindow(Package(channels), 1, true) {}

  // Opens the advanced search and runs body inside its modal loop; the window closes after.
  void WithSearch(const std::function<void(TAdvFindWin&)>& body) {
    QTimer::singleShot(0, win.get(), [&] {
      TAdvFindWin* w = win->AdvFindWindow();
      if (w == nullptr) std::abort();
      body(*w);
      w->close();
    });
    win->AdvFind(std::string());
  }
};

// The longest stretch between two event-loop turns of a search click, and its whole time.
struct TRunTimes {
  double total = 0;
  double stall = 0;
};

TRunTimes Run(TAdvFindWin& w, const char* utf8) {
  w.cbText->setEditText(QString::fromUtf8(utf8));
  TRunTimes times;
  const TClock::time_point start = TClock::now();
  TClock::time_point last = start;
  w.OnRunStep = [&] {
    const TClock::time_point now = TClock::now();
    times.stall = std::max(times.stall, Seconds(last, now));
    last = now;
  };
  w.bFindClick();
  const TClock::time_point ran = TClock::now();
  times.stall = std::max(times.stall, Seconds(last, ran));
  w.OnRunStep = nullptr;
  // The painting of the result list is a turn of its own.
  w.lvResult->viewport()->repaint();
  const TClock::time_point painted = TClock::now();
  times.stall = std::max(times.stall, Seconds(ran, painted));
  times.total = Seconds(start, painted);
  return times;
}

void Report(benchmark::State& state, double worstStall, std::size_t found) {
  state.counters["found"] = static_cast<double>(found);
  state.counters["stall_ms"] = worstStall * 1000;
  state.counters["x_frame"] = worstStall / kFrame;
}

// The text found nowhere, and one found about 16,000 times at each size.
constexpr const char* kNone = "кукуруза";
const char* ManyText(int channels) { return channels >= 1000 ? "погода" : "фильм"; }

void Open(benchmark::State& state) {
  TWindowOn on(static_cast<int>(state.range(0)));
  double stall = 0;
  for (auto _ : state) {
    const TClock::time_point start = TClock::now();
    double seconds = 0;
    on.WithSearch([&](TAdvFindWin& w) {
      w.repaint();
      seconds = Seconds(start, TClock::now());
    });
    stall = std::max(stall, seconds);
    state.SetIterationTime(seconds);
  }
  Report(state, stall, 0);
}

void FirstSearch(benchmark::State& state, bool cold) {
  TWindowOn on(static_cast<int>(state.range(0)));
  on.WithSearch([](TAdvFindWin& w) { Run(w, kNone); });  // the main window has met the search
  double stall = 0;
  std::size_t found = 0;
  for (auto _ : state) {
    if (cold) on.win->ReloadWeek();
    const TClock::time_point start = TClock::now();
    double seconds = 0;
    on.WithSearch([&](TAdvFindWin& w) {
      w.repaint();
      const TClock::time_point opened = TClock::now();
      const TRunTimes run = Run(w, kNone);
      seconds = Seconds(start, opened) + run.total;
      stall = std::max({stall, Seconds(start, opened), run.stall});
      found = w.Results().size();
    });
    state.SetIterationTime(seconds);
  }
  Report(state, stall, found);
}

void FirstSearchWarm(benchmark::State& state) { FirstSearch(state, false); }
void FirstSearchCold(benchmark::State& state) { FirstSearch(state, true); }

void Search(benchmark::State& state, bool many) {
  const int channels = static_cast<int>(state.range(0));
  TWindowOn on(channels);
  on.WithSearch([&](TAdvFindWin& w) {
    Run(w, kNone);  // the week gathered
    double stall = 0;
    for (auto _ : state) {
      const TRunTimes run = Run(w, many ? ManyText(channels) : kNone);
      stall = std::max(stall, run.stall);
      state.SetIterationTime(run.total);
    }
    Report(state, stall, w.Results().size());
  });
}

void SearchNone(benchmark::State& state) { Search(state, false); }
void SearchMany(benchmark::State& state) { Search(state, true); }

#define VIDORRA_SEARCH_BENCH(name)                                                              \
  BENCHMARK(name)->Arg(300)->Arg(1000)->UseManualTime()->Unit(benchmark::kMillisecond)          \
      ->Repetitions(kRepetitions)->ReportAggregatesOnly(true)->MinTime(0.2)

VIDORRA_SEARCH_BENCH(Open);
VIDORRA_SEARCH_BENCH(FirstSearchWarm);
VIDORRA_SEARCH_BENCH(FirstSearchCold);
VIDORRA_SEARCH_BENCH(SearchNone);
VIDORRA_SEARCH_BENCH(SearchMany);

}  // namespace

int main(int argc, char** argv) {
  return RunWindowBenchmarks(argc, argv, "search", [](const fs::path& base) { g_base = base; });
}
