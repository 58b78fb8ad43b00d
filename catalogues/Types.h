#pragma once
// TTypesWin, "Классификация телепередач": the categories of the data package in their
// order, separators, which are in use, which are black lists, their logos, and each
// category's key phrases. It reads its own copy of categor.ctl and writes it on OK; the
// main window then reads the categories again.
#include <QDialog>
#include <QString>
#include <functional>
#include <memory>
#include <string>

#include "Catalogues.h"
#include "ImageList.h"
#include "Records.h"

class QAction;
class QMenu;
class QPushButton;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;

namespace Ui {
class TTypesWin;
}

// The key-phrase entry dialog in its form without levels: caption, the two texts in
// (Windows-1251), the two texts out; true on OK.
using TPhraseDialog =
    std::function<bool(QWidget* parent, const QString& caption, std::string& contains, std::string& notContains)>;

class TTypesWin : public QDialog {
  Q_OBJECT
 public:
  TTypesWin(TPhraseDialog phraseDialog, QWidget* parent = nullptr);
  ~TTypesWin() override;

  void ReadTypes(const std::string& fileName);
  // False when the file could not be written (nothing is said to the user).
  bool WriteTypes(const std::string& fileName);
  QTreeWidgetItem* AddType(const std::string& title, const std::string& logo, bool blackList,
                           const std::string& words);
  void UpdateTypeData(QTreeWidgetItem* row);
  QTreeWidgetItem* AddWords(const std::string& contains, const std::string& notContains);
  void TypesED(bool enable);
  void WordsED(bool enable);
  void DisposeTypes();
  static void CopyType(TType& destination, const TType& source);

  // The record and check state of a row (the check box holds FEnabled).
  static TType& TypeOf(QTreeWidgetItem* row);
  std::vector<TType> Types() const;
  TImageList& Images() { return FImages; }

  // Commands.
  void tbTypesAddClick();
  void tbTypesDelClick();
  void tbTypesPropClick();
  void tbTypesLoadClick();
  void tbTypesSaveClick();
  void tbSelAllClick();
  void tbClearSelClick();
  void tbTypesUpClick();
  void tbTypesDnClick();
  void tbWordsAddClick();
  void tbWordsDelClick();
  void tbWordsPropClick();
  void tbWordsClearClick();
  void tbWordsUpClick();
  void tbWordsDnClick();
  // The "Переместить в" submenu for the rows other than the selected one.
  void BuildMoveTo();
  void MoveToClick(int targetRow);
  void bOKClick();

  QTreeWidget* lvTypes;
  QTreeWidget* lvWords;
  QMenu* pmTypes;
  QMenu* pmWords;
  QMenu* mWordsMoveTo;
  QAction* mTypesAdd;
  QAction* mTypesDel;
  QAction* mTypesEdit;
  QAction* mWordsAdd;
  QAction* mWordsDel;
  QAction* mWordsEdit;
  QAction* mWordsClear;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void lvTypesSelectionChanged();
  void lvTypesSelectItem(QTreeWidgetItem* row, bool selected);
  void lvWordsSelectionChanged();
  QTreeWidgetItem* SelectedType() const;
  QTreeWidgetItem* SelectedWords() const;
  void SelectType(QTreeWidgetItem* row);
  void SelectWords(QTreeWidgetItem* row);
  void ShowRow(QTreeWidgetItem* row);
  void SetRowPicture(QTreeWidgetItem* row);
  void MoveType(int delta);
  void MoveWords(int delta);
  void ClearWords();
  // A phrase holding ";" would read back as two: refused with a message.
  bool PhraseAllowed(const std::string& contains, const std::string& notContains);
  // A typed title: "@" unchecks the row, then "_" makes it a black list.
  static void TakePrefixes(std::string& title, bool& enabled, bool& blackList);

  std::unique_ptr<Ui::TTypesWin> ui;
  TPhraseDialog FPhraseDialog;
  TImageList FImages{16, 16};
  QTreeWidgetItem* FSelected = nullptr;  // the row whose phrases lvWords shows
  bool FMoving = false;
  bool FShown = false;
};
