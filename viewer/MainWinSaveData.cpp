// File > Save, Open and Clear of whole weeks in the main window: the dialog asks which weeks
// and where, the week archive copies and deletes, and the window shows the result.
#include <QDir>
#include <QPlainTextEdit>
#include <QPointer>
#include <QSplitter>
#include <memory>

#include "FileDialogs.h"
#include "MainWin.h"
#include "MessageBox.h"
#include "Paths.h"
#include "QtText.h"
#include "SaveDataWin.h"
#include "Settings.h"
#include "StatusBar.h"
#include "WaitCursor.h"
#include "WeekArchive.h"

namespace {

// The status bar shows one simple panel for the life of the object, and its panels again
// afterwards, also when the command ends early.
class TSingleStatus {
 public:
  explicit TSingleStatus(TMainWin& win) : FWin(win) { FWin.SetStatusSinglePanel(true); }
  ~TSingleStatus() { Restore(); }
  TSingleStatus(const TSingleStatus&) = delete;
  TSingleStatus& operator=(const TSingleStatus&) = delete;
  void Restore() {
    if (FOn) FWin.SetStatusSinglePanel(false);
    FOn = false;
  }

 private:
  TMainWin& FWin;
  bool FOn = true;
};

void ShowError(const std::string& text, QWidget* parent) {
  plat::MessageDlg(ToQ(text), plat::CaptionError(), plat::MsgIcon::Error, plat::MsgButtons::Ok, 0, parent);
}

}  // namespace

void TMainWin::ShowCopyProgress(const std::string& text) { SetStatusSimpleText(text); }

void TMainWin::mFileSaveClick() {
  auto dialog = std::make_unique<TSaveDataWin>(FNav.WeekBox(), FNav.LastWeek(), this);
  if (dialog->exec() != QDialog::Accepted) return;
  const std::vector<TDateTime> weeks = dialog->TickedWeeks();
  std::string target = dialog->DirText();
  AddPathDelimiter(target, 1);

  const TWaitCursor wait;
  TSingleStatus status(*this);
  const TCopyProgress progress = [this](const std::string& text) { ShowCopyProgress(text); };
  // Each week that fails gets its own box; the others are still copied.
  for (const TDateTime monday : weeks)
    if (!SaveWeek(monday, target, progress)) ShowError(SaveErrorText(target + WeekFolderName(monday)), this);
}

void TMainWin::mFileLoadClick() {
  // Weeks are opened from where they were opened last, or else from the user's own folder:
  // the root of the tree holds none.
  QString chosen = ToQ(Ini.LastReadDataDir);
  if (Ini.LastReadDataDir.empty() || !plat::DirectoryExists(Ini.LastReadDataDir)) chosen = QDir::homePath();
  if (!plat::SelectDirectory(QStringLiteral("Выберите каталог с данными"), chosen, this)) return;
  Ini.LastReadDataDir = FromQ(chosen);
  std::string source = FromQ(chosen);
  AddPathDelimiter(source, 1);

  TSingleStatus status(*this);
  auto wait = std::make_unique<TWaitCursor>();
  const TOpenWeeksResult result = OpenWeeks(source, [this](const std::string& text) { ShowCopyProgress(text); });
  status.Restore();
  wait.reset();
  // The listing files behind the week in memory may have changed, also before a failure.
  ReloadWeek();
  if (!result.ok) ShowError(OpenErrorText(result.failedSource), this);
}

void TMainWin::mFileClearClick() {
  auto dialog = std::make_unique<TSaveDataWin>(FNav.WeekBox(), FNav.LastWeek(), this);
  dialog->SetClearMode();
  if (dialog->exec() != QDialog::Accepted) return;
  const std::vector<TDateTime> weeks = dialog->TickedWeeks();

  const TWaitCursor wait;
  std::vector<std::string> failed;
  {
    TSingleStatus status(*this);
    for (const TDateTime monday : weeks) {
      SetStatusSimpleText(ClearStatusText(monday));
      if (!ClearWeek(monday)) failed.push_back(WeekFolder(monday));
    }
  }
  mNotes->clear();
  mNotes->hide();
  ReloadWeek();
  ReadDataRemind();
  for (const std::string& folder : failed) ShowError(ClearErrorText(folder), this);
}
