#pragma once
// The one pair of conversions between the program's Windows-1251 texts and Qt's strings.
#include <QString>
#include <QStringList>
#include <string>
#include <string_view>

QString ToQ(std::string_view text1251);
std::string FromQ(const QString& text);
// The characters of text that Windows-1251 has no byte for, which FromQ would turn into
// "?": each once, in the order they first appear (a surrogate pair is one character).
QStringList CharsNot1251(const QString& text);
// Those characters as a message names them to the user: each in quotes with its code point,
// '"✓" (U+2713), "😀" (U+1F600)'; empty when the text has none.
QString NamedCharsNot1251(const QString& text);
// The end of text that FromQ turns into its last `count` bytes: a character beyond the first
// plane is one byte there, as every other character is.
QString LastChars1251(const QString& text, std::size_t count);
