#pragma once
// TToolsWin, "Панель макросов": the macros of the data package with their pictures and
// ticks, and each macro's command text, into which the command menu inserts tokens. It
// reads its own copy of macros.mcl and writes it on OK; the main window then rebuilds its
// macro bar.
#include <QDialog>
#include <memory>
#include <string>
#include <vector>

#include "Catalogues.h"
#include "ImageList.h"

class QAction;
class QLabel;
class QMenu;
class QTextEdit;
class QTreeWidget;
class QTreeWidgetItem;

namespace Ui {
class TToolsWin;
}

class TToolsWin : public QDialog {
  Q_OBJECT
 public:
  explicit TToolsWin(QWidget* parent = nullptr);
  ~TToolsWin() override;

  void ReadMacros(const std::string& fileName);
  // False when the file could not be written (nothing is said to the user).
  bool WriteMacros(const std::string& fileName);
  // A title beginning with "@" gives an unticked row without it.
  QTreeWidgetItem* AddMacros(const std::string& title, const std::string& logo, const std::string& commands);
  static TMacros& MacroOf(QTreeWidgetItem* row);
  // The rows as the file would hold them.
  std::vector<TMacroRow> Macros() const;
  TImageList& Images() { return FImages; }
  int CurLine() const { return FCurLine; }
  int CurCol() const { return FCurCol; }

  void ED(bool enabled);
  void UpdateCursorPos();
  void tbAddClick();
  void tbDelClick();
  void tbEditClick();
  void tbSelAllClick();
  void tbClearSelClick();
  void tbUpClick();
  void tbDnClick();
  void mDataChange();
  // The command menu's items carry their token in their data: n > 0 the n-th action, -1
  // the parameter.
  void AddCommandClick(int tag);
  void tbAddCommandClick();
  void tbClearDataClick();
  void bOKClick();

  QTreeWidget* lvMacros;
  QTextEdit* mData;
  QLabel* stCurPos;
  QMenu* pmMacros;
  QMenu* pmCommands;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void lvMacrosSelectionChanged();
  void lvMacrosSelectItem(QTreeWidgetItem* row, bool selected);
  QTreeWidgetItem* Selected() const;
  void SelectRow(QTreeWidgetItem* row);
  void AddRow(const TMacroRow& macro);
  void ShowRow(QTreeWidgetItem* row);
  void Move(int delta);
  void BuildCommandMenu();
  // Says, with a message naming them, which typed characters of a command text the file's
  // code page cannot hold, with that macro shown; true when there are none.
  bool CheckSpelling();

  std::unique_ptr<Ui::TToolsWin> ui;
  TImageList FImages{16, 16};
  QTreeWidgetItem* FSelected = nullptr;
  bool FMoving = false;
  bool FLoading = false;  // mData is being filled from a macro
  bool FShown = false;
  int FCurLine = 1;
  int FCurCol = 1;
};
