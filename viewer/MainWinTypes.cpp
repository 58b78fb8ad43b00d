// The category and macro editors, opened from the "Настройки" menu.
#include <QLineEdit>

#include "ItFavorWin.h"
#include "MainWin.h"
#include "QtText.h"
#include "Tools.h"
#include "Types.h"

namespace {

// The key-phrase dialog without its level box, for the category editor.
bool EditCategoryPhrase(QWidget* parent, const QString& caption, std::string& contains, std::string& notContains) {
  TItFavorWin dialog(parent);
  dialog.InitTypes();
  if (!caption.isEmpty()) dialog.setWindowTitle(caption);
  dialog.eIs->setText(ToQ(contains));
  dialog.eNotIs->setText(ToQ(notContains));
  if (dialog.exec() != QDialog::Accepted) return false;
  contains = FromQ(dialog.eIs->text());
  notContains = FromQ(dialog.eNotIs->text());
  return true;
}

}  // namespace

void TMainWin::mOptionsTypesClick() {
  TTypesWin editor(EditCategoryPhrase, this);
  if (editor.exec() != QDialog::Accepted) return;
  // Rebuilding the category bar changes its width; the bands keep their places.
  WriteBands();
  ReadTypes();
  ReadBands();
  ViewData(false);
}

void TMainWin::mOptionsToolsClick() {
  TToolsWin editor(this);
  if (editor.exec() != QDialog::Accepted) return;
  WriteBands();
  ReadMacros();
  ReadBands();
}
