// What the allocator's heap padding (PadNewHeaps, viewer/HeapPadding.h) costs and gains, the
// program run as a process (bench_memory_program: the program with the padding the benchmark
// names) with each padding in turn, one after the other in every round, so all meet the same
// machine load:
//   none    glibc's defaults all the time;
//   start   padded until the first list has painted, then glibc's padding again;
//   always  padded all the time, as main.cpp does.
// Reported, as counters named after the padding:
// - Startup/<channels>: <padding>_ms, the time from exec to the first painted list, measured
//   as bench_startup does, on program folders made as its are; x_none_<padding>: its ratio to
//   none's time in the same round.
// - Memory/<channels>: the resident memory (VmRSS) in MB once the first list and the work left
//   until after it are done (<padding>_start_mb), and after an hour of use, taken as a switch
//   every 10 seconds: 360 switches, every sixth to the other of two stored weeks and the others
//   to another day (<padding>_after_mb); <padding>_heap_mb: what glibc's heaps (mallinfo2:
//   arena plus mapped blocks) hold from the system then, <padding>_free_mb the free part of it;
//   <padding>_idle_mb the resident memory once the window's idle trim (viewer/IdleTrim.h) has
//   run after its quiet, <padding>_idle_x_start its ratio to <padding>_start_mb, and
//   <padding>_trim_ms how long that trim held the window's thread; <padding>_trimmed_mb the
//   resident memory after another malloc_trim (what the idle trim left to give back).
//   The switches follow each other at once: what the program's timers would do in a real hour
//   is not in it.
// Offscreen unless QT_QPA_PLATFORM says otherwise. VIDORRA_BENCH_KEEP=1 keeps the program
// folders, for running the program by hand (with the environment UseSettingsOf sets).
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

constexpr int kStartRepetitions = 11;
constexpr int kMemoryRepetitions = 3;
constexpr int kHourOfSwitches = 360;
const std::vector<std::string> kPaddings = {"none", "start", "always"};

fs::path g_base;

// The program folder of a size with that many stored weeks, the program run from there.
std::string ProgramIn(int channels, int weeks) {
  static std::map<std::pair<int, int>, fs::path> folders;
  auto it = folders.find({channels, weeks});
  if (it == folders.end()) {
    const fs::path root = g_base / ("memory" + std::to_string(channels) + "x" + std::to_string(weeks));
    MakeProgramFolder(root, channels, weeks);
    fs::copy_file(MEMORY_PROGRAM, root / "vidorra-memory");
    it = folders.emplace(std::pair(channels, weeks), root).first;
  }
  UseSettingsOf(it->second);
  return (it->second / "vidorra-memory").string();
}

// Each round starts with another padding, so none always finds the others' pages in the cache.
template <class Run>
void InTurn(std::size_t round, Run run) {
  for (std::size_t k = 0; k < kPaddings.size(); ++k) {
    const std::string& padding = kPaddings[(round + k) % kPaddings.size()];
    ::setenv("VIDORRA_BENCH_HEAPS", padding.c_str(), 1);
    run(padding);
  }
  ::unsetenv("VIDORRA_BENCH_HEAPS");
}

void Startup(benchmark::State& state) {
  const std::string program = ProgramIn(static_cast<int>(state.range(0)), 1);
  ::setenv("VIDORRA_REPORT_FIRST_LIST", "1", 1);
  static std::size_t round = 0;
  std::map<std::string, double> seconds;
  int rows = 0;
  for (auto _ : state) {
    InTurn(round++, [&](const std::string& padding) {
      const TLaunch launch = LaunchToFirstList(program);
      rows = launch.rows;
      seconds[padding] = launch.seconds;
    });
    state.SetIterationTime(seconds["none"]);
  }
  ::unsetenv("VIDORRA_REPORT_FIRST_LIST");
  state.counters["rows"] = rows;
  for (const std::string& padding : kPaddings) {
    state.counters[padding + "_ms"] = seconds[padding] * 1000;
    if (padding != "none") state.counters["x_none_" + padding] = seconds[padding] / seconds["none"];
  }
}

struct TMemory {
  double rssMb = 0;
  double heapMb = 0;
  double freeMb = 0;
};

// Aborts when the program did not report: a benchmark without its figure has nothing to say.
[[noreturn]] void NoReport(const std::string& what, const std::string& text) {
  std::fprintf(stderr, "the program did not report %s:\n%s\n", what.c_str(), text.c_str());
  std::abort();
}

TMemory MemoryReport(const std::string& text, const std::string& when) {
  const std::size_t at = text.find("memory " + when + " ");
  long rss = 0, hwm = 0;
  std::size_t heap = 0, mapped = 0, used = 0, free = 0;
  if (at == std::string::npos ||
      std::sscanf(text.c_str() + at + 8 + when.size(),
                  "rss_kb %ld hwm_kb %ld heap_kb %zu mapped_kb %zu used_kb %zu free_kb %zu", &rss, &hwm, &heap,
                  &mapped, &used, &free) != 6) {
    NoReport("its memory " + when, text);
  }
  return {rss / 1024.0, (heap + mapped) / 1024.0, free / 1024.0};
}

// How long the idle trim took, in ms.
double TrimReport(const std::string& text) {
  const std::size_t at = text.find("idle-trim us ");
  long long us = -1;
  if (at == std::string::npos || std::sscanf(text.c_str() + at + 13, "%lld", &us) != 1 || us < 0) {
    NoReport("its idle trim", text);
  }
  return static_cast<double>(us) / 1000.0;
}

void Memory(benchmark::State& state) {
  const std::string program = ProgramIn(static_cast<int>(state.range(0)), 2);
  ::setenv("VIDORRA_BENCH_SWITCHES", std::to_string(kHourOfSwitches).c_str(), 1);
  static std::size_t round = 0;
  struct TRun {
    TMemory start, after, idle, trimmed;
    double trimMs = 0;
  };
  std::map<std::string, TRun> memory;
  for (auto _ : state) {
    InTurn(round++, [&](const std::string& padding) {
      const std::string text = RunForOutput(program);
      memory[padding] = {MemoryReport(text, "start"), MemoryReport(text, "after"), MemoryReport(text, "idle"),
                         MemoryReport(text, "trimmed"), TrimReport(text)};
    });
  }
  ::unsetenv("VIDORRA_BENCH_SWITCHES");
  for (const auto& [padding, m] : memory) {
    state.counters[padding + "_start_mb"] = m.start.rssMb;
    state.counters[padding + "_after_mb"] = m.after.rssMb;
    state.counters[padding + "_heap_mb"] = m.after.heapMb;
    state.counters[padding + "_free_mb"] = m.after.freeMb;
    state.counters[padding + "_idle_mb"] = m.idle.rssMb;
    state.counters[padding + "_idle_x_start"] = m.idle.rssMb / m.start.rssMb;
    state.counters[padding + "_trim_ms"] = m.trimMs;
    state.counters[padding + "_trimmed_mb"] = m.trimmed.rssMb;
  }
}

BENCHMARK(Startup)->Arg(10)->Arg(300)->Arg(1000)->UseManualTime()->Unit(benchmark::kMillisecond)
    ->Repetitions(kStartRepetitions)->ReportAggregatesOnly(true)->Iterations(1);
BENCHMARK(Memory)->Arg(10)->Arg(300)->Arg(1000)->Unit(benchmark::kSecond)->Repetitions(kMemoryRepetitions)
    ->ReportAggregatesOnly(true)->Iterations(1);

}  // namespace

int main(int argc, char** argv) { return RunProgramBenchmarks(argc, argv, "memory", g_base); }
