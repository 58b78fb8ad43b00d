#pragma once
// TOptionsWin, "Настройка программы": the fields of the settings record on five pages, taken
// back, applied to the main window and stored on OK; the data packages (add, delete, rename,
// choose, and the question about the modules a package brings asked again) and the update
// servers of hosts.lst.
//
// The dialog reaches the main window only through IOptionsHost, so tests drive it with a
// recording host as well as with the real main window.
#include <QDialog>
#include <array>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "DataPackages.h"
#include "Settings.h"

class QAction;
class QLabel;
class QMenu;
class TModuleAskWin;

namespace Ui {
class TOptionsWin;
}

// What the dialog asks of the main window, in the order bOKClick calls it.
class IOptionsHost {
 public:
  virtual ~IOptionsHost() = default;

  // The current package is about to be left; DirOfData still names it. The window writes
  // what it holds of that package into it (column widths, places and bands in desktop.cfg).
  virtual void LeavePackage() = 0;
  // The font styles of the three favourite levels and of titles with notes.
  virtual void SetFontStyles(const std::array<TFontStyles, 3>& levels, TFontStyles notes) = 0;
  // Grid lines, notes mode, category and level bars, dates in the day buttons, from Ini.
  virtual void ApplyViewSettings() = 0;
  // Rebuilds the shown list; only when the looks changed and the package did not.
  virtual void mViewRefrashClick() = 0;
  // The refresh timer (Refresh × 60000 ms) and the reminder timer (RemindRefresh × 1000 ms).
  virtual void SetTimerIntervals(int refreshMs, int remindMs) = 0;
  // DirOfData names another package now: everything the window shows of a package is read
  // afresh from it.
  virtual void ReadPackage() = 0;
  // Plays a wave file (the sound test).
  virtual void PlayWav(const std::string& fileName) = 0;
  // A question about modules of the package at dirOfData (DirOfData as it is when that is
  // the current package) is open, and may outlive the dialog: the window follows its answer,
  // and "Да" for the package it shows draws that package's pictures again.
  virtual void FollowModuleQuestion(TModuleAskWin* question, const std::string& dirOfData) = 0;
};

class TOptionsWin : public QDialog {
  Q_OBJECT
 public:
  // host may be null: the dialog then stores the settings and applies nothing.
  explicit TOptionsWin(IOptionsHost* host, QWidget* parent = nullptr);
  ~TOptionsWin() override;

  void FormCreate();
  void FormShow();
  // Takes the settings back; false (nothing changed, the dialog stays) when a text is refused.
  bool bOKClick();
  void cbDefaultClick();
  void IsChangeClick() { FIsChange = true; }
  void cbLongTitleClick();
  void cbRemindSoundClick();
  void cbAutoLoadDataClick();
  // A font box, font colour box or style box of a level changed; its "Tag" is the level.
  void FavoritChange(QObject* sender);
  void clColorDblClick(int level);
  void mPBrowseColorClick();
  void mPDefaultClick();
  void mPStdColorClick();
  void sbRemindTestSoundClick();
  void sbRemindStdFormatClick();
  void tbAddClick();
  void tbDelClick();
  void tbEditClick();
  void lbCityChange();
  // Asks again whether the selected package's modules that do not load may load: those never
  // answered and those refused (image libraries and converters). The question is the
  // dialog's while it is open; the main window keeps it after. Null when there is nothing to
  // ask.
  TModuleAskWin* bPacketModulesClick();

  bool IsChange() const { return FIsChange; }
  const TPackageList& Packages() const { return FPackages; }
  TColor LevelColor(int level) const { return FLevelColor.at(static_cast<std::size_t>(level)); }
  // The level whose panel the colour menu was opened on.
  void SetPopupLevel(int level) { FPopupLevel = level; }

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void CreateMenus();
  void ConnectControls();
  // The controls bound to the stored fields by name, filled from the record or read back.
  void LoadBoundFields(TIni& ini);
  void StoreBoundFields(TIni& ini) const;
  void FillCity();
  void SetLevelColor(int level, TColor color);
  void UpdatePreview(int level);
  // DirOfData named a package that is gone or renamed: Default becomes current at once and
  // the main window reads it.
  void FallBackToDefault();
  void ShowPackageError(TPackageResult result, bool creating);
  // False, with a warning on the page of the text, when the settings record cannot spell a
  // typed text it keeps.
  bool TextsSpellable();
  bool PackageNameSpellable(const QString& name);
  // The selected package's folder as the settings name it: DirOfData for the current one.
  std::string SelectedPackageDir() const;
  // Which modules of the selected package do not load now; the module button follows.
  void FindHeldModules();

  std::unique_ptr<Ui::TOptionsWin> ui;
  IOptionsHost* FHost;
  bool FIsChange = false;
  QString FDefFontName;
  TPackageList FPackages;
  // The selected package's modules that do not load: never answered, or refused.
  std::vector<std::filesystem::path> FHeldModules;
  std::array<TColor, 3> FLevelColor{};
  std::array<QLabel*, 3> FPanels{};
  int FPopupLevel = 0;
  QMenu* pPacket = nullptr;
  QAction* pmPAdd = nullptr;
  QAction* pmPDel = nullptr;
  QAction* pmPRename = nullptr;
  QMenu* pColor = nullptr;
  QAction* mPBrowseColor = nullptr;
  QAction* mPDefault = nullptr;
  QAction* mPStdColor = nullptr;
};
