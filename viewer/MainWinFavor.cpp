// Key phrases added from the programme list: the selected title becomes a phrase of a
// favourite level or of a category.
#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>

#include "ItFavorWin.h"
#include "MainWin.h"
#include "MessageBox.h"
#include "OwnerDrawComboBox.h"
#include "ProgrammeList.h"
#include "QtText.h"
#include "TextRoutines.h"

std::optional<TMainWin::TPhraseRow> TMainWin::SelectedPhraseRow() const {
  const int row = SelectedRow();
  if (row < 0) return std::nullopt;
  const TListRow listRow = FModel->RowWithTexts(row);
  return TPhraseRow{listRow.Title, listRow.Data.FFavorLevel};
}

void TMainWin::mPAddFavorClick() { AddToFavorit(SelectedPhraseRow()); }

void TMainWin::mPAddCategClick() { AddToCateg(SelectedPhraseRow()); }

void TMainWin::AddToFavorit(const std::optional<TPhraseRow>& row) {
  if (!row) return;
  const int level = std::max(0, row->FavorLevel);
  QPointer<TItFavorWin> dialog = new TItFavorWin(this, &FImageTypes);
  dialog->eIs->setText(ToQ(StripTitleQuotes(row->Title)));
  dialog->InitForm(level, true);
  TItFavorWin* phrase = dialog.data();
  // The lists change only once favorit.fvl holds the phrase; until then the dialog stays
  // open with it, and Cancel leaves everything as it was.
  phrase->SetCommit([this, phrase] {
    const int chosen = phrase->cbTypes->currentIndex();
    if (chosen < 0 || chosen > 2) return true;
    const TFavorWords before = FFavorWords;
    AppendKeyPhrase(FromQ(phrase->eIs->text()), FromQ(phrase->eNotIs->text()),
                    FFavorWords[static_cast<std::size_t>(chosen)]);
    if (!SaveFavorits()) {
      FFavorWords = before;
      plat::ShowWriteError(ToQ(std::string(kFavoriteFile)), phrase);
      return false;
    }
    return true;
  });
  const int result = dialog->exec();
  if (!dialog) return;
  if (result == QDialog::Accepted) ViewData(false);
  delete dialog;
}

void TMainWin::AddToCateg(const std::optional<TPhraseRow>& row) {
  if (!row) return;
  QPointer<TItFavorWin> dialog = new TItFavorWin(this, &FImageTypes);
  dialog->eIs->setText(ToQ(StripTitleQuotes(row->Title)));
  dialog->InitTypes2(FTypeList);
  TItFavorWin* phrase = dialog.data();
  // As for the favourite levels: the category keeps the phrase only once categor.ctl does.
  phrase->SetCommit([this, phrase] {
    const int chosen = phrase->cbTypes->currentIndex();
    if (chosen < 0 || chosen >= static_cast<int>(FTypeList.size())) return true;
    std::string& words = FTypeList[static_cast<std::size_t>(chosen)].FWords;
    const std::string before = words;
    AppendKeyPhrase(FromQ(phrase->eIs->text()), FromQ(phrase->eNotIs->text()), words);
    if (!WriteTypes(std::string(kTypeFile))) {
      words = before;
      plat::ShowWriteError(ToQ(std::string(kTypeFile)), phrase);
      return false;
    }
    return true;
  });
  const int result = dialog->exec();
  if (!dialog) return;
  if (result == QDialog::Accepted) {
    UpdateCateg();
    ViewData(false);
  }
  delete dialog;
}
