#pragma once
// The main of a benchmark program that opens windows: an application object drawing
// offscreen unless a platform is named, and a temporary folder of its own for the data it
// makes, removed at the end whatever the benchmarks left in it.
#include <stdlib.h>

#include <QApplication>
#include <filesystem>
#include <functional>
#include <string>
#include <system_error>

#include <benchmark/benchmark.h>

// prepare runs once the application object exists, with the new folder, before the
// benchmarks.
inline int RunWindowBenchmarks(int argc, char** argv, const std::string& name,
                               const std::function<void(const std::filesystem::path&)>& prepare) {
  namespace fs = std::filesystem;
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  std::string folder = (fs::temp_directory_path() / ("vidorra-bench-" + name + "-XXXXXX")).string();
  if (::mkdtemp(folder.data()) == nullptr) return 1;
  const fs::path base = folder;
  int result = 0;
  {
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    prepare(base);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
      result = 1;
    } else {
      benchmark::RunSpecifiedBenchmarks();
    }
    benchmark::Shutdown();
  }
  std::error_code ec;
  fs::current_path(fs::temp_directory_path(), ec);
  fs::remove_all(base, ec);
  return result;
}
