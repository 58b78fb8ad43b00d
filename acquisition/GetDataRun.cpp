/*
 * Carries out a listing conversion for the main window in three forms: modal, unattended (quick or
 * scheduled) and headless. Each command gives up while GetDataWin is set; otherwise it makes a
 * window, publishes it in that global, calls the window's own button handlers, copies the counters
 * into a TLoadOutcome and releases the window. The window is held through QPointer because its
 * handlers process events, during which it may be destroyed. A close of the main window requested
 * meanwhile is stored by CancelConversionForClose and replayed by RunPendingClose after the
 * release.
 */
#include "GetDataRun.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>
#include <algorithm>
#include <utility>

#include "Encoding.h"
#include "MessageBox.h"
#include "QtText.h"
#include "Settings.h"

TGetDataWin* GetDataWin = nullptr;

namespace {

// The main window's close that waits for the running command to end.
std::function<void()>& PendingClose() {
  // Holds one closure at most: a second close request during the same command replaces the first.
  static std::function<void()> closeAgain;
  return closeAgain;
}

void RunPendingClose() {
  // The slot is emptied before the closure runs, so it runs once, and a request stored by the
  // closure itself is not wiped afterwards.
  std::function<void()> closeAgain = std::exchange(PendingClose(), nullptr);
  if (!closeAgain) return;
  if (QCoreApplication::instance() != nullptr)
    QTimer::singleShot(0, QCoreApplication::instance(), std::move(closeAgain));
  else
    closeAgain();
}

// Must run before Release, because the counters and log rows live in the window that Release
// deletes.
void Collect(const TGetDataWin& win, TLoadOutcome& out) {
  out.Converted = win.Runs() > 0;
  out.Committed = win.ModalResult() == mrOk;
  out.CommitFailed = win.CommitFailed();
  out.Done = win.Done();
  out.Errors = win.Errors();
  out.Warnings = win.Warnings();
  out.Hints = win.Hints();
  out.Log = win.LogRows();
  out.DownloadFailures = win.DownloadFailures();
}

// Ends a command: the window goes through its closing and is freed.
void Release(QPointer<TGetDataWin>& win) {
  if (win) {
    // FormClose refuses while a conversion runs; the destructor then clears that state and calls
    // it again. After a successful close here, the second call finds FClosed set and does nothing.
    win->FormClose();
    delete win.data();
  }
  // Cleared even when the window was already destroyed elsewhere, since a stale pointer would make
  // later commands refuse to start.
  GetDataWin = nullptr;
}

// Steps 5 to 8 of an unattended load, once the window exists and can get data.
void RunUnattended(IGetDataRunMain& Main, TGetDataWin* window, bool Scheduled, bool Quick, TLoadOutcome& out) {
  QPointer<TGetDataWin> win(window);
  win->bGetDataClick();
  if (Quick) Main.CloseLoadProgress();
  if (!win) return;
  // A requested close skips OK, so whatever was received is not committed and Release removes it.
  if (!win->CloseRequested()) {
    // The quick load leaves OKTag as the window has it; the CheckDataAction setting applies to the
    // scheduled load alone.
    if (Scheduled) win->OKTag = CheckDataActionTag(Ini.CheckDataAction);
    win->bOKClick();
  }
  if (!win) return;
  Collect(*win, out);
  if (out.Committed) {
    if (Quick && Ini.ShowWarnings) {
      if (out.Errors == 0)
        plat::MessageDlg(QStringLiteral(u"Загрузка закончилась успешно!"), plat::CaptionHint(),
                         plat::MsgIcon::Information, plat::MsgButtons::Ok, 0, Main.Owner());
      else
        plat::MessageDlg(LoadMessage(QStringLiteral(u"Загрузка закончилась с ошибками!"), out.DownloadFailures),
                         plat::CaptionWarning(), plat::MsgIcon::Warning, plat::MsgButtons::Ok, 0, Main.Owner());
    }
    Main.DataCommitted();
  } else if (Quick && (out.CommitFailed || (out.Done == 0 && !win->CloseRequested() && win->BreakCalls() == 0))) {
    // Nothing received (every download failed) is as much a failure to the user as a failed
    // commit; a run the user cancelled, or a week they chose not to store again, is not.
    plat::MessageDlg(LoadMessage(QStringLiteral(u"Загрузить данные не удалось!"), out.DownloadFailures),
                     plat::CaptionError(), plat::MsgIcon::Error, plat::MsgButtons::Ok, 0, Main.Owner());
  }
}

}  // namespace

QString LoadMessage(const QString& Text, const std::vector<std::string>& DownloadFailures) {
  // A converter that asks for a page per day fails alike seven times: each reason once.
  constexpr std::size_t kShown = 3;
  // Repeats are dropped in order of first appearance. Seven equal failures give one line; five
  // different ones give three lines and "(и ещё 2)".
  std::vector<std::string> reasons;
  for (const std::string& why : DownloadFailures)
    if (std::find(reasons.begin(), reasons.end(), why) == reasons.end()) reasons.push_back(why);
  if (reasons.empty()) return Text;
  // This newline and the one before the first reason leave an empty line between the text and the
  // reasons.
  QString message = Text + QStringLiteral("\n");
  for (std::size_t i = 0; i < reasons.size() && i < kShown; ++i) message += QStringLiteral("\n") + ToQ(reasons[i]);
  if (reasons.size() > kShown)
    message += QStringLiteral(u"\n(и ещё %1)").arg(static_cast<qulonglong>(reasons.size() - kShown));
  return message;
}

int CheckDataActionTag(int CheckDataAction) {
  switch (CheckDataAction) {
    case 1:
      return kOKSave;
    case 2:
      return kOKAsk;
    default:
      return kOKDiscard;
  }
}

std::string LoadStatusText(int Done, int Total) {
  if (Total <= 0) return {};
  // Integer division rounds down: 3 of 7 gives 300 / 7 = 42%. Done above Total gives more than
  // 100.
  return W1251("Загрузка данных... ") + std::to_string(Done * 100 / Total) + "%";
}

TLoadOutcome mFileGetClick(IGetDataRunMain& Main) {
  TLoadOutcome out;
  if (GetDataWin != nullptr) return out;
  QPointer<TGetDataWin> win = new TGetDataWin(&Main, Main.Owner());
  GetDataWin = win;
  out.Started = true;
  win->setWindowModality(Qt::WindowModal);
  win->exec();
  if (win) {
    Collect(*win, out);
    if (out.Committed && win->Done() >= 1) Main.DataCommitted();
  }
  // The window must be gone before the stored close runs; with GetDataWin still set,
  // CancelConversionForClose would put that close off again.
  Release(win);
  RunPendingClose();
  return out;
}

TLoadOutcome mFileLoadDataClick(IGetDataRunMain& Main, bool Scheduled) {
  TLoadOutcome out;
  if (GetDataWin != nullptr) return out;
  QPointer<TGetDataWin> win = new TGetDataWin(&Main, Main.Owner());
  GetDataWin = win;
  out.Started = true;
  // The window is never shown: a converter of the package still to be allowed is asked about
  // over the main window, and is there for the next load once allowed.
  win->AskAboutConverters(Main.Owner());
  if (!win->GetDataEnabled()) {
    Release(win);
    RunPendingClose();
    return out;
  }

  if (Scheduled) {
    Main.SetStatusSinglePanel(true);
    Main.SetAutoLoadDone();
    // The week is switched before the conversion starts, because CaptureTarget reads the dates to
    // write from the main window.
    if (Ini.AutoLoadNextWeek) Main.ShowWeekOf(plat::Date() + 7);
    // Set after construction, as FormCreate clears FOnProgress. Capturing Main by reference holds
    // because the window is released before this function returns.
    win->FOnProgress = [&Main](int Done, int Total, const std::string&) {
      const std::string text = LoadStatusText(Done, Total);
      if (!text.empty()) Main.SetStatusSimpleText(text);
    };
  } else {
    Main.OpenLoadProgress();
    win->FOnProgress = [&Main](int Done, int Total, const std::string& Status) {
      Main.ShowLoadProgress(Done, Total, Status);
    };
  }

  RunUnattended(Main, win, Scheduled, !Scheduled, out);

  // The window goes before the status panel or progress window, as its progress handler writes to
  // them.
  Release(win);
  if (Scheduled)
    Main.SetStatusSinglePanel(false);
  else
    Main.FreeLoadProgress();
  RunPendingClose();
  return out;
}

bool CancelConversionForClose(std::function<void()> CloseAgain) {
  if (GetDataWin == nullptr) return false;
  // Stored before RequestClose, which may end a modal window, so the closure is in place when the
  // command finishes.
  PendingClose() = std::move(CloseAgain);
  GetDataWin->RequestClose();
  return true;
}

TLoadOutcome RunLoadHeadless(IGetDataRunMain& Main, const THeadlessLoad& Load) {
  TLoadOutcome out;
  if (GetDataWin != nullptr) return out;
  QPointer<TGetDataWin> win = new TGetDataWin(&Main, Main.Owner());
  GetDataWin = win;
  if (!win->SelectConverter(Load.Converter) || !win->GetDataEnabled()) {
    Release(win);
    return out;
  }
  out.Started = true;
  if (Load.TimeOutMs > 0) win->SetTimeOut(Load.TimeOutMs);
  TConverterOptions options;
  options.AllWeek = Load.AllWeek;
  options.Days = Load.Days;
  options.LocalFile = Load.LocalFile;
  options.DataPlace = Load.Source;
  // Applied after SelectConverter, whose change of selection loads the converter's stored options
  // and would overwrite these. bOKClick later writes them to the options file.
  win->ApplyOptions(options);
  win->bGetDataClick();
  if (win && !win->CloseRequested()) {
    win->OKTag = Load.OKTag;
    win->bOKClick();
  }
  if (win) {
    Collect(*win, out);
    if (out.Committed) Main.DataCommitted();
  }
  Release(win);
  RunPendingClose();
  return out;
}
