/*
 * Parses INI text into raw lines and answers reads and edits through a case-insensitive index of
 * line numbers. The lines are the only store: lookups find a line and parse it anew, edits change
 * the line vector, and saving joins it again, so comments and blank lines survive. The index is
 * built on the first lookup, and each edit that shifts or adds lines must extend or drop it before
 * the next one. Changes stay in memory until UpdateFile runs, at the latest in the destructor.
 */
#include "IniFile.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <unordered_set>

#include "Encoding.h"
#include "TextFile.h"
#include "Trim.h"

namespace plat {
namespace {

enum class Kind { Other, Section, Entry };

// The views point into the line handed to Parse, so a result must not outlive that string or a
// change to it.
struct Parsed {
  Kind kind = Kind::Other;
  std::string_view name;   // section name or key, trimmed
  std::string_view value;  // value as stored, trimmed (entries only)
};

// Sorts one raw line into section, entry or other. A comment is recognised only by ";" as the
// first non-blank character, so a ";" after a value belongs to the value.
Parsed Parse(std::string_view raw) {
  Parsed p;
  const std::string_view line = TrimIniBlanks(raw);
  if (line.empty() || line.front() == ';') return p;
  if (line.front() == '[') {
    const std::size_t close = line.find(']');
    p.kind = Kind::Section;
    // For "[ab]" the bracket is at 3, so two characters from position 1 are taken. Without a "]"
    // the rest of the line is the name, and text after a "]" is ignored.
    p.name = TrimIniBlanks(line.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1));
    return p;
  }
  // The first "=" divides the entry, so "a=b=c" has the key "a" and the value "b=c". A line
  // without "=" is no entry.
  const std::size_t eq = line.find('=');
  if (eq == std::string_view::npos) return p;
  p.kind = Kind::Entry;
  p.name = TrimIniBlanks(line.substr(0, eq));
  p.value = TrimIniBlanks(line.substr(eq + 1));
  return p;
}

// Accepts an optional sign, then decimal digits, or hexadecimal ones after a prefix. The whole
// text must fit this form: "12a", a lone "-" and a lone "$" all give nullopt.
std::optional<int> ParseInteger(std::string_view text) {
  std::string_view s = text;
  bool negative = false;
  if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
    negative = s.front() == '-';
    s.remove_prefix(1);
  }
  unsigned base = 10;
  if (!s.empty() && s.front() == '$') {
    base = 16;
    s.remove_prefix(1);
  } else if (s.size() >= 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
    base = 16;
    s.remove_prefix(2);
  }
  if (s.empty()) return std::nullopt;
  std::uint64_t v = 0;
  for (const char c : s) {
    unsigned d;
    if (c >= '0' && c <= '9')
      d = static_cast<unsigned>(c - '0');
    else if (base == 16 && c >= 'a' && c <= 'f')
      d = static_cast<unsigned>(c - 'a' + 10);
    else if (base == 16 && c >= 'A' && c <= 'F')
      d = static_cast<unsigned>(c - 'A' + 10);
    else
      return std::nullopt;
    v = v * base + d;
    // Checked after each digit, so v is below 2^32 before the next multiplication and the 64-bit
    // arithmetic cannot overflow, however long the text is.
    if (v > 0xFFFFFFFFull) return std::nullopt;
  }
  std::int64_t signedValue;
  if (base == 16) {
    // Hexadecimal texts cover the 32 bits, "$FFFFFFFF" being -1, as the Windows routines take them.
    signedValue = static_cast<std::int32_t>(static_cast<std::uint32_t>(v));
  } else {
    signedValue = static_cast<std::int64_t>(v);
    // The negative range reaches one further: "-2147483648" is accepted, "2147483648" is not.
    if (signedValue > (negative ? 2147483648LL : 2147483647LL)) return std::nullopt;
  }
  // Negated in 64 bits because -2147483648, which "$80000000" gives, has no positive counterpart
  // in 32 bits.
  if (negative) signedValue = -signedValue;
  return static_cast<int>(static_cast<std::int32_t>(signedValue));
}

}  // namespace

std::string OneLine(std::string_view text) {
  std::string s(text);
  std::replace(s.begin(), s.end(), '\r', ' ');
  std::replace(s.begin(), s.end(), '\n', ' ');
  return s;
}

bool IsIniQuoted(std::string_view value) {
  return value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front();
}

std::string_view UnquoteIniValue(std::string_view value) {
  return IsIniQuoted(value) ? value.substr(1, value.size() - 2) : value;
}

// Takes the text as it would stand in the line. A lone quote character needs no wrapping, since
// the reader strips only a matching pair.
bool IniValueNeedsQuotes(std::string_view value) {
  return IsIniQuoted(value) || TrimIniBlanks(value).size() != value.size();
}

std::string IniValueText(std::string_view value) {
  // Line breaks go first because they turn into blanks that may then need protecting: "a" followed
  // by a line feed becomes "a " and is stored in quotes.
  std::string text = OneLine(value);
  if (IniValueNeedsQuotes(text)) text = '"' + text + '"';
  return text;
}

TIniFile::TIniFile(std::string fileName, std::uintmax_t maxSize) : fileName_(std::move(fileName)) {
  ReadError error = ReadError::None;
  const std::optional<std::string> text = ReadWholeFile(std::string_view(fileName_), &error, maxSize);
  // A file that is not there leaves the object empty but writable, so the first save can create
  // it. Any other read error blocks saving.
  if (text)
    lines_ = SplitLines(*text);
  else if (error != ReadError::NotFound)
    writable_ = false;
}

TIniFile::TIniFile(FromBytes, std::string_view text) : lines_(SplitLines(text)), writable_(false) {}

TIniFile::~TIniFile() { UpdateFile(); }

// Const lookups may fill the mutable index here, so even reads of one object from several threads
// need a lock. For the lines "[A]", "x=1", "", "[B]" the end of A is 2 and lastIndexed is 3.
const TIniFile::Index& TIniFile::Indexed() const {
  if (index_.valid) return index_;
  Index fresh;
  int section = -1;
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    const Parsed p = Parse(lines_[i]);
    const int line = static_cast<int>(i);
    if (p.kind == Kind::Section) {
      section = line;
      fresh.sections.try_emplace(AnsiUpperCase(p.name), line);  // the first of a name counts
      fresh.ends[line] = line + 1;
      // Entries ahead of the first section header have no owner and stay out of the index, so no
      // lookup finds them.
      fresh.lastIndexed = line;
    } else if (p.kind == Kind::Entry && section >= 0) {
      // Keys are filed under their own header line, not under the name, so those of a repeated
      // section do not mix with the first one's.
      fresh.keys[section].try_emplace(AnsiUpperCase(p.name), line);
      fresh.ends[section] = line + 1;
      fresh.lastIndexed = line;
    }
  }
  fresh.valid = true;
  index_ = std::move(fresh);
  return index_;
}

// Must be called after the line is in lines_. It parses the stored line instead of trusting the
// caller, so the index holds what a full rebuild would find.
void TIniFile::Extend(int at, int owner) {
  if (!index_.valid) return;
  // An insertion at or before the last indexed line has pushed indexed lines down, leaving their
  // stored numbers stale. Past that point only comments, blanks and ownerless lines can have
  // moved.
  if (at <= index_.lastIndexed) {
    Forget();
    return;
  }
  const Parsed p = Parse(lines_[static_cast<std::size_t>(at)]);
  if (p.kind == Kind::Section) {
    index_.sections.try_emplace(AnsiUpperCase(p.name), at);
    index_.ends[at] = at + 1;
    index_.lastIndexed = at;
  } else if (p.kind == Kind::Entry && owner >= 0) {
    index_.keys[owner].try_emplace(AnsiUpperCase(p.name), at);
    index_.ends[owner] = at + 1;
    index_.lastIndexed = at;
  }
}

int TIniFile::FindSection(std::string_view section) const {
  const Index& index = Indexed();
  const auto it = index.sections.find(AnsiUpperCase(TrimIniBlanks(section)));
  return it == index.sections.end() ? -1 : it->second;
}

// Accepts the -1 of a failed FindSection and passes it on, so the two calls can be chained without
// a check between them.
int TIniFile::FindKey(int sectionLine, std::string_view ident) const {
  if (sectionLine < 0) return -1;
  const Index& index = Indexed();
  const auto keys = index.keys.find(sectionLine);
  if (keys == index.keys.end()) return -1;
  const auto it = keys->second.find(AnsiUpperCase(TrimIniBlanks(ident)));
  return it == keys->second.end() ? -1 : it->second;
}

// Comments and blank lines after the last entry are not counted, so a new key lands directly below
// the existing ones and ahead of the gap before the next section.
int TIniFile::SectionEnd(int sectionLine) const {
  const Index& index = Indexed();
  const auto it = index.ends.find(sectionLine);
  return it == index.ends.end() ? sectionLine + 1 : it->second;
}

// Only ever rewrites an entry's value behind its unchanged key, so the index stays right.
void TIniFile::SetLine(int index, std::string line) {
  std::string& slot = lines_[static_cast<std::size_t>(index)];
  if (slot == line) return;
  slot = std::move(line);
  modified_ = true;
}

std::string TIniFile::ReadString(std::string_view section, std::string_view ident, std::string_view def) const {
  const int key = FindKey(FindSection(section), ident);
  if (key < 0) return std::string(def);
  return std::string(UnquoteIniValue(Parse(lines_[static_cast<std::size_t>(key)]).value));
}

int TIniFile::ReadInteger(std::string_view section, std::string_view ident, int def) const {
  const int key = FindKey(FindSection(section), ident);
  if (key < 0) return def;
  // Quotes are stripped before parsing, so a stored "5" in quotes still reads as 5. An empty value
  // gives the default.
  return ParseInteger(UnquoteIniValue(Parse(lines_[static_cast<std::size_t>(key)]).value)).value_or(def);
}

bool TIniFile::ReadBool(std::string_view section, std::string_view ident, bool def) const {
  // A word such as "true" is not a number and therefore yields the default.
  return ReadInteger(section, ident, def ? 1 : 0) != 0;
}

// Changes the first matching key, or adds the key to the first matching section, or appends a new
// section. The value is stored without added quotes; a caller that needs outer blanks or quotes
// kept passes it through IniValueText first.
void TIniFile::WriteString(std::string_view section, std::string_view ident, std::string_view value) {
  const std::string name = OneLine(TrimIniBlanks(ident));
  const std::string text = OneLine(value);
  int sec = FindSection(section);
  if (sec < 0) {
    const int at = static_cast<int>(lines_.size());
    lines_.push_back("[" + OneLine(TrimIniBlanks(section)) + "]");
    lines_.push_back(name + "=" + text);
    modified_ = true;
    // The header goes in before its entry, which names the header's line as its owner.
    Extend(at, -1);
    Extend(at + 1, at);
    return;
  }
  const int key = FindKey(sec, ident);
  if (key >= 0) {
    // The key keeps its spelling; only what follows "=" changes.
    const std::string& old = lines_[static_cast<std::size_t>(key)];
    const std::string_view keyText = TrimIniBlanks(std::string_view(old).substr(0, old.find('=')));
    // keyText views the line being replaced, so the new string is built in full before SetLine
    // overwrites it.
    SetLine(key, std::string(keyText) + "=" + text);
    return;
  }
  const int at = SectionEnd(sec);
  lines_.insert(lines_.begin() + at, name + "=" + text);
  modified_ = true;
  Extend(at, sec);
}

void TIniFile::WriteInteger(std::string_view section, std::string_view ident, int value) {
  WriteString(section, ident, std::to_string(value));
}

void TIniFile::WriteBool(std::string_view section, std::string_view ident, bool value) {
  WriteString(section, ident, value ? "1" : "0");
}

bool TIniFile::SectionExists(std::string_view section) const { return !ReadSection(section).empty(); }

bool TIniFile::ValueExists(std::string_view section, std::string_view ident) const {
  return FindKey(FindSection(section), ident) >= 0;
}

// Walks the lines instead of the index, so a key that occurs twice is listed twice. Only the first
// section of the name is read.
std::vector<std::string> TIniFile::ReadSection(std::string_view section) const {
  std::vector<std::string> keys;
  const int sec = FindSection(section);
  if (sec < 0) return keys;
  for (std::size_t i = static_cast<std::size_t>(sec) + 1; i < lines_.size(); ++i) {
    const Parsed p = Parse(lines_[i]);
    if (p.kind == Kind::Section) break;
    if (p.kind == Kind::Entry) keys.emplace_back(p.name);
  }
  return keys;
}

std::vector<std::string> TIniFile::ReadSections() const {
  std::vector<std::string> names;
  // A file of thousands of sections (a long reminder list) must not cost a comparison of
  // every name with every other.
  std::unordered_set<std::string> seen;
  for (const std::string& line : lines_) {
    const Parsed p = Parse(line);
    if (p.kind != Kind::Section) continue;
    if (seen.insert(AnsiUpperCase(p.name)).second) names.emplace_back(p.name);
  }
  return names;
}

// Unlike ReadString, this leaves enclosing quotes on the values.
std::vector<std::string> TIniFile::ReadSectionValues(std::string_view section) const {
  std::vector<std::string> values;
  const int sec = FindSection(section);
  if (sec < 0) return values;
  for (std::size_t i = static_cast<std::size_t>(sec) + 1; i < lines_.size(); ++i) {
    const Parsed p = Parse(lines_[i]);
    if (p.kind == Kind::Section) break;
    if (p.kind == Kind::Entry) values.push_back(std::string(p.name) + "=" + std::string(p.value));
  }
  return values;
}

void TIniFile::EraseSection(std::string_view section) {
  // Every section of that name goes, so none of its duplicates surfaces afterwards.
  for (int sec = FindSection(section); sec >= 0; sec = FindSection(section)) {
    // The range runs to the next header or the end of the file, so comments and blank lines inside
    // the section go with it.
    std::size_t end = static_cast<std::size_t>(sec) + 1;
    while (end < lines_.size() && Parse(lines_[end]).kind != Kind::Section) ++end;
    lines_.erase(lines_.begin() + sec, lines_.begin() + static_cast<std::ptrdiff_t>(end));
    modified_ = true;
    // Without this the next FindSection would return the old line number and the loop would erase
    // whatever moved there.
    Forget();
  }
}

// Removes only the first matching line; a later duplicate in that section is then the one found.
void TIniFile::DeleteKey(std::string_view section, std::string_view ident) {
  const int key = FindKey(FindSection(section), ident);
  if (key < 0) return;
  lines_.erase(lines_.begin() + key);
  modified_ = true;
  Forget();
}

// With nothing pending this succeeds even for an object that may not be written. After a failure
// modified_ stays set, so a later call tries again.
bool TIniFile::UpdateFile() {
  if (!modified_) return true;
  if (!writable_) return false;
  std::string text;
  for (const std::string& line : lines_) {
    text += line;
    text += "\r\n";
  }
  if (!WriteFileAtomic(std::string_view(fileName_), text)) return false;
  modified_ = false;
  return true;
}

}  // namespace plat
