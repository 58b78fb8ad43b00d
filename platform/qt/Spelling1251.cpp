/*
 * Checks a field's text against Windows-1251 before it is saved: text that fits passes silently,
 * and other text brings up a warning and false.
 */
#include "Spelling1251.h"


#include "MessageBox.h"
#include "QtText.h"

namespace plat {

bool CheckSpelling1251(const QString& field, const QString& owner, const QString& file, const QString& text,
                       QWidget* parent) {
  const QString named = NamedCharsNot1251(text);
  if (named.isEmpty()) return true;
  const QString where = owner.isEmpty() ? QStringLiteral("\"%1\"").arg(field) : QStringLiteral("\"%1\" %2").arg(field, owner);
  // The three texts are filled in by one arg call, so a "%1" typed in a name is not taken for a
  // placeholder.
  MessageDlg(QStringLiteral("Поле %1 содержит знаки, которых нет в кодировке Windows-1251 %2: %3. Замените или удалите их.")
                 .arg(where, file, named),
             CaptionWarning(), MsgIcon::Warning, MsgButtons::Ok, 0, parent);
  return false;
}

}  // namespace plat
