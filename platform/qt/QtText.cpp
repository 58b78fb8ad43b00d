/*
 * Converts text between single-byte Windows-1251 and Qt's UTF-16, and finds the characters the
 * code page cannot hold. The loops over a QString take a surrogate pair as one character, so their
 * counts agree: it is one byte in FromQ and one step in LastChars1251. CharsNot1251 picks out what
 * FromQ would lose, and NamedCharsNot1251 formats that list.
 */
#include "QtText.h"

#include "Encoding.h"

QString ToQ(std::string_view text1251) {
  QString out;
  out.resize(static_cast<qsizetype>(text1251.size()));
  QChar* dst = out.data();
  for (char ch : text1251) *dst++ = QChar(plat::Cp1251ToUnicode(static_cast<unsigned char>(ch)));
  return out;
}

std::string FromQ(const QString& text) {
  std::string out;
  out.reserve(static_cast<size_t>(text.size()));
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text.at(i);
    char32_t cp = c.unicode();
    if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
      cp = QChar::surrogateToUcs4(c, text.at(i + 1));
      ++i;
    }
    const unsigned char b = plat::UnicodeToCp1251(cp);
    // A result of 0 means the code page has no byte for the character, except when the character
    // is itself NUL, which must pass through unchanged.
    out.push_back(b != 0 || cp == 0 ? static_cast<char>(b) : '?');
  }
  return out;
}

QStringList CharsNot1251(const QString& text) {
  QStringList missing;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text.at(i);
    qsizetype length = 1;
    char32_t cp = c.unicode();
    if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
      cp = QChar::surrogateToUcs4(c, text.at(i + 1));
      length = 2;
    }
    const QString character = text.mid(i, length);
    i += length - 1;
    if (cp == 0 || plat::UnicodeToCp1251(cp) != 0 || missing.contains(character)) continue;
    missing.push_back(character);
  }
  return missing;
}

QString NamedCharsNot1251(const QString& text) {
  QStringList named;
  for (const QString& c : CharsNot1251(text))
    named.push_back(QStringLiteral("\"%1\" (U+%2)")
                        .arg(c, QString::number(c.toUcs4().value(0), 16).toUpper().rightJustified(4, QLatin1Char('0'))));
  return named.join(QStringLiteral(", "));
}

QString LastChars1251(const QString& text, std::size_t count) {
  qsizetype start = text.size();
  // For "a😀b" and a count of 2, start goes from 4 to 3, then over both halves of the pair to 1,
  // which leaves "😀b". A count beyond the length gives the whole text.
  for (; count > 0 && start > 0; --count) {
    --start;
    if (start > 0 && text.at(start).isLowSurrogate() && text.at(start - 1).isHighSurrogate()) --start;
  }
  return text.mid(start);
}
