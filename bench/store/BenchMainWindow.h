#pragma once
// The real main window in a benchmark's own process, on a synthetic package and a set clock:
// the package made the program's folder (UseSyntheticPackage), default settings with the
// list on all channels and the all-channels times with their ends, and the clock at 20:00 of
// one day of the package's week. Only for benchmarks that link the viewer.
#include <QApplication>
#include <memory>

#include "DateTime.h"
#include "MainWin.h"
#include "Settings.h"
#include "SyntheticPackage.h"

class TBenchMainWindow {
 public:
  // day: 0 for the package's Monday. shown: the window shown and painted once.
  TBenchMainWindow(const TSyntheticPackage& package, int day, bool shown)
      : clock_(package.monday + day + plat::EncodeTime(20, 0)) {
    UseSyntheticPackage(package);
    FirstRun = false;
    Ini.Channel = 0;
    Ini.TimeFormat[2] = "%begin%-%end%";
    WriteIni();
    plat::SetClock(&clock_);
    win = std::make_unique<TMainWin>();
    if (!shown) return;
    win->show();
    QApplication::processEvents();
    win->repaint();
  }
  ~TBenchMainWindow() {
    win.reset();
    plat::SetClock(nullptr);
  }
  TBenchMainWindow(const TBenchMainWindow&) = delete;
  TBenchMainWindow& operator=(const TBenchMainWindow&) = delete;

  std::unique_ptr<TMainWin> win;

 private:
  plat::ManualClock clock_;
};
