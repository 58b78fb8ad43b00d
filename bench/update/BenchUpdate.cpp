// The update window on a list of 10,000 entries: reading and checking the list (parse, the
// signature over it, the work test of every entry), filling the rows, and opening the window
// until its rows are shown. What the user feels is how long the window stops answering:
// `stall_ms` is the longest gap between two turns of the event loop while the window opens,
// measured against the same list read and filled all at once on the window's thread
// (`OneBlock`, the way the window used to do it). Offscreen unless QT_QPA_PLATFORM says
// otherwise.
#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <QTreeView>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <benchmark/benchmark.h>

#include "BenchWindows.h"

#include "Encoding.h"
#include "Settings.h"
#include "Signature.h"
#include "SyntheticPackage.h"
#include "TextFile.h"
#include "Update.h"
#include "UpdateList.h"
#include "UpdateManifest.h"

namespace fs = std::filesystem;

namespace {

constexpr int kRepetitions = 5;
fs::path g_base;
std::string g_key;

// A program folder whose signed list offers `entries` entries, each a data file in place and
// a program file to stage, every one of them still to do.
void MakeFolder(int entries) {
  fs::remove_all(g_base);
  fs::create_directories(g_base / "Data/Default");
  std::string list = "[Updates]\r\n";
  TUpdateManifest manifest;
  manifest.Serial = 1;
  for (int i = 0; i < entries; ++i) {
    const std::string n = std::to_string(i);
    list += "01.03.2024:" + W1251("Обновление ") + n + "=+file" + n + ".bin:Data\\Default\\file" + n + ".bin;$prog" +
            n + ".bin:prog" + n + "\r\n";
    manifest.Files.push_back({"file" + n + ".bin", 4, plat::Sha256Hex("data")});
    manifest.Files.push_back({"prog" + n + ".bin", 4, plat::Sha256Hex("prog")});
  }
  manifest.ListSha256 = plat::Sha256Hex(list);
  const plat::TSignKeyPair keys = *plat::MakeSignKeyPair();
  g_key = plat::ToBase64(keys.Public);
  plat::WriteFileAtomic(g_base / "updates.lst", list);
  plat::WriteFileAtomic(g_base / "updates.lst.sig", *SignManifest(manifest, keys.Secret));
  ProgramDir = g_base.string() + "/";
  Ini.UpdateKey = g_key;
}

// The longest time the event loop did not turn, while `work` runs the loop until `done`.
class TStallMeter {
 public:
  TStallMeter() {
    timer_.setInterval(0);
    QObject::connect(&timer_, &QTimer::timeout, [this] { Tick(); });
  }
  void Start() {
    longest_ = 0;
    clock_.start();
    last_ = 0;
    timer_.start();
  }
  double StopMs() {
    Tick();
    timer_.stop();
    return static_cast<double>(longest_) / 1e6;
  }

 private:
  void Tick() {
    const qint64 now = clock_.nsecsElapsed();
    longest_ = std::max(longest_, now - last_);
    last_ = now;
  }
  QTimer timer_;
  QElapsedTimer clock_;
  qint64 last_ = 0;
  qint64 longest_ = 0;
};

void Parse(benchmark::State& state) {
  MakeFolder(static_cast<int>(state.range(0)));
  std::size_t rows = 0;
  for (auto _ : state) {
    const TUpdateListRead read = ReadUpdateListWithWork(ProgramDir, g_key, 0);
    rows = read.Rows.size();
    if (!read.List.Trusted()) state.SkipWithError("the list is not trusted");
  }
  state.counters["rows"] = static_cast<double>(rows);
}

void Fill(benchmark::State& state) {
  MakeFolder(static_cast<int>(state.range(0)));
  const TUpdateListRead read = ReadUpdateListWithWork(ProgramDir, g_key, 0);
  QTreeView view;
  TUpdateRowsModel model;
  view.setModel(&model);
  view.setUniformRowHeights(true);
  view.show();
  for (auto _ : state) {
    std::vector<TUpdateRowsModel::TRow> rows;
    rows.reserve(read.Rows.size());
    for (const std::size_t i : read.Rows)
      rows.push_back({QString::fromStdString(plat::Cp1251ToUtf8(read.List.Entries()[i].DateText)),
                      QString::fromStdString(plat::Cp1251ToUtf8(read.List.Entries()[i].Description)), i, false});
    model.Reset(std::move(rows));
    QApplication::processEvents();
  }
  state.counters["rows"] = model.rowCount();
}

// The window opened until its rows are shown; stall_ms: the longest the window was deaf.
void OpenWindow(benchmark::State& state) {
  MakeFolder(static_cast<int>(state.range(0)));
  TStallMeter meter;
  double stall = 0;
  int rows = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    meter.Start();
    TUpdateWin win;
    win.show();
    while (win.Reading()) QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    QApplication::processEvents();
    stall = std::max(stall, meter.StopMs());
    rows = win.findChild<QTreeView*>(QStringLiteral("lvData"))->model()->rowCount();
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  state.counters["rows"] = rows;
  state.counters["stall_ms"] = stall;
}

// The same list read, checked and filled all at once on the window's thread.
void OneBlock(benchmark::State& state) {
  MakeFolder(static_cast<int>(state.range(0)));
  TStallMeter meter;
  double stall = 0;
  QTreeView view;
  TUpdateRowsModel model;
  view.setModel(&model);
  view.show();
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    meter.Start();
    QTimer::singleShot(0, [&] {
      const TUpdateListRead read = ReadUpdateListWithWork(ProgramDir, g_key, 0);
      std::vector<TUpdateRowsModel::TRow> rows;
      for (const std::size_t i : read.Rows)
        rows.push_back({QString::fromStdString(plat::Cp1251ToUtf8(read.List.Entries()[i].DateText)),
                        QString::fromStdString(plat::Cp1251ToUtf8(read.List.Entries()[i].Description)), i, false});
      model.Reset(std::move(rows));
    });
    QApplication::processEvents();
    QApplication::processEvents();
    stall = std::max(stall, meter.StopMs());
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  state.counters["stall_ms"] = stall;
}

}  // namespace

BENCHMARK(Parse)->Arg(10000)->Unit(benchmark::kMillisecond)->Repetitions(kRepetitions)->ReportAggregatesOnly(true);
BENCHMARK(Fill)->Arg(10000)->Unit(benchmark::kMillisecond)->Repetitions(kRepetitions)->ReportAggregatesOnly(true);
BENCHMARK(OpenWindow)
    ->Arg(10000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(kRepetitions)
    ->ReportAggregatesOnly(true);
BENCHMARK(OneBlock)
    ->Arg(10000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(kRepetitions)
    ->ReportAggregatesOnly(true);

int main(int argc, char** argv) {
  return RunWindowBenchmarks(argc, argv, "update", [](const fs::path& root) {
    g_base = root / "Vidorra";
    fs::create_directories(g_base);
    UseSettingsFolder(root);
    fs::current_path(root);
    DefaultIni();
  });
}
