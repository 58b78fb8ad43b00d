// Key phrases added from the programme list: the selected title becomes a phrase of a
// favourite level or of a category.
#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>

#include "ItFavorWin.h"
#include "MainWin.h"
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
  dialog->eIs->setText(ToQ(StripQuotes(row->Title)));
  dialog->InitForm(level, true);
  const int result = dialog->exec();
  if (!dialog) return;
  if (result == QDialog::Accepted) {
    const int chosen = dialog->cbTypes->currentIndex();
    if (chosen >= 0 && chosen <= 2) {
      AppendKeyPhrase(FromQ(dialog->eIs->text()), FromQ(dialog->eNotIs->text()),
                      FFavorWords[static_cast<std::size_t>(chosen)]);
      SaveFavorits();
      ViewData(false);
    }
  }
  delete dialog;
}

void TMainWin::AddToCateg(const std::optional<TPhraseRow>& row) {
  if (!row) return;
  QPointer<TItFavorWin> dialog = new TItFavorWin(this, &FImageTypes);
  dialog->eIs->setText(ToQ(StripQuotes(row->Title)));
  dialog->InitTypes2(FTypeList);
  const int result = dialog->exec();
  if (!dialog) return;
  if (result == QDialog::Accepted) {
    const int chosen = dialog->cbTypes->currentIndex();
    if (chosen >= 0 && chosen < static_cast<int>(FTypeList.size())) {
      AppendKeyPhrase(FromQ(dialog->eIs->text()), FromQ(dialog->eNotIs->text()),
                      FTypeList[static_cast<std::size_t>(chosen)].FWords);
      WriteTypes(std::string(kTypeFile));
      UpdateCateg();
      ViewData(false);
    }
  }
  delete dialog;
}
