#pragma once
// TSaveDataWin: the dialog File > Save and File > Clear share, a check list of the stored
// weeks and, for Save, the folder to copy them to. Each entry carries its week's Monday, so
// a tick always acts on the week it shows, whatever the order of the box it came from.
#include <QDialog>
#include <memory>
#include <string>
#include <vector>

#include "DateTime.h"
#include "WeekStore.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QToolButton;

namespace Ui {
class TSaveDataWin;
}

class TSaveDataWin : public QDialog {
  Q_OBJECT

 public:
  // weeks: the entries of the week box in its order; shownWeek: the entry of the shown week.
  TSaveDataWin(std::vector<TWeekBoxEntry> weeks, int shownWeek, QWidget* parent = nullptr);
  ~TSaveDataWin() override;

  void FormCreate();
  void lbWeeksClickCheck();
  void deDirChange();
  void deDirButtonClick();
  void bOKClick();

  // The dialog of File > Clear: its caption, no folder row, and shorter by that row.
  void SetClearMode();
  bool ClearMode() const { return FClearMode; }

  // The Mondays of the ticked entries in list order. An entry for which the week list holds
  // no week has no folder behind it and is left out.
  std::vector<TDateTime> TickedWeeks() const;
  // The folder text (Windows-1251).
  std::string DirText() const;

  QLabel* Label1 = nullptr;
  QListWidget* lbWeeks = nullptr;
  QLabel* lDir = nullptr;
  QLineEdit* deDir = nullptr;
  QToolButton* deDirButton = nullptr;
  QPushButton* bOK = nullptr;
  QPushButton* bCancel = nullptr;

 private:
  std::unique_ptr<Ui::TSaveDataWin> ui;
  std::vector<TWeekBoxEntry> FWeeks;
  int FShownWeek;
  bool FClearMode = false;
};
