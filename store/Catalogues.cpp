#include "Catalogues.h"

#include <cstdint>
#include <optional>

#include "Dates.h"
#include "Encoding.h"
#include "ListFile.h"
#include "Settings.h"
#include "Strs.h"
#include "TextRoutines.h"

namespace {

bool HasFolderPart(std::string_view fileName) { return fileName.find_first_of("/\\:") != std::string_view::npos; }

bool AsciiSameText(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 'a' + 'A');
    if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 'a' + 'A');
    if (x != y) return false;
  }
  return true;
}

// A signed decimal that fits 32 bits; anything else is no number.
std::optional<std::int32_t> ParseDecimal(std::string_view text) {
  std::string_view s = text;
  bool negative = false;
  if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
    negative = s.front() == '-';
    s.remove_prefix(1);
  }
  if (s.empty()) return std::nullopt;
  std::int64_t v = 0;
  for (const char c : s) {
    if (c < '0' || c > '9') return std::nullopt;
    v = v * 10 + (c - '0');
    if (v > 2147483648LL) return std::nullopt;
  }
  if (negative) v = -v;
  if (v > 2147483647LL) return std::nullopt;
  return static_cast<std::int32_t>(v);
}

// The channel editor's shift box holds four characters, so a list it wrote carries a shift
// of -999..9999 minutes. Anything beyond is no shift a channel can have and reads as 0, as
// any unreadable number does; taken as it stands it would carry programme minutes past
// what the list's end and length texts can count.
constexpr std::int32_t kMinTimeShift = -999;
constexpr std::int32_t kMaxTimeShift = 9999;

std::int32_t TimeShiftOf(std::string_view field) {
  const std::optional<std::int32_t> shift = ParseDecimal(field);
  if (!shift || *shift < kMinTimeShift || *shift > kMaxTimeShift) return 0;
  return *shift;
}

std::string UnescapeCommas(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == ',') continue;
    out.push_back(text[i]);
  }
  return out;
}

// Cuts the characters of `chars` off the end of the line.
void CutLineEnd(std::string& line, std::string_view chars) {
  while (!line.empty() && chars.find(line.back()) != std::string_view::npos) line.pop_back();
}

}  // namespace

void CutRecordLine(std::string_view line, std::string& name, std::string& value) {
  SplitAt(line, '=', name, value);
  name = Trim(name);
}

std::string NextField(std::string& rest) {
  std::string field;
  SplitAt(rest, ',', field, rest);
  return Trim(field);
}

std::vector<std::string> ReadCatalogueLines(std::string_view fileName) {
  const std::string name(fileName);
  if (HasFolderPart(name)) return plat::ReadListFile(name).value_or(std::vector<std::string>{});
  return plat::ReadListFile(Ini.DirOfData + name, std::string(kDefaultDirOfData) + name);
}

std::string CatalogueWritePath(std::string_view fileName) {
  if (HasFolderPart(fileName)) return std::string(fileName);
  return Ini.DirOfData + std::string(fileName);
}

// ---- Channels -----------------------------------------------------------------------

const std::string& AllChannelsName() { return W1251("[Все каналы]"); }

TChannelLogo AddChannel(std::string_view value, TChannel& channel, TLogoFiles* logoFiles) {
  channel = TChannel{};
  TChannelLogo logo;
  std::string rest = Trim(value);
  if (rest.empty()) return logo;

  channel.FFileName = NextField(rest);
  if (rest.empty()) {
    logo.picture = TChannelPicture::Default;
    return logo;
  }
  logo.picture = TChannelPicture::Logo;
  logo.logoSpec = ParseLogoSpec(NextField(rest));
  logo.path = logoFiles ? logoFiles->Find(logo.logoSpec.file) : FindLogoFile(logo.logoSpec.file);
  channel.FLogo = logo.logoSpec.stored;
  channel.FTimeShift = TimeShiftOf(NextField(rest));
  const std::string ignore = NextField(rest);
  channel.FIgnore = ignore == "1" || ignore == "Y" || ignore == "y";
  channel.FDescription = NextField(rest);
  // The synonyms are the rest of the line, commas and all.
  channel.FSynonyms = UnescapeCommas(rest);
  return logo;
}

TChannelList ReadChannels() {
  TChannelList list;
  TChannelEntry all;
  all.name = AllChannelsName();
  all.logo.picture = TChannelPicture::Default;
  list.push_back(std::move(all));

  TLogoFiles logoFiles;
  for (const std::string& line : ReadCatalogueLines(kChannelFile)) {
    if (line.front() == '@') continue;
    std::string name, value;
    CutRecordLine(line, name, value);
    TChannelEntry entry;
    entry.name = std::move(name);
    entry.logo = AddChannel(value, entry.channel, &logoFiles);
    list.push_back(std::move(entry));
  }
  return list;
}

bool IsSafeListingFileName(std::string_view fileName) {
  if (fileName.empty() || fileName == "." || fileName == "..") return false;
  if (fileName.find_first_of("/\\:") != std::string_view::npos) return false;
  // A control character - a NUL above all, which would cut the name short at the file
  // system - makes the name one the file system would not see as written.
  if (plat::HasControlChar(fileName)) return false;
  // The checksum file is looked up ignoring case, so its every spelling is refused.
  return !plat::AnsiSameText(fileName, "dir.crc");
}

namespace {

// A field as the reader gives it back: "," escaped, and a blank after a closing "\" so it
// cannot escape the separator that follows it (the reader trims the blank away).
std::string ChannelField(std::string_view text) {
  std::string field = EscapeText(text, ",");
  if (!field.empty() && field.back() == '\\') field += ' ';
  return field;
}

bool HasChannelFile(const std::vector<TChannelRow>& rows, std::string_view fileName) {
  for (const TChannelRow& row : rows)
    if (plat::AnsiSameText(row.channel.FFileName, fileName)) return true;
  return false;
}

}  // namespace

std::string NewChannelFileName(const std::vector<TChannelRow>& rows, std::size_t position) {
  for (std::size_t n = position;; ++n) {
    std::string name = "channel" + std::to_string(n) + ".vdg";
    if (!HasChannelFile(rows, name)) return name;
  }
}

std::string ChannelLine(const TChannelRow& row) {
  const TChannel& c = row.channel;
  std::string line = row.enabled ? "" : "@";
  // The reader turns "\=" of the name back into "="; the blank before " = " keeps a closing
  // "\\" from escaping the cut.
  line += EscapeText(row.name, "=") + " = " + ChannelField(c.FFileName);
  line += c.FLogo.empty() ? std::string(",") : ", " + ChannelField(c.FLogo);
  line += c.FTimeShift == 0 ? std::string(",") : ", " + std::to_string(c.FTimeShift);
  line += c.FIgnore ? std::string(", ") + BoolToDigit(true) : std::string(",");
  line += c.FDescription.empty() ? std::string(",") : ", " + ChannelField(c.FDescription);
  // The synonyms are the rest of the line: a closing "\" escapes nothing there.
  if (!c.FSynonyms.empty()) line += ", " + EscapeText(c.FSynonyms, ",");
  // An escaped comma is part of the text, so it ends the cut.
  while (!line.empty() && (line.back() == ' ' || line.back() == ',')) {
    if (line.back() == ',' && line.size() >= 2 && line[line.size() - 2] == '\\') break;
    line.pop_back();
  }
  return line;
}

bool WriteChannels(std::string_view fileName, std::vector<TChannelRow>& rows) {
  if (rows.empty()) return true;
  // Two channels never share a listing file: a row without one gets the first free
  // "channel<n>.vdg" from its own position on.
  for (std::size_t i = 0; i < rows.size(); ++i)
    if (rows[i].channel.FFileName.empty()) rows[i].channel.FFileName = NewChannelFileName(rows, i);
  std::vector<std::string> lines;
  lines.reserve(rows.size());
  for (const TChannelRow& row : rows) lines.push_back(ChannelLine(row));
  return plat::WriteListFile(CatalogueWritePath(fileName), "Channels", lines);
}

// ---- Names and fields ---------------------------------------------------------------

namespace {

bool IsNameLead(char c) { return c == '@' || c == '_' || c == ';' || c == '\\'; }

}  // namespace

std::string EscapeRecordName(std::string_view name) {
  std::string out;
  if (!name.empty() && IsNameLead(name.front())) out.push_back('\\');
  out += EscapeText(name, "=");
  return out;
}

std::string UnescapeRecordName(std::string_view name) {
  if (name.size() >= 2 && name[0] == '\\' && IsNameLead(name[1])) name.remove_prefix(1);
  return std::string(name);
}

std::string EscapeField(std::string_view field) {
  std::string out = EscapeText(field, ",");
  if (!out.empty() && out.back() == '\\') out.push_back(' ');
  return out;
}

// ---- Categories ---------------------------------------------------------------------

std::vector<TType> ReadTypes() { return ReadTypes(kTypeFile); }

std::vector<TType> ReadTypes(std::string_view fileName) {
  std::vector<TType> types;
  for (const std::string& line : ReadCatalogueLines(fileName)) {
    std::string_view rest = line;
    const bool disabled = !rest.empty() && rest.front() == '@';
    if (disabled) rest.remove_prefix(1);
    const bool blackList = !rest.empty() && rest.front() == '_';
    if (blackList) rest.remove_prefix(1);
    if (rest.empty()) continue;
    std::string name, value;
    CutRecordLine(rest, name, value);
    if (name.empty()) continue;
    TType type;
    type.FTitle = UnescapeRecordName(name);
    type.FLogo = NextField(value);
    type.FWords = std::move(value);  // the rest of the line, escapes and all
    type.FBlackList = blackList;
    type.FEnabled = !disabled;
    types.push_back(std::move(type));
  }
  return types;
}

std::string TypeLine(const TType& type) {
  std::string line;
  if (!type.FEnabled) line += '@';
  if (type.FBlackList) line += '_';
  line += EscapeRecordName(type.FTitle) + " = " + EscapeField(type.FLogo) + ", " + type.FWords;
  CutLineEnd(line, " ,;");
  return line;
}

namespace {

// Blanks, ";" and "|" off the end; a "|" with a "\\" in front is text and stays.
void CutWordsEnd(std::string& words) {
  while (!words.empty()) {
    const char c = words.back();
    if (c == '|' && words.size() >= 2 && words[words.size() - 2] == '\\') break;
    if (c != ' ' && c != ';' && c != '|') break;
    words.pop_back();
  }
}

std::string EntryText(const TKeyPhraseRow& row) {
  std::string entry = EscapeText(row.contains, "|");
  const std::string notContains = Trim(row.notContains);
  if (!notContains.empty()) {
    if (!entry.empty() && entry.back() == '\\') entry.push_back(' ');
    entry += "|" + notContains;
  }
  return entry;
}

}  // namespace

std::vector<TKeyPhraseRow> SplitTypeWords(std::string_view words) {
  std::vector<TKeyPhraseRow> rows;
  std::size_t start = 0;
  while (start <= words.size()) {
    std::size_t semi = words.find(';', start);
    if (semi == std::string_view::npos) semi = words.size();
    const std::string entry = Trim(words.substr(start, semi - start));
    TKeyPhraseRow row;
    SplitAt(entry, '|', row.contains, row.notContains);
    row.contains = Trim(row.contains);
    row.notContains = Trim(row.notContains);
    if (!row.contains.empty() || !row.notContains.empty()) rows.push_back(std::move(row));
    start = semi + 1;
  }
  return rows;
}

std::string JoinTypeWords(const std::vector<TKeyPhraseRow>& rows) {
  std::string words;
  for (const TKeyPhraseRow& row : rows) {
    words += EntryText(row);
    if (!words.empty()) words += ';';
  }
  CutWordsEnd(words);
  return words;
}

void AppendTypeWords(std::string& words, const TKeyPhraseRow& row) {
  const std::string entry = EntryText(row);
  if (entry.empty()) return;
  words += ";" + entry;
  CutWordsEnd(words);
}

bool KeyPhraseHasNoSeparator(std::string_view text) { return text.find(';') == std::string_view::npos; }

bool WriteTypes(std::string_view fileName, const std::vector<TType>& types) {
  if (types.empty()) return true;
  std::vector<std::string> lines;
  lines.reserve(types.size());
  for (const TType& type : types) lines.push_back(TypeLine(type));
  return plat::WriteListFile(CatalogueWritePath(fileName), "Categories", lines);
}

// ---- Favourites ---------------------------------------------------------------------

void ReadFavorites(TFavorWords& words) {
  for (const std::string& line : ReadCatalogueLines(kFavoriteFile)) {
    std::string name, value;
    CutRecordLine(line, name, value);
    if (name.empty()) continue;
    for (int level = 0; level < 3; ++level) {
      if (AsciiSameText(name, FavorKeys(level))) words[static_cast<std::size_t>(level)] = value;
    }
  }
}

bool SaveFavorits(const TFavorWords& words) {
  std::vector<std::string> lines;
  for (int level = 0; level < 3; ++level) lines.push_back(FavorKeys(level) + " = " + words[static_cast<std::size_t>(level)]);
  return plat::WriteListFile(CatalogueWritePath(kFavoriteFile), "Favorites", lines);
}

// ---- Macros -------------------------------------------------------------------------

std::vector<TMacros> ReadMacros() {
  std::vector<TMacros> macros;
  for (const std::string& line : ReadCatalogueLines(kMacroFile)) {
    if (line.front() == '@') continue;
    std::string name, value;
    CutRecordLine(line, name, value);
    if (name.empty()) continue;
    TMacros macro;
    macro.FTitle = UnescapeRecordName(name);
    macro.FLogo = NextField(value);
    // The stored line breaks join the command lines with nothing between them.
    macro.FCommands = plat::AnsiUpperCase(DeleteChars(value, "|"));
    macros.push_back(std::move(macro));
  }
  return macros;
}

std::vector<TMacroRow> ReadMacroRows(std::string_view fileName) {
  std::vector<TMacroRow> rows;
  for (const std::string& line : ReadCatalogueLines(fileName)) {
    std::string_view rest = line;
    TMacroRow row;
    row.enabled = rest.front() != '@';
    if (!row.enabled) rest.remove_prefix(1);
    std::string name, value;
    CutRecordLine(rest, name, value);
    if (name.empty()) continue;
    row.macro.FTitle = UnescapeRecordName(name);
    row.macro.FLogo = NextField(value);
    row.macro.FCommands = std::move(value);
    rows.push_back(std::move(row));
  }
  return rows;
}

std::string ToCrLf(std::string_view text) {
  std::string out;
  out.reserve(text.size() + text.size() / 16);
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) out.push_back('\r');
    out.push_back(text[i]);
  }
  return out;
}

std::string MacroLine(const TMacroRow& row) {
  std::string line = row.enabled ? "" : "@";
  line += EscapeRecordName(row.macro.FTitle) + " = " + EscapeField(row.macro.FLogo) + ", " +
          FoldLines(ToCrLf(row.macro.FCommands));
  CutLineEnd(line, " ,;");
  return line;
}

bool WriteMacros(std::string_view fileName, const std::vector<TMacroRow>& rows) {
  if (rows.empty()) return true;
  std::vector<std::string> lines;
  lines.reserve(rows.size());
  for (const TMacroRow& row : rows) lines.push_back(MacroLine(row));
  return plat::WriteListFile(CatalogueWritePath(fileName), "Macros", lines);
}
