// The favourites editor opened from the main window, and what the window does after it.
#include <QDialog>
#include <QPointer>

#include "Favor.h"
#include "MainWin.h"

void TMainWin::mOptionsFavoritsClick() {
  QPointer<TFavorWin> editor = new TFavorWin(FFavorWords, &FImageTypes, this);
  const int result = editor->exec();
  if (!editor) return;
  if (result == QDialog::Accepted) FavoritesEdited(editor->FavorWords());
  delete editor;
}

void TMainWin::FavoritesEdited(const TFavorWords& words) {
  // The editor has written favorit.fvl already: its OK holds only once the file took them.
  FFavorWords = words;
  // The marks follow the new key phrases: the matcher compiles them again for the list.
  ViewData(false);
}
