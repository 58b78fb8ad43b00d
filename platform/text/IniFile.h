#pragma once
// An INI file with the semantics of the Windows private-profile routines, the format of
// listing files, desktop.cfg, dir.crc, converter options and hosts.lst: sections and keys
// matched ignoring letter case, file order kept, the first match read, blanks around keys
// and values trimmed and one pair of enclosing quotes stripped from a value read, CR LF
// written, Windows-1251 bytes throughout. Lines the file held that are not entries
// (comments, blank lines) are kept when the file is written back.
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "TextFile.h"

namespace plat {

// A name or value as it is written into an INI line: a line break inside it would cut the
// entry in two and let the rest pose as further entries or sections, so CR and LF become blanks.
std::string OneLine(std::string_view text);
// Whether the reader takes a pair of enclosing quotes ("..." or '...') away from a stored value.
bool IsIniQuoted(std::string_view value);
// A stored value as the reader gives it: without that one pair of enclosing quotes.
std::string_view UnquoteIniValue(std::string_view value);
// Whether the reader would take a pair of enclosing quotes or blanks at either end away
// from the value, were it stored as it is.
bool IniValueNeedsQuotes(std::string_view value);
// A value as it is written so that ReadString gives it back as it was: on one line, and
// wrapped in one more pair of double quotes when it needs them.
std::string IniValueText(std::string_view value);

class TIniFile {
 public:
  // Loads the file at once (see TextFile.h: regular files only, at most `maxSize` bytes); a
  // missing or unreadable file is an empty one.
  explicit TIniFile(std::string fileName, std::uintmax_t maxSize = kMaxDataFileSize);
  // The same over bytes already read (so that what is checked is what is parsed); such a
  // file is never written.
  struct FromBytes {};
  TIniFile(FromBytes, std::string_view text);
  // Writes pending changes (UpdateFile), ignoring a failure; call UpdateFile to see it.
  ~TIniFile();
  TIniFile(const TIniFile&) = delete;
  TIniFile& operator=(const TIniFile&) = delete;

  const std::string& FileName() const { return fileName_; }

  std::string ReadString(std::string_view section, std::string_view ident, std::string_view def) const;
  // A decimal number, or hexadecimal after "$" or "0x"; the default when the text is not one.
  int ReadInteger(std::string_view section, std::string_view ident, int def) const;
  // Any non-zero number is true.
  bool ReadBool(std::string_view section, std::string_view ident, bool def) const;

  void WriteString(std::string_view section, std::string_view ident, std::string_view value);
  void WriteInteger(std::string_view section, std::string_view ident, int value);
  void WriteBool(std::string_view section, std::string_view ident, bool value);  // "1" / "0"

  // True when the section holds at least one key; an empty "[...]" reads as missing.
  bool SectionExists(std::string_view section) const;
  bool ValueExists(std::string_view section, std::string_view ident) const;
  // The keys of a section in file order.
  std::vector<std::string> ReadSection(std::string_view section) const;
  std::vector<std::string> ReadSections() const;
  // "key=value" lines of a section in file order (values as stored, trimmed).
  std::vector<std::string> ReadSectionValues(std::string_view section) const;

  void EraseSection(std::string_view section);
  void DeleteKey(std::string_view section, std::string_view ident);

  // Writes the file atomically when something changed. False when the write failed; the
  // changes stay pending and the file on disk is the previous one.
  bool UpdateFile();
  bool Modified() const { return modified_; }

 private:
  std::string fileName_;
  std::vector<std::string> lines_;  // raw lines of the file, without line ends
  bool modified_ = false;
  // False when the file exists but could not be read (too large, unreadable): writing the
  // few entries known would destroy it, so UpdateFile refuses.
  bool writable_ = true;

  // Where sections and keys stand, so that reading a file key by key stays linear however
  // large the file is. Built on first use; a change that moves lines drops it, one that
  // only appends after every indexed line extends it.
  struct Index {
    bool valid = false;
    int lastIndexed = -1;                                // the last section or entry line
    std::unordered_map<std::string, int> sections;      // upper-cased name -> first "[...]" line
    std::unordered_map<int, std::unordered_map<std::string, int>> keys;  // section line -> first key line
    std::unordered_map<int, int> ends;                   // section line -> index after its last entry
  };
  mutable Index index_;

  const Index& Indexed() const;
  void Forget() { index_.valid = false; }
  // Takes the line just put at `at` (an entry of the section at `owner`, or a section line)
  // into the index, or drops the index when indexed lines had to move for it.
  void Extend(int at, int owner);

  int FindSection(std::string_view section) const;                 // index of the "[...]" line or -1
  int FindKey(int sectionLine, std::string_view ident) const;      // index of the key line or -1
  int SectionEnd(int sectionLine) const;                           // index after its last entry
  void SetLine(int index, std::string line);
};

}  // namespace plat
