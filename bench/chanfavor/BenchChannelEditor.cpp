// The channel list editor on synthetic packages of 300 and 1,000 channels: the window made,
// shown with its first channel selected, and closed with OK, which writes channel.chl.
// Medians over repetitions, each with its ratio to the aim it is held to (x_aim: 250 ms,
// the longest a modal window may take to appear or to close and still feel at hand).
// Offscreen unless QT_QPA_PLATFORM says otherwise.
#include <unistd.h>

#include <QApplication>
#include <QPushButton>
#include <chrono>
#include <cstdlib>
#include <filesystem>

#include <benchmark/benchmark.h>

#include "BenchWindows.h"

#include "Channels.h"
#include "Settings.h"
#include "SyntheticPackage.h"

namespace {

namespace fs = std::filesystem;

constexpr int kRepetitions = 5;
constexpr double kAim = 0.250;

fs::path g_base;

// A program folder for each size, the package as its default data package.
const TSyntheticPackage& Package(int channels) {
  TPackageShape shape;
  shape.channels = channels;
  shape.days = 1;
  shape.programmes = 1;
  return SyntheticPackageIn(g_base / std::to_string(channels), shape);
}

void OpenAndOk(benchmark::State& state) {
  UseSyntheticPackage(Package(static_cast<int>(state.range(0))));
  double total = 0;
  int rows = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    {
      TChannWin editor;
      editor.show();
      QApplication::processEvents();
      rows = editor.RowCount();
      editor.bOK->click();
      QApplication::processEvents();
    }
    const std::chrono::duration<double> seconds = std::chrono::steady_clock::now() - start;
    total += seconds.count();
    state.SetIterationTime(seconds.count());
  }
  state.counters["rows"] = rows;
  state.counters["x_aim"] = state.iterations() ? total / static_cast<double>(state.iterations()) / kAim : 0;
}

}  // namespace

BENCHMARK(OpenAndOk)
    ->Arg(300)
    ->Arg(1000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(kRepetitions)
    ->ReportAggregatesOnly(true);

int main(int argc, char** argv) {
  return RunWindowBenchmarks(argc, argv, "chanfavor", [](const fs::path& base) { g_base = base; });
}
