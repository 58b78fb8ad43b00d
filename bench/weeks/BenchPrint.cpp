// Printing the shown week to a PDF file, as File > "Печать..." does it in the main window:
// - PrintWeek: the whole week of synthetic packages of 300 and 1,000 channels x 7 days x 40
//   programmes, with its pages per second.
// - PrintLongTitle: a week whose one programme has a title of 2,000 or 20,000 letters
//   without a blank, printed the same way.
// - WrapLongTitle: that title alone broken into lines with the printout's face measured at
//   300 dots per inch; up to 2,000 letters also broken the way it was before, measuring
//   every start of the rest for every line, and the ratio of the two (x_every_start).
// Medians over repetitions, measured in one run. Offscreen unless QT_QPA_PLATFORM says
// otherwise.
#include <unistd.h>

#include <QApplication>
#include <QFont>
#include <QFontMetrics>
#include <QPdfWriter>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include <benchmark/benchmark.h>

#include "BenchMainWindow.h"
#include "BenchWindows.h"

#include "Dates.h"
#include "Encoding.h"
#include "MainWin.h"
#include "PrintDialogs.h"
#include "PrintLayout.h"
#include "QtText.h"
#include "Settings.h"
#include "SyntheticPackage.h"
#include "TextFile.h"
#include "Trim.h"

namespace {

namespace fs = std::filesystem;

constexpr int kRepetitions = 5;

fs::path g_base;

// A program folder for each kind of week, the package as its default data package.
const TSyntheticPackage& Package(const std::string& kind, int channels, int longTitle) {
  TPackageShape shape;
  shape.channels = channels;
  shape.dataFolder = "Data/Default";
  if (longTitle > 0) {
    shape.days = 1;
    shape.programmes = 1;
  }
  const std::string key = kind + std::to_string(channels) + "-" + std::to_string(longTitle);
  return SyntheticPackageIn(g_base / key, shape, [longTitle](TSyntheticPackage& package) {
    if (longTitle <= 0) return;
    std::string title;
    for (int i = 0; i < longTitle; ++i) title += plat::Utf8ToCp1251("Ж");
    const std::string day = FormatDateKind(1, package.monday + 2);
    if (!plat::WriteFileAtomic(package.listingFiles.front(), "[" + day + "]\r\n08:00=" + title + "\r\n", 0644))
      std::abort();
  });
}

// Prints the shown week into a PDF file; the seconds it took.
double PrintOnce(TMainWin& win, const fs::path& pdf) {
  plat::ScopedPrintDialogAnswers dialogs({{true, QString::fromStdString(pdf.string())}});
  const auto start = std::chrono::steady_clock::now();
  win.mPrintClick();
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (!fs::exists(pdf)) std::abort();
  return seconds;
}

int PdfPageCount(const fs::path& pdf) {
  // The printer's page objects: "/Type /Page" not followed by "s".
  const std::string text = plat::ReadWholeFile(pdf, nullptr, std::uintmax_t(1) << 32).value_or(std::string());
  int pages = 0;
  for (std::size_t at = text.find("/Type /Page"); at != std::string::npos; at = text.find("/Type /Page", at + 1))
    if (at + 11 < text.size() && text[at + 11] != 's') ++pages;
  return pages;
}

void Print(benchmark::State& state, const std::string& kind, int channels, int longTitle) {
  const TSyntheticPackage& package = Package(kind, channels, longTitle);
  // The main window showing the package's week, not shown: printing paints no window.
  const TBenchMainWindow on(package, 2, false);
  const fs::path pdf = package.root / "week.pdf";
  double total = 0;
  for (auto _ : state) {
    const double seconds = PrintOnce(*on.win, pdf);
    total += seconds;
    state.SetIterationTime(seconds);
  }
  const int pages = PdfPageCount(pdf);
  state.counters["pages"] = pages;
  state.counters["pages_per_s"] = total > 0 ? pages * static_cast<double>(state.iterations()) / total : 0;
}

void PrintWeek(benchmark::State& state) { Print(state, "week", static_cast<int>(state.range(0)), 0); }
void PrintLongTitle(benchmark::State& state) { Print(state, "long", 1, static_cast<int>(state.range(0))); }

// The printout's programme face at 300 dots per inch.
class TFaceMetrics final : public IPrintMetrics {
 public:
  TFaceMetrics() : device_(QStringLiteral("/dev/null")) {
    device_.setResolution(300);
    QFont font(QStringLiteral("Arial"));
    font.setPointSize(8);
    metrics_ = std::make_unique<QFontMetrics>(font, &device_);
  }
  int TextWidth(TPrintFont, std::string_view text) const override { return metrics_->horizontalAdvance(ToQ(text)); }
  int TextHeight(TPrintFont, std::string_view) const override { return metrics_->height(); }

 private:
  QPdfWriter device_;
  std::unique_ptr<QFontMetrics> metrics_;
};

class TCountingSink final : public IPrintSink {
 public:
  bool BeginPage(int) override { return true; }
  void Place(const TPrintItem&) override { ++lines; }
  int lines = 0;
};

// An A4 page at 300 dots per inch, less the printer's margins.
constexpr int kPageWidth = 2400;
constexpr int kPageHeight = 3400;

// The lines as they were broken before: every start of the rest measured, longest first.
int WrapByEveryStart(const IPrintMetrics& metrics, int lineWidth, const std::string& s) {
  int lines = 0;
  std::string t = s;
  while (!t.empty() && metrics.TextWidth(TPrintFont::Programme, t) > lineWidth) {
    std::size_t n = t.size();
    while (n > 0 && metrics.TextWidth(TPrintFont::Programme, std::string_view(t).substr(0, n)) > lineWidth) --n;
    std::size_t cut = n;
    while (cut > 0 && t[cut - 1] != ' ') --cut;
    if (cut == 0) cut = std::max<std::size_t>(n, 1);
    ++lines;
    t = plat::Trim(std::string_view(t).substr(cut));
  }
  return lines + (t.empty() ? 0 : 1);
}

void WrapLongTitle(benchmark::State& state) {
  const TFaceMetrics metrics;
  std::string title = "08:00 ";
  for (int i = 0; i < state.range(0); ++i) title += plat::Utf8ToCp1251("Ж");
  int lines = 0;
  double total = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    TCountingSink sink;
    TPrintLayout layout(metrics, sink, kPageWidth, kPageHeight, false);
    layout.Start();
    layout.PrintWrapped(title);
    total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    lines = sink.lines;
  }
  state.counters["lines"] = lines;
  if (state.range(0) <= 2000) {
    TCountingSink unused;
    const TPrintLayout layout(metrics, unused, kPageWidth, kPageHeight, false);
    const auto start = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(WrapByEveryStart(metrics, layout.ColumnWidth() - 20, title));
    const double before = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.counters["x_every_start"] = total > 0 ? before / (total / static_cast<double>(state.iterations())) : 0;
  }
}

BENCHMARK(PrintWeek)->Arg(300)->Arg(1000)->UseManualTime()->Unit(benchmark::kMillisecond)->Repetitions(kRepetitions)
    ->ReportAggregatesOnly(true)->Iterations(1);
BENCHMARK(PrintLongTitle)->Arg(2000)->Arg(20000)->UseManualTime()->Unit(benchmark::kMillisecond)
    ->Repetitions(kRepetitions)->ReportAggregatesOnly(true)->Iterations(3);
BENCHMARK(WrapLongTitle)->Arg(500)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond)->Repetitions(kRepetitions)
    ->ReportAggregatesOnly(true)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
  return RunWindowBenchmarks(argc, argv, "weeks", [](const fs::path& base) { g_base = base; });
}
