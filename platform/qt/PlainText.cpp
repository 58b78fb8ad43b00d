#include "PlainText.h"

#include <QLabel>
#include <QTextDocument>

QString PlainToolTip(const QString& text) {
  // One line that cannot be taken for markup already shows as it is.
  if (!text.contains(QLatin1Char('\n')) && !Qt::mightBeRichText(text)) return text;
  // A tool tip that starts with a tag is taken as markup; every character of the text itself
  // is escaped inside it, so nothing the text holds can act as a tag.
  return QStringLiteral("<p style=\"white-space:pre-wrap\">") + text.toHtmlEscaped() + QStringLiteral("</p>");
}

void SetPlainText(QLabel* label, const QString& text) {
  label->setTextFormat(Qt::PlainText);
  label->setText(text);
}
