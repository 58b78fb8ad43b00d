#pragma once
// The three ways the main window starts a listing conversion: File > Get data (the
// conversion window, modal), the quick load (the window unseen, reporting in a progress
// window and a message box) and the scheduled load (unseen, reporting in the status bar,
// settling a week already loaded by the CheckDataAction setting). Only one conversion
// window exists at a time. A headless run for tests and tools sits beside them.
#include <QString>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "GetDataWin.h"

// What the get-data commands need of the main window beyond the conversion window's needs.
class IGetDataRunMain : public IGetDataMain {
 public:
  // A week was committed: the last applied channel is reset and the channel change handling
  // runs (the shown day is read again), then today's list of the favourite alerts is rebuilt.
  virtual void DataCommitted() = 0;

  // The scheduled load has started: FAutoLoadDone := true.
  virtual void SetAutoLoadDone() = 0;
  // AutoLoadNextWeek: every week item of the Week menu unchecked, the week holding `date`
  // shown (it is registered as the week box does when a week is shown).
  virtual void ShowWeekOf(TDateTime date) = 0;
  // The status bar's single-panel mode, and its text in that mode.
  virtual void SetStatusSinglePanel(bool on) = 0;
  virtual void SetStatusSimpleText(const std::string& text) = 0;

  // The quick load's progress window (the ProgressWin global while it exists): opened with
  // the caption "Загрузка данных..." and a smooth bar; shown with the bar's maximum Total,
  // its position Done and, when Status is not empty, its text line Status; closed at the
  // end of the conversion and freed when the load ends.
  virtual void OpenLoadProgress() = 0;
  virtual void ShowLoadProgress(int Done, int Total, const std::string& Status) = 0;
  virtual void CloseLoadProgress() = 0;
  virtual void FreeLoadProgress() = 0;
};

// The conversion window of the command running now, or null.
extern TGetDataWin* GetDataWin;

// What one command came to.
struct TLoadOutcome {
  bool Started = false;       // a conversion window was made (the one-window rule let it)
  bool Converted = false;     // a conversion ran
  bool Committed = false;     // a week was committed (the window's result OK)
  bool CommitFailed = false;  // the commit's copy failed; the received folder was kept
  int Done = 0;
  int Errors = 0;
  int Warnings = 0;
  int Hints = 0;
  std::vector<std::string> Log;  // the log rows as the window showed them
  std::vector<std::string> DownloadFailures;  // why page downloads failed, in order
};

// The quick load's message: the text, then the reasons of failed downloads below it (the
// first few, each once, and how many more).
QString LoadMessage(const QString& Text, const std::vector<std::string>& DownloadFailures);

// File > Get data: the conversion window, modal; after a commit the main window shows the
// new data. Nothing while a conversion window exists.
TLoadOutcome mFileGetClick(IGetDataRunMain& Main);

// The quick load (Scheduled false) or the scheduled load (true). Nothing while a conversion
// window exists, and nothing visible when no converter can get data (the scheduled load then
// leaves FAutoLoadDone alone, so a later tick tries again).
TLoadOutcome mFileLoadDataClick(IGetDataRunMain& Main, bool Scheduled);

// The OK button's Tag for a CheckDataAction setting: 0 → discard (1), 1 → save (2),
// 2 → ask (0); another value counts as the default 0.
int CheckDataActionTag(int CheckDataAction);
// The scheduled load's status text: "Загрузка данных... 42%"; empty when Total is 0.
std::string LoadStatusText(int Done, int Total);

// The main window is closing. When a conversion window exists, its conversion is cancelled
// and the window closed, and CloseAgain runs (queued) once the command has ended; the
// caller must then keep its window open for now (true). False when none exists.
bool CancelConversionForClose(std::function<void()> CloseAgain);

// A load without any window or box: the converter listed under Converter (in the data
// package of Ini.DirOfData), the source 1 Internet, 2 local file (LocalFile), 3 clipboard,
// the days, and OKTag settling a week already loaded. The converter's options file then
// holds these choices, as after a run in the window. Started is false when the converter
// is not listed or a window exists.
struct THeadlessLoad {
  std::string Converter;
  int Source = 1;
  std::string LocalFile;
  bool AllWeek = true;
  std::array<bool, 7> Days{};
  int OKTag = 2;
  int TimeOutMs = 0;  // 0: the window's default
};
TLoadOutcome RunLoadHeadless(IGetDataRunMain& Main, const THeadlessLoad& Load);
