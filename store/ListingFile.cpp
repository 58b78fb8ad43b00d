#include "ListingFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>

#include <algorithm>
#include <cstring>
#include <unordered_set>

#include "Encoding.h"
#include "IniFile.h"
#include "Paths.h"
#include "TextFile.h"
#include "Trim.h"

namespace fs = std::filesystem;

namespace {

// Letter case folded the way keys and sections are compared.
std::uint64_t FoldedHash(std::string_view s) {
  std::uint64_t h = 1469598103934665603ull;
  for (const char c : s) {
    h ^= plat::UpCase1251(static_cast<unsigned char>(c));
    h *= 1099511628211ull;
  }
  return h;
}

bool FoldedEqual(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (plat::UpCase1251(static_cast<unsigned char>(a[i])) != plat::UpCase1251(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

}  // namespace

// ---- TListingFile -------------------------------------------------------------------------

TListingFile::TListingFile(std::string_view bytes) : bytes_(new char[bytes.size()]), size_(bytes.size()) {
  if (!bytes.empty()) std::memcpy(bytes_.get(), bytes.data(), bytes.size());
  FindSections();
}

TListingFile::TListingFile(std::unique_ptr<char[]> bytes, std::size_t size) : bytes_(std::move(bytes)), size_(size) {
  FindSections();
}

namespace {

// The start of the line after the one that holds `from`: lines end at LF, CR LF or a lone CR.
std::size_t NextLineStart(const char* data, std::size_t size, std::size_t from) {
  for (std::size_t i = from; i < size; ++i) {
    if (data[i] == '\n') return i + 1;
    if (data[i] == '\r') return i + 1 < size && data[i + 1] == '\n' ? i + 2 : i + 1;
  }
  return size;
}

}  // namespace

void TListingFile::FindSections() {
  // A "[...]" line is a line whose first character after blanks is "[": each "[" of the
  // file is looked at, and only those with nothing but blanks before them on their line
  // start a section. Values rarely hold a "[", so the scan is about as fast as memchr.
  const char* const data = bytes_.get();
  const std::size_t size = size_;
  std::unordered_set<std::string> seen;  // upper-cased names of the sections met
  TSection* open = nullptr;              // the section whose entries run to the next "[...]" line
  std::size_t pos = 0;
  while (pos < size) {
    const char* bracket = static_cast<const char*>(std::memchr(data + pos, '[', size - pos));
    if (!bracket) break;
    const std::size_t at = static_cast<std::size_t>(bracket - data);
    std::size_t lineStart = at;
    while (lineStart > 0 && plat::IsIniBlank(data[lineStart - 1])) --lineStart;
    if (lineStart > 0 && data[lineStart - 1] != '\n' && data[lineStart - 1] != '\r') {
      pos = at + 1;
      continue;
    }
    const std::size_t next = NextLineStart(data, size, at);
    std::size_t lineEnd = next;
    while (lineEnd > at && (data[lineEnd - 1] == '\n' || data[lineEnd - 1] == '\r')) --lineEnd;
    const std::string_view line = plat::TrimIniBlanks(std::string_view(data + at, lineEnd - at));
    std::size_t close = line.find(']');
    if (close == std::string_view::npos) close = line.size();
    const std::string_view name = plat::TrimIniBlanks(line.substr(1, close - 1));
    if (open) open->limit = lineStart;
    open = nullptr;
    if (seen.insert(plat::AnsiUpperCase(name)).second) {
      TSection& section = sections_.emplace_back();
      section.name = name;
      section.begin = next;
      section.limit = size;
      section.end = next;
      open = &section;
    }
    pos = next;
  }
}

void TListingFile::CutDay(const TSection& section) const {
  const char* const data = bytes_.get();
  // Entries are a few dozen bytes long; a guess that is rarely exceeded saves regrowing.
  section.entries.reserve((section.limit - section.begin) / 40 + 8);
  std::size_t pos = section.begin;
  while (pos < section.limit) {
    // A line ends at LF, CR LF or a lone CR.
    const char* nl = static_cast<const char*>(std::memchr(data + pos, '\n', section.limit - pos));
    std::size_t end = nl ? static_cast<std::size_t>(nl - data) : section.limit;
    const char* cr = static_cast<const char*>(std::memchr(data + pos, '\r', end - pos));
    std::size_t next;
    if (cr) {
      const std::size_t at = static_cast<std::size_t>(cr - data);
      next = at + 1 == end && nl ? end + 1 : at + 1;
      end = at;
    } else {
      next = nl ? end + 1 : section.limit;
    }
    const std::string_view line = plat::TrimIniBlanks(std::string_view(data + pos, end - pos));
    pos = next;
    if (line.empty() || line.front() == ';') continue;
    const std::size_t eq = line.find('=');
    if (eq == std::string_view::npos) continue;
    TEntry entry;
    entry.key = plat::TrimIniBlanks(line.substr(0, eq));
    entry.raw = plat::TrimIniBlanks(line.substr(eq + 1));
    entry.value = plat::UnquoteIniValue(entry.raw);
    section.entries.push_back(entry);
    section.end = pos;
  }

  // A small open-addressing table of the keys met so far: each key finds the first entry of
  // its name in one probe or two, so a day of any size is resolved in linear time.
  TEntry* entries = section.entries.data();
  const auto count = static_cast<std::uint32_t>(section.entries.size());
  std::size_t capacity = 16;
  while (capacity < static_cast<std::size_t>(count) * 2) capacity *= 2;
  std::vector<std::uint32_t> table(capacity, UINT32_MAX);
  for (std::uint32_t i = 0; i < count; ++i) {
    std::size_t slot = FoldedHash(entries[i].key) & (capacity - 1);
    for (;;) {
      const std::uint32_t there = table[slot];
      if (there == UINT32_MAX) {
        table[slot] = i;
        entries[i].read = i;
        break;
      }
      if (FoldedEqual(entries[there].key, entries[i].key)) {
        entries[i].read = there;
        break;
      }
      slot = (slot + 1) & (capacity - 1);
    }
  }
  section.cut = true;
}

const TListingFile::TSection* TListingFile::Find(std::string_view section) const {
  const std::string_view wanted = plat::TrimIniBlanks(section);
  for (const TSection& s : sections_)
    if (FoldedEqual(s.name, wanted)) return &s;
  return nullptr;
}

std::span<const TListingFile::TEntry> TListingFile::Day(std::string_view section) const {
  const TSection* s = Find(section);
  if (!s) return {};
  if (!s->cut) CutDay(*s);
  return s->entries;
}

std::optional<std::size_t> TListingFile::DayEnd(std::string_view section) const {
  const TSection* s = Find(section);
  if (!s) return std::nullopt;
  if (!s->cut) CutDay(*s);
  return s->end;
}

namespace {

TFileStamp StampOfStat(const struct stat& st) {
  TFileStamp stamp;
  stamp.exists = true;
  stamp.device = static_cast<std::uint64_t>(st.st_dev);
  stamp.node = static_cast<std::uint64_t>(st.st_ino);
  stamp.size = static_cast<std::uint64_t>(st.st_size);
  stamp.modified = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  stamp.changed = static_cast<std::int64_t>(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
  return stamp;
}

}  // namespace

TFileStamp StampOf(const fs::path& path) { return StampOf(path.c_str()); }

TFileStamp StampOf(const char* path) {
  struct stat st {};
  if (::stat(path, &st) != 0) return {};
  return StampOfStat(st);
}

TFileStamp StampOfFd(int fd) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) return {};
  return StampOfStat(st);
}

std::int64_t FileClockNow() {
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  return static_cast<std::int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

bool StampUnsettled(const TFileStamp& stamp, std::int64_t seenAt) {
  if (!stamp.exists) return false;
  // Whole seconds hint at a coarse clock (FAT keeps two seconds); a file time ahead of the
  // reader's clock (another machine's, on a shared folder) is never settled.
  const bool whole = stamp.modified % 1000000000 == 0 && stamp.changed % 1000000000 == 0;
  const std::int64_t step = whole ? 2000000000 : 100000000;
  const std::int64_t latest = std::max(stamp.modified, stamp.changed);
  return seenAt - latest < step;
}

TReadListing ReadListingFile(const fs::path& path) {
  // Read straight into the buffer the file keeps: one copy from the page cache, none after.
  TReadListing result;
  result.state = TListingState::Unreadable;
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) {
    if (errno == ENOENT || errno == ENOTDIR) result.state = TListingState::Missing;
    return result;
  }
  result.stamp = StampOfStat(st);
  if (!S_ISREG(st.st_mode)) return result;
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    if (errno == ENOENT || errno == ENOTDIR) result = TReadListing{};
    return result;
  }
  // The node may have been swapped between stat and open; what counts is what was opened.
  if (::fstat(fd, &st) != 0) {
    ::close(fd);
    return result;
  }
  result.stamp = StampOfStat(st);
  if (!S_ISREG(st.st_mode) || static_cast<std::uintmax_t>(st.st_size) > plat::kMaxDataFileSize) {
    ::close(fd);
    return result;
  }
  const auto expected = static_cast<std::size_t>(st.st_size);
  std::unique_ptr<char[]> bytes(new char[expected + 1]);
  std::size_t size = 0;
  bool ok = true;
  // One byte more than the size asked for shows a file that grew meanwhile.
  while (size <= expected) {
    const ssize_t n = ::read(fd, bytes.get() + size, expected + 1 - size);
    if (n < 0) {
      if (errno == EINTR) continue;
      ok = false;
      break;
    }
    if (n == 0) break;
    size += static_cast<std::size_t>(n);
  }
  ::close(fd);
  if (!ok || size > expected) return result;
  result.state = TListingState::Read;
  result.file = std::make_shared<const TListingFile>(std::move(bytes), size);
  return result;
}

// ---- TWeekFolder ---------------------------------------------------------------------------

namespace {

TFileStamp FolderStamp(const std::filesystem::path& folder) {
  return StampOf(folder.empty() ? std::filesystem::path(".") : folder);
}

}  // namespace

bool TListedWeekFolder::MayHaveChanged() const {
  return FolderStamp(names.FsPath()) != stamp || StampUnsettled(stamp, seenAt);
}

TListedWeekFolder ListWeekFolder(std::string_view path) {
  TListedWeekFolder listed;
  listed.stamp = FolderStamp(plat::ToFsPath(path));
  listed.seenAt = FileClockNow();
  listed.names = TWeekFolder(path);
  return listed;
}

TWeekFolder::TWeekFolder(std::string_view path) : path_(path) {
  fsPath_ = plat::ToFsPath(path);
  DIR* dir = ::opendir(fsPath_.empty() ? "." : fsPath_.c_str());
  if (!dir) return;
  exists_ = true;
  while (const dirent* e = ::readdir(dir)) {
    const std::string_view name = e->d_name;
    if (name == "." || name == "..") continue;
    exact_.emplace(name);
    // Of several spellings of one name the first in NTFS order is the one found. A name in
    // plain ASCII reads the same in both encodings.
    const bool ascii = std::all_of(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    const std::string local = ascii ? std::string(name) : plat::Utf8ToCp1251(name);
    auto [it, added] = folded_.emplace(plat::AnsiUpperCase(local), std::string(name));
    if (!added && plat::NameLessNtfs(local, plat::Utf8ToCp1251(it->second))) it->second = name;
  }
  ::closedir(dir);
}

std::string TWeekFolder::FindNative(std::string_view fileName) const {
  if (!exists_) return {};
  // As fsPath_ / name would spell it, without taking the folder's path apart again for
  // every file of a week.
  const auto inFolder = [this](std::string_view name) {
    std::string path = fsPath_.native();
    if (!path.empty() && path.back() != '/') path += '/';
    return path.append(name);
  };
  const std::string utf8 = plat::Cp1251ToUtf8(fileName);
  if (exact_.count(utf8)) return inFolder(utf8);
  const auto it = folded_.find(plat::AnsiUpperCase(fileName));
  if (it == folded_.end()) return {};
  return inFolder(it->second);
}

std::optional<fs::path> TWeekFolder::Find(std::string_view fileName) const {
  std::string path = FindNative(fileName);
  if (path.empty()) return std::nullopt;
  return fs::path(std::move(path));
}

fs::path TWeekFolder::Target(std::string_view fileName) const {
  if (std::optional<fs::path> found = Find(fileName)) return *found;
  return fsPath_ / plat::Cp1251ToUtf8(fileName);
}

// ---- Marks ---------------------------------------------------------------------------------

std::string ValueWithMark(std::string_view raw, std::size_t markAt, bool hasMark, int level) {
  const bool quoted = plat::IsIniQuoted(raw);
  const std::string_view value = plat::UnquoteIniValue(raw);
  markAt = std::min(markAt, value.size());
  std::string changed(value.substr(0, markAt));
  if (level >= 0 && level <= 2) {
    changed += '{';
    changed += static_cast<char>('0' + level);
    changed += '}';
  }
  std::size_t rest = markAt + (hasMark ? 3 : 0);
  if (rest < value.size()) changed.append(value.substr(rest));
  // The reader trims blanks and strips one pair of quotes: a value that would lose either
  // keeps them inside quotes of its own.
  if (quoted || plat::IniValueNeedsQuotes(changed)) {
    const char quote = quoted ? raw.front() : '"';
    return quote + changed + quote;
  }
  return changed;
}
