// The reminder list at start-up with a large reminder.rml: the file read into reminders,
// and the whole list window made over it (the file read, the rows and the main menu's
// submenu built once). Ratios are to the file alone, measured in the same run.
//
// - ReadFile: ReadRemindFile of n entries (a fifth of them unreadable and dropped).
// - ReadList: TRemindWin::ReadList of the same file, with the submenu hooked in.
#include <QApplication>
#include <QMenu>
#include <benchmark/benchmark.h>

#include "BenchWindows.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "DateTime.h"
#include "ReminderHooks.h"
#include "RemindWin.h"
#include "Reminders.h"

namespace fs = std::filesystem;

namespace {

std::string g_base;
constexpr int kRepetitions = 5;

// A package folder with n entries: daily, weekday and one-time reminders of next year, and
// every fifth one of an unknown kind.
std::string PackageWith(int n) {
  const std::string dir = g_base + "/p" + std::to_string(n) + "/";
  if (fs::exists(dir + "reminder.rml")) return dir;
  fs::create_directories(dir);
  std::ofstream out(dir + "reminder.rml", std::ios::binary);
  for (int i = 0; i < n; ++i) {
    const int kind = i % 5 == 4 ? 9 : 1 + i % 3;
    out << "[Reminder" << i + 1 << "]\r\nType=" << kind << "\r\nTime=" << (i % 24 < 10 ? "0" : "") << i % 24 << ":"
        << (i % 60 < 10 ? "0" : "") << i % 60 << "\r\n";
    if (kind == 1) out << "Date=15.06.2099\r\n";
    if (kind == 3) out << "DayOfWeek=" << i % 7 << "\r\n";
    out << "Text=Reminder number " << i << "|second line of the text\r\nFavorit=-1\r\n";
  }
  return dir;
}

void ReadFile(benchmark::State& state) {
  const std::string file = RemindFileName(PackageWith(static_cast<int>(state.range(0))));
  std::size_t count = 0;
  for (auto _ : state) count = ReadRemindFile(file, plat::Now()).size();
  state.counters["entries"] = static_cast<double>(count);
}

void ReadList(benchmark::State& state) {
  const std::string dir = PackageWith(static_cast<int>(state.range(0)));
  QMenu menu;
  ReminderHooks().RemindsMenu = &menu;
  TRemindWin win;
  for (auto _ : state) {
    win.ReadList(dir);
    benchmark::DoNotOptimize(menu.actions().size());
  }
  state.counters["entries"] = static_cast<double>(win.List().Count());
  state.counters["menu items"] = static_cast<double>(menu.actions().size());
  // Nothing is written back: the window's save at its end goes to an empty folder.
  win.ReadList(g_base + "/none/");
  ReminderHooks().RemindsMenu = nullptr;
}

BENCHMARK(ReadFile)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Repetitions(kRepetitions)
    ->ReportAggregatesOnly(true);
BENCHMARK(ReadList)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Repetitions(kRepetitions)
    ->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
  return RunWindowBenchmarks(argc, argv, "reminders", [](const fs::path& base) { g_base = base.string(); });
}
