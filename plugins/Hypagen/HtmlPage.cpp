/*
 * Builds an HTML page in memory as Windows-1251 text, along with the fixed texts and file name
 * rule that go with it. The constructor writes the head and opens the body, headings and
 * programmes are appended in call order, and Finish closes the tags, so it must come once and
 * last.
 */
#include "HtmlPage.h"

#include "Encoding.h"

namespace hypagen {

const std::string& PluginName() { return W1251("Создать HTML страницу"); }

const std::string& AboutText() {
  return W1251("Hypagen 1.0\r\r© Orlanvesk, 2005\rhttps://www.example.org/vidorra/");
}

const std::string& SaveFilter() {
  static const std::string filter = "HTML (*.htm;*.html)|*.htm;*.html";
  return filter;
}

const std::string& DefaultFileName() { return W1251("ТВ программа.htm"); }

const std::string& ProgressText() { return W1251("Создание HTML страницы..."); }

// Day 0 is Monday and 6 is Sunday; any other number gives an empty name. The strings are static,
// so the returned reference stays valid.
const std::string& DayNamesRus(int day) {
  static const std::array<std::string, 7> names = {
      plat::Utf8ToCp1251("Понедельник"), plat::Utf8ToCp1251("Вторник"), plat::Utf8ToCp1251("Среда"),
      plat::Utf8ToCp1251("Четверг"),     plat::Utf8ToCp1251("Пятница"), plat::Utf8ToCp1251("Суббота"),
      plat::Utf8ToCp1251("Воскресенье")};
  static const std::string none;
  return day >= 0 && day < 7 ? names[static_cast<std::size_t>(day)] : none;
}

const std::string& CharsetDeclaration() {
  static const std::string meta = "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=windows-1251\">";
  return meta;
}

// One pass over the source, so the "&" of an entity just written is not escaped again: "a<b"
// becomes "a&lt;b".
std::string HtmlEscape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '&':
        out += "&amp;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&#39;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

std::string WithDefaultExt(std::string_view fileName) {
  // The last dot or separator decides: "a.b\page" gets ".htm" because its dot belongs to the
  // folder, while "page.txt" and even "page." stay as they are.
  const std::size_t delimiter = fileName.find_last_of("./\\");
  if (delimiter != std::string_view::npos && fileName[delimiter] == '.') return std::string(fileName);
  return std::string(fileName) + ".htm";
}

THtmlPage::THtmlPage() {
  Line("<HTML>");
  Line("<HEAD>");
  // The page is Windows-1251 bytes; a browser must not guess another character set.
  Line(CharsetDeclaration());
  Line(W1251("<TITLE>ТВ программа</TITLE>"));
  Line("</HEAD>");
  Line("<BODY>");
}

// Date and channel name come from the caller and are escaped; the day name is from the fixed
// table.
void THtmlPage::AddHeading(int day, std::string_view date, std::string_view channelName) {
  Line("<H2>" + DayNamesRus(day) + " (" + HtmlEscape(date) + "). " + HtmlEscape(channelName) + ".</H2>");
}

void THtmlPage::AddProgramme(std::string_view timeText, std::string_view title) {
  Line("<B>" + HtmlEscape(timeText) + "</B> " + HtmlEscape(title) + "<BR>");
}

void THtmlPage::Finish() {
  Line(W1251("<P><SMALL>Создано модулем Hypagen 1.0, &copy; 2005 Orlanvesk</SMALL></P>"));
  Line("</BODY>");
  Line("</HTML>");
}

// Appends markup as given, so callers must escape any outside text first.
void THtmlPage::Line(std::string_view line) {
  text_ += line;
  text_ += "\r\n";
}

}  // namespace hypagen
