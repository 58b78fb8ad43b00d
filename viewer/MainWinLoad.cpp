// Listing loads from the main window: File > Get data, the quick load, the scheduled load
// started by the reminder timer, and what the loads need of the window (its week, its
// channels, its status bar, the quick load's progress window, the data shown afresh).
#include <QAction>
#include <QComboBox>
#include <QMenu>
#include <QProgressBar>

#include "ChannelBox.h"
#include "Dates.h"
#include "MainWin.h"
#include "ProgressWin.h"
#include "QtText.h"
#include "StatusBar.h"

// ---- The commands ------------------------------------------------------------------------

void TMainWin::mFileGetClick() { ::mFileGetClick(*this); }

void TMainWin::mFileLoadDataClick() { ::mFileLoadDataClick(*this, false); }

void TMainWin::AutoLoadTick() {
  // The scheduled load, at most once in its minute: the flag is set when the load starts
  // and cleared in every other minute, so a load that could not start tries again at the
  // next tick of the same minute.
  const TDateTime now = plat::Now();
  const bool scheduled = Ini.AutoLoad && DayOfWeekMon(now) == Ini.AutoLoadDay && TimeToMinutes(now) == Ini.AutoLoadTime;
  if (!scheduled) {
    FNav.SetAutoLoadDone(false);
    return;
  }
  if (!FNav.AutoLoadDone()) ::mFileLoadDataClick(*this, true);
}

// ---- What the loads need of the window -----------------------------------------------------

std::vector<std::string> TMainWin::ChannelFiles() const {
  std::vector<std::string> files;
  files.reserve(FChannels.size());
  for (std::size_t i = 0; i < FChannels.size(); ++i) {
    const std::string& name = FChannels[i].channel.FFileName;
    // A file name that leads out of the week folder is never written to.
    files.push_back(i > 0 && IsSafeListingFileName(name) ? name : std::string());
  }
  return files;
}

std::vector<TWeekDays> TMainWin::StoredWeeks() const {
  std::vector<TWeekDays> weeks;
  for (const TWeekEntry& week : FWeekStore.Weeks()) weeks.push_back(week.dates);
  return weeks;
}

void TMainWin::ConversionRunning(bool running) {
  FConversionRunning = running;
  UpdateLoadCommands();
}

void TMainWin::DataCommitted() {
  ReloadWeek();
  ReadDataRemind();
}

void TMainWin::ShowWeekOf(TDateTime date) {
  TNavStep step = FNav.ApplyWeekView(FWeekStore.WeekNow(true, date, date));
  // The list follows the week it now belongs to, also when the load then stores nothing.
  step.ChannelChange = true;
  ApplyNavStep(step);
}

void TMainWin::SetStatusSinglePanel(bool on) {
  if (!on) stStatus->SetSimpleText(QString());
  stStatus->SetSimplePanel(on);
  stStatus->repaint();
}

void TMainWin::SetStatusSimpleText(const std::string& text) {
  stStatus->SetSimpleText(ToQ(text));
  stStatus->repaint();
}

void TMainWin::OpenLoadProgress() {
  // The window is the load's own: a plug-in's progress window that ProgressWin may name
  // meanwhile is never touched.
  FLoadProgress = new TProgressWin(this);
  FLoadProgress->setWindowTitle(QStringLiteral("Загрузка данных..."));
  FLoadProgress->ProgressBar()->setProperty("smooth", true);
  ProgressWin = FLoadProgress;
}

void TMainWin::ShowLoadProgress(int Done, int Total, const std::string& Status) {
  if (!FLoadProgress) return;
  QProgressBar* bar = FLoadProgress->ProgressBar();
  bar->setMaximum(std::max(Total, 0));
  bar->setValue(std::clamp(Done, bar->minimum(), bar->maximum()));
  if (!Status.empty()) FLoadProgress->SetText(ToQ(Status));
  FLoadProgress->show();
}

void TMainWin::CloseLoadProgress() {
  if (FLoadProgress) FLoadProgress->close();
}

void TMainWin::FreeLoadProgress() {
  delete FLoadProgress.data();
  FLoadProgress = nullptr;
}
