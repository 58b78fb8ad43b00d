#pragma once
// Texts from data files and modules (titles, notes, names, descriptions, status lines) are
// shown exactly as written: a title like "<b>x</b>" must read as those characters, never as
// markup, whatever the widget would guess from the text.
#include <QString>

class QLabel;

// A tool tip that shows text literally, line breaks kept; empty for an empty text.
QString PlainToolTip(const QString& text);

// Shows Text in the label as plain text.
void SetPlainText(QLabel* label, const QString& text);
