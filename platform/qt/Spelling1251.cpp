#include "Spelling1251.h"

#include <QStringList>

#include "MessageBox.h"
#include "QtText.h"

namespace plat {

bool CheckSpelling1251(const QString& field, const QString& owner, const QString& file, const QString& text,
                       QWidget* parent) {
  const QStringList missing = CharsNot1251(text);
  if (missing.isEmpty()) return true;
  QStringList named;
  for (const QString& c : missing)
    named.push_back(QStringLiteral("\"%1\" (U+%2)")
                        .arg(c, QString::number(c.toUcs4().value(0), 16).toUpper().rightJustified(4, QLatin1Char('0'))));
  const QString where = owner.isEmpty() ? QStringLiteral("\"%1\"").arg(field) : QStringLiteral("\"%1\" %2").arg(field, owner);
  MessageDlg(QStringLiteral("Поле %1 содержит знаки, которых нет в кодировке Windows-1251 %2: %3. Замените или удалите их.")
                 .arg(where, file, named.join(QStringLiteral(", "))),
             CaptionWarning(), MsgIcon::Warning, MsgButtons::Ok, 0, parent);
  return false;
}

}  // namespace plat
