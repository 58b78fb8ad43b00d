#pragma once
// The one warning for typed text that a Windows-1251 file cannot hold: every catalogue and
// list file of the program is in that code page, and FromQ would write each character it
// lacks as "?" without a word.
#include <QString>

class QWidget;

namespace plat {

// True when text can go into the file as typed. Otherwise a warning says so and the result
// is false, so the caller keeps its window open with what was typed and writes nothing:
//   Поле "<field>" <owner> содержит знаки, которых нет в кодировке Windows-1251 <file>:
//   "✓" (U+2713), ... Замените или удалите их.
// field: the field's label ("Название"); owner: what the field belongs to, in the genitive
// with its name ("канала \"Спорт\""), or empty; file: the file in the genitive ("списка
// каналов"). Each missing character is named once, with its code point.
bool CheckSpelling1251(const QString& field, const QString& owner, const QString& file, const QString& text,
                       QWidget* parent = nullptr);

}  // namespace plat
