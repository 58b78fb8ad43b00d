#pragma once
// The HTML page Hypagen writes: one line per item, each ended by CR LF, in Windows-1251,
// which its head declares (in the http-equiv form that browsers of every age read). The
// layout is plain HTML 3; the page is built in memory and written in one go.
//
// Every text that comes from the listings (channel names, times, titles) is escaped before
// it goes into the page, so a listing cannot add markup of its own.
#include <array>
#include <string>
#include <string_view>

namespace hypagen {

// The texts of the plug-in, Windows-1251.
const std::string& PluginName();  // "Создать HTML страницу"
const std::string& AboutText();   // lines separated by a lone CR
const std::string& SaveFilter();  // "HTML (*.htm;*.html)|*.htm;*.html"
const std::string& DefaultFileName();  // "ТВ программа.htm"
const std::string& ProgressText();     // "Создание HTML страницы..."

// Monday first; an index outside 0..6 gives an empty text.
const std::string& DayNamesRus(int day);

// The head's line that names the page's character set, Windows-1251.
const std::string& CharsetDeclaration();

// "<", ">", "&", '"' and "'" as character references; every other byte as it is.
std::string HtmlEscape(std::string_view text);

// The file name with ".htm" appended when its last path component has no extension (no
// "." in it at all); a name that has one is kept as it is.
std::string WithDefaultExt(std::string_view fileName);

class THtmlPage {
 public:
  // The opening lines: the head with the character set and the title, and "<BODY>".
  THtmlPage();

  // "<H2>Понедельник (11.03.2024). Первый.</H2>"
  void AddHeading(int day, std::string_view date, std::string_view channelName);
  // "<B>09:00–10:00</B> Title<BR>"
  void AddProgramme(std::string_view timeText, std::string_view title);
  // The credit line and the two closing lines; nothing is added afterwards.
  void Finish();

  const std::string& Text() const noexcept { return text_; }

 private:
  void Line(std::string_view line);

  std::string text_;
};

}  // namespace hypagen
