// The program as main.cpp starts it, for bench_memory, with the allocator's heap padding the
// benchmark names in VIDORRA_BENCH_HEAPS:
//   none    glibc's defaults all the time;
//   start   padded (PadNewHeaps) until the first list has painted, glibc's padding after it;
//   always  padded all the time, as main.cpp does.
// With VIDORRA_REPORT_FIRST_LIST it reports its first list and ends, as the program does. With
// VIDORRA_BENCH_SWITCHES=n it instead reports its memory once the first list and the work left
// until after it are done ("memory start ..."), then makes n switches in the main window, each
// from the event loop as a user's click comes, every sixth to the other stored week and the
// others to another day, reports its memory again ("memory after ..."), waits for the window's
// idle trim (TIdleTrim, viewer/IdleTrim.h) to give the heap back after its quiet and reports
// it ("memory idle ..." and "idle-trim us <time the trim took>"), once more after a
// malloc_trim of its own ("memory trimmed ...": what the idle trim left to give back) and ends.
#include <malloc.h>

#include <QApplication>
#include <QComboBox>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "Encoding.h"
#include "HeapPadding.h"
#include "IdleTrim.h"
#include "MainWin.h"
#include "Paths.h"
#include "ProgramEntry.h"

namespace {

// M_TOP_PAD as glibc starts (DEFAULT_TOP_PAD, mallopt(3)).
constexpr int kGlibcTopPad = 128 << 10;

long StatusKilobytes(const std::string& field) {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.starts_with(field + ":")) return std::atol(line.c_str() + field.size() + 1);
  }
  return -1;
}

void ReportMemory(const char* when) {
  const struct mallinfo2 heap = mallinfo2();
  std::printf("memory %s rss_kb %ld hwm_kb %ld heap_kb %zu mapped_kb %zu used_kb %zu free_kb %zu\n", when,
              StatusKilobytes("VmRSS"), StatusKilobytes("VmHWM"), heap.arena / 1024, heap.hblkhd / 1024,
              (heap.uordblks + heap.hblkhd) / 1024, heap.fordblks / 1024);
  std::fflush(stdout);
}

// One click every time the event loop comes round, so what a click leaves to the loop (deferred
// deletes, queued paints) is done before the next, as it is between a user's clicks.
class TSwitches : public QObject {
 public:
  explicit TSwitches(int count) : left_(count) {
    auto* box = MainWin->findChild<QComboBox*>(QStringLiteral("cbWeek"));
    // The package holds two weeks: the switches go to the one not shown.
    if (box->count() != 2) {
      std::fprintf(stderr, "the week box lists %d weeks, not the package's two\n", box->count());
      std::exit(1);
    }
    weekNow_ = box->currentIndex();
    weekOther_ = 1 - weekNow_;
    // The window's own trim, after its own quiet, timed: it runs on the window's thread.
    MainWin->IdleTrim().Set(TIdleTrim::kQuiet, [this] {
      const auto start = std::chrono::steady_clock::now();
      TIdleTrim::ReleaseFreeHeap();
      trimUs_ = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start).count();
    });
    timer_.setInterval(0);
    connect(&timer_, &QTimer::timeout, this, &TSwitches::Next);
    timer_.start();
  }

 private:
  void Next() {
    if (left_ == 0) {
      timer_.stop();
      ReportMemory("after");
      trimsBefore_ = MainWin->IdleTrim().Trims();
      if (!MainWin->IdleTrim().Pending()) {
        std::fprintf(stderr, "no idle trim waits after the switches\n");
        std::exit(1);
      }
      // The loop idles until the trim has run, as the program's would.
      connect(&idle_, &QTimer::timeout, this, &TSwitches::AwaitTrim);
      idle_.start(100);
      return;
    }
    --left_;
    if (++made_ % 6 == 0) {
      std::swap(weekNow_, weekOther_);
      MainWin->cbWeekChange(weekNow_);
    } else {
      day_ = (day_ + 1) % 7;
      MainWin->ChangeDay(day_);
    }
    MainWin->repaint();
  }

  void AwaitTrim() {
    if (MainWin->IdleTrim().Trims() == trimsBefore_) return;
    idle_.stop();
    ReportMemory("idle");
    std::printf("idle-trim us %lld\n", static_cast<long long>(trimUs_));
    // What the idle trim left that glibc could still give back.
    malloc_trim(0);
    ReportMemory("trimmed");
    QCoreApplication::quit();
  }

  QTimer timer_;
  QTimer idle_;
  int trimsBefore_ = 0;
  long long trimUs_ = -1;
  int left_;
  int made_ = 0;
  int day_ = 0;
  int weekNow_ = 0;
  int weekOther_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
  const char* heaps = std::getenv("VIDORRA_BENCH_HEAPS");
  const std::string policy = heaps ? heaps : "";
  if (policy != "none" && policy != "start" && policy != "always") {
    std::fprintf(stderr, "VIDORRA_BENCH_HEAPS: none, start or always\n");
    return 2;
  }
  if (policy != "none") PadNewHeaps();
  const char* switchesText = std::getenv("VIDORRA_BENCH_SWITCHES");
  const int switches = switchesText ? std::atoi(switchesText) : -1;

  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.push_back(plat::Utf8ToCp1251(argv[i]));
  TProgramEntry entry(std::move(args));
  if (!entry.Prepare(plat::ExecutableFsPath())) return 0;
  QApplication app(argc, argv);

  std::unique_ptr<TSwitches> clicks;
  // The main window is made inside Run: the hook is set once it is there.
  QTimer watch;
  watch.setInterval(0);
  QObject::connect(&watch, &QTimer::timeout, [&] {
    if (!MainWin) return;
    watch.stop();
    MainWin->AfterFirstList([&] {
      // glibc's own padding again; its mmap threshold stays fixed, as any mallopt of the
      // padding leaves it.
      if (policy == "start") mallopt(M_TOP_PAD, kGlibcTopPad);
      if (switches < 0) return;
      QTimer::singleShot(0, [&] {
        ReportMemory("start");
        clicks = std::make_unique<TSwitches>(switches);
      });
    });
  });
  watch.start();
  const int code = entry.Run();
  clicks.reset();
  return code;
}
