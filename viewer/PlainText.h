#pragma once
// Texts from data files (titles, notes, names, descriptions) are shown exactly as written:
// a title like "<b>x</b>" must read as those characters, never as markup.
#include <QString>

// A tool tip that shows text literally, line breaks kept; empty for an empty text.
QString PlainToolTip(const QString& text);
