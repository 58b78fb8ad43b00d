#pragma once
// The favourites editor: the key phrases of the three favourite levels, one level shown at
// a time, each phrase edited in the phrase dialog. It works on a copy of the main window's
// lists; OK writes favorit.fvl (a file that cannot be written is reported and the window
// stays open), and the main window then takes the copy back.
#include <QDialog>
#include <memory>

#include "Catalogues.h"
#include "FavorEntries.h"

class QAction;
class QMenu;
class QPushButton;
class QTabBar;
class QToolButton;
class QTreeWidget;
class TImageList;

namespace Ui {
class TFavorWin;
}

class TFavorWin : public QDialog {
  Q_OBJECT
 public:
  // words: the main window's three lists; levelImages: the category image list whose first
  // three pictures are the level marks (may be null).
  TFavorWin(const TFavorWords& words, const TImageList* levelImages, QWidget* parent = nullptr);
  ~TFavorWin() override;

  QTabBar* pcMain;
  QTreeWidget* lvFavor;
  QToolButton* sbAdd;
  QToolButton* sbDel;
  QToolButton* sbEdit;
  QToolButton* sbClear;
  QToolButton* sbUp;
  QToolButton* sbDn;
  QMenu* PopupMenu1;
  QAction* mAdd;
  QAction* mDel;
  QAction* mEdit;
  QAction* mClear;
  QMenu* mMoveTo;
  QAction* mMoveTo0;
  QAction* mMoveTo1;
  QAction* mMoveTo2;
  QPushButton* bOK;
  QPushButton* bCancel;
  QPushButton* bHelp;

  // The edited lists: after OK what the main window takes back.
  const TFavorWords& FavorWords() const { return FFavorWords; }
  int Level() const { return FLevel; }

  void pcMainChange(int index);
  void ReadFavor(int Level);
  void WriteFavor(int Level);
  void bOKClick();
  void sbAddClick();
  void sbEditClick();
  void sbDelClick();
  void sbUpClick();
  void sbDnClick();
  void sbClearClick();
  void MoveToClick(int Level);
  void PopupMenu1Popup();
  void ED();

 private:
  void FormCreate();
  int SelectedRow() const;
  void SelectRow(int row);
  TPhraseRow RowAt(int row) const;
  void SetRow(int row, const TPhraseRow& phrase);
  void AddRow(const TPhraseRow& phrase);

  std::unique_ptr<Ui::TFavorWin> ui;
  const TImageList* FImages;
  TFavorWords FFavorWords;
  int FLevel = -1;
};
