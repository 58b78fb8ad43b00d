#pragma once
// One listing file read whole: the file's bytes are kept, the day sections are found at
// once, and a day is cut into its entries when it is first asked for (a view shows one day
// of a week's file); an entry's key and values are views into the bytes. A day once cut is
// kept: asking for it is const but not safe from two threads at a time (the store's
// read-ahead hands a file to the store only after its thread has ended). The reading rules
// are those of the INI class (platform/text/IniFile.h): lines end at CR LF, LF or a lone
// CR; blanks (space, tab, vertical tab, form feed) around names and values are not part of
// them; a line starting with ";" is a comment; a "[" line starts a section
// whose name ends at the first "]"; sections are matched ignoring letter case and only the
// first section of a name counts; one pair of enclosing quotes is stripped from a value
// read; of two entries of a day with the same key (ignoring case) the first one's value is
// read for both.
//
// A week folder's file names are listed once (TWeekFolder), so finding every channel's
// file costs one folder listing, however the names' letter case differs from the channel
// list's.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class TListingFile {
 public:
  struct TEntry {
    std::string_view key;    // trimmed, as stored
    std::string_view value;  // as read: trimmed, one pair of enclosing quotes stripped
    std::string_view raw;    // as stored after "=", trimmed
    std::uint32_t read = 0;  // the index (within its day) of the entry whose value is read for this key
  };

  // Finds the day sections; their entries are cut when a day is first asked for.
  explicit TListingFile(std::string_view bytes);
  TListingFile(std::unique_ptr<char[]> bytes, std::size_t size);
  TListingFile(const TListingFile&) = delete;
  TListingFile& operator=(const TListingFile&) = delete;

  std::string_view Bytes() const { return {bytes_.get(), size_}; }
  // The entries of the first section of that name, in file order (empty when none). Each
  // entry's `read` names the entry whose value the key reads.
  std::span<const TEntry> Day(std::string_view section) const;
  // Where an entry added to that day goes: just after the line of its last entry (or of
  // its "[...]" line), line break included; nullopt when the file has no such section.
  std::optional<std::size_t> DayEnd(std::string_view section) const;

 private:
  struct TSection {
    std::string_view name;
    std::size_t begin = 0;  // the line after the "[...]" line
    std::size_t limit = 0;  // where the next "[...]" line (of any name) or the file ends
    mutable std::size_t end = 0;  // the byte after the section's last entry line (or "[...]" line)
    mutable bool cut = false;
    mutable std::vector<TEntry> entries;
  };
  std::unique_ptr<char[]> bytes_;
  std::size_t size_ = 0;
  std::vector<TSection> sections_;  // the first section of each name only

  void FindSections();
  void CutDay(const TSection& section) const;
  const TSection* Find(std::string_view section) const;
};

// What the file system tells of a file, enough to see that it changed: a rewrite in place
// changes its size or times, a replacement by rename its node.
struct TFileStamp {
  bool exists = false;
  std::uint64_t device = 0;
  std::uint64_t node = 0;
  std::uint64_t size = 0;
  std::int64_t modified = 0;  // ns since the epoch
  std::int64_t changed = 0;   // the node's last change, ns since the epoch
  friend bool operator==(const TFileStamp&, const TFileStamp&) = default;
};
// The stamp of what the path names now (links followed, as the reader follows them).
TFileStamp StampOf(const std::filesystem::path& path);
TFileStamp StampOf(const char* path);
// The stamp of an open file.
TFileStamp StampOfFd(int fd);
// Whether a write could still follow unseen: the file system's clock moves in steps
// (milliseconds on most, two seconds on some), so a second write within the step of the
// last one keeps the stamp when it keeps the size. `seenAt` is when the file was read or
// listed, ns since the epoch of the real-time clock.
bool StampUnsettled(const TFileStamp& stamp, std::int64_t seenAt);
// The real-time clock in ns, as file times count.
std::int64_t FileClockNow();

// A listing file as it is on disk now: read whole like every data file (a regular file
// only, never blocking, at most plat::kMaxDataFileSize bytes).
enum class TListingState { Missing, Read, Unreadable };
struct TReadListing {
  TListingState state = TListingState::Missing;
  std::shared_ptr<const TListingFile> file;  // set when Read
  TFileStamp stamp;  // of the file that was read (or found unreadable)
};
TReadListing ReadListingFile(const std::filesystem::path& path);

// The names in one folder, listed once: a name is found as written, or else as the first
// name (in the order NTFS keeps them) that equals it ignoring letter case.
class TWeekFolder {
 public:
  TWeekFolder() = default;
  // path: the folder as a program path ("\" allowed, Windows-1251).
  explicit TWeekFolder(std::string_view path);

  const std::string& Path() const { return path_; }
  // The folder's file-system path; empty for the current folder.
  const std::filesystem::path& FsPath() const { return fsPath_; }
  bool Exists() const { return exists_; }
  // The file-system path of a file of the folder; nullopt when the folder holds no entry of
  // that name in any letter case.
  std::optional<std::filesystem::path> Find(std::string_view fileName) const;
  // The same as the native path's text; empty when there is no such entry.
  std::string FindNative(std::string_view fileName) const;
  // Where a file of that name is written: the entry found, else the name as written.
  std::filesystem::path Target(std::string_view fileName) const;

 private:
  std::string path_;
  std::filesystem::path fsPath_;
  bool exists_ = false;
  std::unordered_set<std::string> exact_;                 // UTF-8 names
  std::unordered_map<std::string, std::string> folded_;  // upper-cased 1251 name -> UTF-8 name
};

// A week folder's names with the folder's stamp, taken just before they were listed: a name
// added while the folder is listed shows at the next look.
struct TListedWeekFolder {
  TWeekFolder names;
  TFileStamp stamp;
  std::int64_t seenAt = 0;  // when it was listed (FileClockNow)

  // Whether the folder may hold other names now: its stamp differs, or it was listed too
  // soon after a change to tell (StampUnsettled).
  bool MayHaveChanged() const;
};
// Lists the folder (a program path, as TWeekFolder takes it).
TListedWeekFolder ListWeekFolder(std::string_view path);

// The stored value of an entry whose favourite mark changes: the mark replaced, put in or
// taken out at markAt (where the reader finds it in the value as read), every other byte
// kept. raw: the value as stored after "="; hasMark: a mark stands at markAt now; level: -1
// for none, 0..2.
std::string ValueWithMark(std::string_view raw, std::size_t markAt, bool hasMark, int level);
