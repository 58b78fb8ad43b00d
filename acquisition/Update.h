#pragma once
// TUpdateWin, "Обновление программы": downloads the update list updates.lst and its signed
// manifest updates.lst.sig from the update server of the settings, shows the entries that
// still have work to do, and carries out the ticked ones (UpdateList.h says what each action
// does, which paths it may touch, and how the publisher's signature is checked). Program
// files go to ~VDRUPD.TMP, and the updater is registered to move them into place at the
// next logon.
//
// The list is read off the window's thread and shown through a model, so a long list never
// freezes the window; listRead() tells when the rows are there. Whatever goes wrong - a list
// that cannot be fetched, a list that is not signed, an entry that fails - is said in the
// window (stReason) and on standard error.
#include <QAbstractTableModel>
#include <QDialog>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "UpdateList.h"

class QMenu;
class THTTPGet;
namespace Ui {
class UpdateWin;
}

// The rows of the update list: the date and the description of each entry with work left,
// a tick, and the entry's index in the list (Qt::UserRole of column 0).
class TUpdateRowsModel : public QAbstractTableModel {
 public:
  struct TRow {
    QString Date;
    QString Description;
    std::size_t Entry = 0;
    bool Ticked = false;
  };
  using QAbstractTableModel::QAbstractTableModel;

  void Reset(std::vector<TRow> rows);
  void TickAll(bool on);
  const std::vector<TRow>& Rows() const { return FRows; }

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

 private:
  std::vector<TRow> FRows;
};

class TUpdateWin : public QDialog, private IUpdateActions {
  Q_OBJECT

 public:
  explicit TUpdateWin(QWidget* parent = nullptr);
  ~TUpdateWin() override;

  // ---- Handlers ----
  void FormCreate();
  void SetState(bool Idle);
  // One download from the update server into Target, waiting until it ends; the outcome is
  // in FError, and why it failed in DownloadProblem(). MaxSize: a larger body fails.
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
  // Starts reading updates.lst of the program folder; the rows follow when it is read
  // (listRead). Nothing changes when the folder holds no list.
  void ReadUpdates();
  void bBeginClick();

  // ---- State ----
  bool Error() const { return FError; }
  bool Busy() const { return FBusy; }
  // The list is being read; its rows are not there yet.
  bool Reading() const { return FReader != nullptr; }
  // What the list and the runs refused since the window opened (also logged).
  const std::vector<std::string>& Refusals() const { return FRefusals; }
  // Why the last download failed (Windows-1251); empty after a success.
  const std::string& DownloadProblem() const { return FDownloadProblem; }
  // What the window says went wrong (stReason), in Windows-1251.
  std::string Reason() const;
  const TUpdateList& List() const { return FList; }
  THTTPGet* Get() const { return FGet; }

 Q_SIGNALS:
  // The rows of a reading of the list are shown.
  void listRead();

 protected:
  void done(int r) override;

 private:
  struct TListReader;

  void ListRead(std::uint64_t generation);
  void StopReading();
  // "Начать обновление" is on only when a run can do something: rows of a list the
  // publisher signed, and nothing under way. Off for want of a signature or after a failed
  // list download, stReason says why.
  void EnableBegin();
  void ShowReason(const std::string& text);
  // After the reason came, went or changed: the window grows or shrinks by what it takes, so
  // the list keeps its height (the window never becomes smaller than it was without one).
  void KeepListHeight(int listHeight);
  // Lays the window out at its present size at once.
  void LayOutNow();
  void NoteRefused(const std::string& reason);
  void CloseIfAsked();
  std::string SignatureProblem() const;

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
  TUpdateRowsModel* FRows = nullptr;
  THTTPGet* FGet = nullptr;
  TUpdateList FList;

  bool FError = false;      // the last download failed
  bool FBusy = false;       // a list download or an update run is under way
  bool FStopAsked = false;  // "Стоп" or closing during the run
  bool FCloseAsked = false; // closing waits until the run has ended
  std::vector<std::string> FRefusals;
  std::string FDownloadName;     // the server file of the download under way
  std::string FDownloadProblem;  // why the last download failed
  std::string FSignatureFetch;   // why updates.lst.sig could not be fetched with the list

  std::unique_ptr<TListReader> FReader;
  std::uint64_t FReadGeneration = 0;
  // What the window grew by for the reason; the stored place leaves it out. Shared with
  // the place keeper, which may run while the window is destroyed.
  std::shared_ptr<int> FReasonGrowth = std::make_shared<int>(0);
};
