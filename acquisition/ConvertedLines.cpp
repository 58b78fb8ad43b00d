#include "ConvertedLines.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "Dates.h"
#include "Encoding.h"
#include "Folders.h"
#include "IniFile.h"
#include "Paths.h"
#include "Settings.h"
#include "Strs.h"
#include "TextRoutines.h"

namespace {

constexpr char kEnDash = '\x96';
constexpr char kEmDash = '\x97';
constexpr char kLeftDoubleQuote = '\x93';
constexpr char kRightDoubleQuote = '\x94';
constexpr char kOpenGuillemet = '\xAB';
constexpr char kCloseGuillemet = '\xBB';

// Characters a listing's time run is made of: blanks, separators, digits and dashes.
bool IsTimeRunChar(char c) {
  const auto u = static_cast<unsigned char>(c);
  return u == 9 || u == 32 || (u >= 44 && u <= 46) || (u >= 48 && u <= 59) || c == kEnDash || c == kEmDash;
}

// One or two digits at pos.
bool ReadTimeNumber(std::string_view s, std::size_t& pos, int& value) {
  const std::size_t start = pos;
  value = 0;
  while (pos < s.size() && plat::IsDigit(s[pos]) && pos - start < 2) value = value * 10 + (s[pos++] - '0');
  return pos > start && (pos == s.size() || !plat::IsDigit(s[pos]));
}

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

}  // namespace

bool IsTime(std::string_view Text) {
  if (Text.empty()) return true;
  std::string s(Text);
  if (s.back() == ':') s += "00";
  if (s == "24:00") s = "0:00";
  std::size_t pos = 0;
  int hour = 0;
  int minute = 0;
  int second = 0;
  if (!ReadTimeNumber(s, pos, hour) || hour > 23) return false;
  if (pos >= s.size() || s[pos] != ':') return false;
  ++pos;
  if (!ReadTimeNumber(s, pos, minute) || minute > 59) return false;
  if (pos == s.size()) return true;
  if (s[pos] != ':') return false;
  ++pos;
  if (!ReadTimeNumber(s, pos, second) || second > 59) return false;
  return pos == s.size();
}

std::string LineParse(std::string_view Line, IConvertLog* Log) {
  if (Line.empty()) return {};
  const auto firstOther = std::find_if_not(Line.begin(), Line.end(), IsTimeRunChar);
  if (firstOther == Line.end() || firstOther == Line.begin()) return {};
  const auto p = static_cast<std::size_t>(firstOther - Line.begin());

  std::string timeText(Line.substr(0, p));
  std::string title(Line.substr(p));
  for (char& c : timeText) {
    if (c == '.') c = ':';
    else if (c == '\t' || c == ' ' || c == ';') c = ',';
    else if (c == kEnDash || c == kEmDash) c = '-';
  }
  DelDoubleChar(',', timeText);
  // The dots of an ellipsis that opens a title were read as time separators.
  while (!timeText.empty() && (timeText.back() == ',' || timeText.back() == '-' || timeText.back() == ':')) {
    if (timeText.back() == ':') title.insert(0, 1, '.');
    timeText.pop_back();
  }

  std::vector<std::string> items;
  SplitToList(timeText, ',', items);
  bool dropped = false;
  for (std::size_t i = 0; i < items.size(); ++i) {
    const std::string s = DeleteSpaces(items[i]);
    std::string begin;
    std::string end;
    SplitAt(s, '-', begin, end);
    const bool noTime = begin.empty() || begin.find(':') == std::string::npos ||
                        (!end.empty() && end.find(':') == std::string::npos);
    if (noTime) {
      // A number that is no time ("7 дней") belongs to the title when it ends the run.
      if (i + 1 == items.size()) title = items[i] + " " + title;
      items[i].clear();
      dropped = true;
    } else if (!IsTime(begin) || (!end.empty() && !IsTime(end))) {
      if (Log != nullptr) Log->AddLog(lkWarning, CopyLeft(W1251("Неправильный формат '") + items[i] + "'", 255));
      return {};
    }
  }

  for (char& c : title) {
    if (c == '<' || c == kLeftDoubleQuote) c = kOpenGuillemet;
    else if (c == '>' || c == kRightDoubleQuote) c = kCloseGuillemet;
  }
  DelDoubleChar(' ', title);

  if (dropped) {
    timeText.clear();
    for (const std::string& item : items) {
      if (item.empty()) continue;
      if (!timeText.empty()) timeText += ',';
      timeText += item;
    }
  }
  // A run without a single time ("7 дней") still gives a line: its title is the text, and
  // the collectors take it as a line of its own rather than as notes or an end of block.
  if (Ini.CoolMarks) CoolQuotes(title);
  return timeText + "=" + title;
}

std::string TempWeekFolder(const std::string& DirOfData, TDateTime Monday) {
  return DirOfData + "_" + FormatDateKind(1, Monday) + "\\";
}

void TListingWriter::SetWeekDay(int Day) {
  if (Day >= 0 && Day <= 6) FConvertDay = Day;
}

bool TListingWriter::StdWriteData(int Variant, int Channel, int StartLine, const std::vector<std::string>& Data) {
  if (Variant < 1 || Variant > 5) return false;
  std::vector<std::string> lines;
  const int count = static_cast<int>(Data.size());
  const int first = std::max(StartLine, 0);
  for (int i = first; i < count; ++i) {
    const std::string l = CleanTitle(Data[static_cast<std::size_t>(i)]);
    if (l.empty()) {
      if (Variant == 4) continue;
      if (i != first) break;
    }
    const std::string p = LineParse(l);
    if (Variant == 1) {
      if (!p.empty()) lines.push_back(p);
    } else if (Variant == 2 || Variant == 4) {
      if (p.empty()) break;
      lines.push_back(p);
    } else if (Variant == 3) {
      if (p.empty()) continue;
      if (i + 1 < count) {
        const std::string n = Trim(Data[static_cast<std::size_t>(i) + 1]);
        lines.push_back(LineParse(n).empty() ? p + "|" + n : p);
      } else {
        lines.push_back(p);
      }
    } else {  // 5
      if (p.empty()) continue;
      std::string x;
      for (int j = i + 1; j < count; ++j) {
        const std::string n = Trim(Data[static_cast<std::size_t>(j)]);
        if (n.empty() || !LineParse(n).empty()) break;
        x += " " + n;
      }
      if (Ini.CoolMarks) CoolQuotes(x);
      lines.push_back(SplitAtPoint(static_cast<int>(p.size()), p + x));
    }
  }
  if (lines.empty()) return false;
  // A step counts only what really reached the disk.
  if (WriteData(Channel, lines)) log_.AddLog(lkSuccess, std::string());
  return true;
}

bool TListingWriter::WriteData(int Channel, const std::vector<std::string>& Lines) {
  if (Channel <= 0 || static_cast<std::size_t>(Channel) >= Target.ChannelFiles.size()) return false;
  const std::string& name = Target.ChannelFiles[static_cast<std::size_t>(Channel)];

  const std::string folder = TempWeekFolder(Target.DirOfData, Target.WeekDates[0]);
  const bool firstWrite = folder != FTempDir;
  FTempDir = folder;
  if (firstWrite && plat::DirectoryExists(folder)) {
    // Left over from a run that ended without a commit: its files are not this run's data.
    // It goes and is made anew, so that a link in its place (to a folder of the user's)
    // goes as a link and nothing is ever written where it pointed.
    if (!DeleteFolder(folder, true)) {
      log_.AddLog(lkError, W1251("Не возможно очистить каталог ") + Quoted(folder));
      return false;
    }
  }
  if (!plat::DirectoryExists(folder)) {
    std::error_code ec;
    std::filesystem::create_directory(plat::ToFsPath(folder), ec);
    if (!plat::DirectoryExists(folder)) {
      log_.AddLog(lkError, W1251("Не возможно создать каталог ") + Quoted(folder));
      return false;
    }
  }

  const std::string file = folder + name;
  if (name.empty()) {
    log_.AddLog(lkError, W1251("Не возможно записать файл ") + Quoted(file));
    return false;
  }
  plat::TIniFile ini(file);
  const std::string section =
      FormatDateKind(1, Target.WeekDates[static_cast<std::size_t>(std::clamp(FConvertDay, 0, 6))]);
  ini.EraseSection(section);
  for (const std::string& line : Lines) {
    std::string key;
    std::string value;
    SplitAt(line, '=', key, value);
    ini.WriteString(section, Trim(key), Trim(value));
  }
  if (!ini.UpdateFile()) {
    log_.AddLog(lkError, W1251("Не возможно записать файл ") + Quoted(file));
    return false;
  }
  return true;
}
