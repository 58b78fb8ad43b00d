// The settings dialog as the main window opens it and applies what it took back.
#include <QAction>
#include <QTableView>
#include <QTimer>

#include "MainWin.h"
#include "OptionsWin.h"
#include "QVWave.h"

// The main window as the settings dialog sees it.
class TOptionsHost final : public IOptionsHost {
 public:
  explicit TOptionsHost(TMainWin& win) : FWin(win) {}

  void LeavePackage() override { FWin.LeavePackage(); }
  void SetFontStyles(const std::array<TFontStyles, 3>& levels, TFontStyles notes) override {
    FWin.FFavorStyle = levels;
    FWin.FNoteStyle = notes;
  }
  // Passes on what Ini holds at the moment of the call, so the new settings must be in Ini first.
  void ApplyViewSettings() override {
    FWin.ApplyGridLines();
    FWin.SetNotesMode();
    FWin.SetTypesPanel(Ini.Types);
    FWin.SetFavoritesPanel(Ini.Favorites);
    FWin.ShowDateInDays(Ini.DateInDays);
  }
  void mViewRefrashClick() override { FWin.mViewRefrashClick(); }
  void SetTimerIntervals(int refreshMs, int remindMs) override {
    // A running QTimer starts its wait afresh with the new interval; a stopped one stays stopped.
    FWin.tRefresh->setInterval(refreshMs);
    FWin.tRemind->setInterval(remindMs);
  }
  // The reminder list is reread from Ini.DirOfData, which must name the new package by now.
  void ReadPackage() override { FWin.ReadPackage(); }
  void PlayWav(const std::string& fileName) override {
    // TMainWin::PlayWav uses Wave unchecked, so the test is made here.
    if (FWin.Wave) FWin.PlayWav(fileName);
  }
  void FollowModuleQuestion(TModuleAskWin* question, const std::string& dirOfData) override {
    FWin.RedrawLogosWhenAllowed(question, dirOfData);
  }

 private:
  TMainWin& FWin;
};

void TMainWin::mOptionsMainClick() {
  // Declared before the dialog, the host is destroyed after it, so the dialog's pointer stays
  // valid throughout.
  TOptionsHost host(*this);
  TOptionsWin dialog(&host, this);
  dialog.exec();
}
