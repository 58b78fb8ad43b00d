#pragma once
// TUpdateWin, "Обновление программы": downloads the update list updates.lst from the update
// server of the settings, shows the entries that still have work to do, and carries out the
// ticked ones (UpdateList.h says what each action does and which paths it may touch).
// Program files go to ~VDRUPD.TMP, and the updater is registered to move them into place at
// the next logon.
#include <QDialog>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "UpdateList.h"

class QMenu;
class THTTPGet;
namespace Ui {
class UpdateWin;
}

class TUpdateWin : public QDialog, private IUpdateActions {
  Q_OBJECT

 public:
  explicit TUpdateWin(QWidget* parent = nullptr);
  ~TUpdateWin() override;

  // ---- Handlers ----
  void FormCreate();
  void SetState(bool Idle);
  // One download from the update server into Target, waiting until it ends; the outcome is
  // in FError. MaxSize: a larger body fails.
  void DownloadFile(const std::string& Name, const std::string& Target,
                    std::int64_t MaxSize = kMaxUpdateFileSize);
  void GetProgress(std::int64_t TotalSize, std::int64_t Readed);
  void GetDoneFile(const std::string& FileName);
  void GetError();
  void bCancelClick();
  // The pop-up items: Tag 1 ticks every row, Tag 2 clears every tick.
  void mSelClick(int Tag);
  void lvDataDblClick();
  void sbGetLastUpdatesClick();
  void ReadUpdates();
  void bBeginClick();

  // ---- State ----
  bool Error() const { return FError; }
  bool Busy() const { return FBusy; }
  // What the list and the runs refused since the window opened (also logged).
  const std::vector<std::string>& Refusals() const { return FRefusals; }
  THTTPGet* Get() const { return FGet; }

 protected:
  void done(int r) override;

 private:
  void NoteRefused(const std::string& reason);
  void CloseIfAsked();

  // IUpdateActions
  bool Download(const std::string& name, const std::filesystem::path& target) override;
  bool Stopped() const override { return FStopAsked; }
  void RegisterUpdater() override;
  void OpenDocument(const std::filesystem::path& file) override;
  void OpenAddress(const std::string& url) override;
  void StartProgram(const std::filesystem::path& program, const std::string& parameters) override;
  void Refuse(const std::string& reason) override;

  std::unique_ptr<Ui::UpdateWin> ui;
  QMenu* pmData = nullptr;
  THTTPGet* FGet = nullptr;
  TUpdateList FList;

  bool FError = false;      // the last download failed
  bool FBusy = false;       // a list download or an update run is under way
  bool FStopAsked = false;  // "Стоп" or closing during the run
  bool FCloseAsked = false; // closing waits until the run has ended
  std::vector<std::string> FRefusals;
};
