#include "PlainText.h"

QString PlainToolTip(const QString& text) {
  if (text.isEmpty()) return {};
  // A tool tip that starts with a tag is taken as markup; every character of the text itself
  // is escaped inside it, so nothing the text holds can act as a tag.
  return QStringLiteral("<p style=\"white-space:pre-wrap\">") + text.toHtmlEscaped() + QStringLiteral("</p>");
}
