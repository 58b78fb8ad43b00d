/*
 * Reads small files whole into memory, looks up single values in INI text, and rewrites a file by
 * way of a temporary one. ReadIniString chains the first two: ReadSmallFile fetches the bytes and
 * IniValue scans them, anew on each call, with nothing cached. Failures are reported through
 * return values, and TFd closes the descriptors on the early returns.
 */
#include "ConverterFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>

#include "Encoding.h"
#include "Paths.h"

namespace fs = std::filesystem;

namespace conv {
namespace {

// Owns one descriptor; a negative value means none, so the result of a failed open can be wrapped
// directly. Copying is deleted because two owners would close the same number twice.
class TFd {
 public:
  explicit TFd(int fd) noexcept : fd_(fd) {}
  ~TFd() {
    if (fd_ >= 0) ::close(fd_);
  }
  TFd(const TFd&) = delete;
  TFd& operator=(const TFd&) = delete;
  int get() const noexcept { return fd_; }
  int release() noexcept {
    const int fd = fd_;
    fd_ = -1;
    return fd;
  }

 private:
  int fd_;
};

// A write may take fewer bytes than asked: if 4096 of 10000 are written, the loop offers the
// remaining 5904. An interrupted call (EINTR) is simply repeated.
bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

std::string_view TrimView(std::string_view s) {
  while (!s.empty() && static_cast<unsigned char>(s.front()) <= ' ') s.remove_prefix(1);
  while (!s.empty() && static_cast<unsigned char>(s.back()) <= ' ') s.remove_suffix(1);
  return s;
}

}  // namespace

std::optional<std::string> ReadSmallFile(std::string_view path, std::size_t cap) {
  if (path.empty()) return std::nullopt;
  const fs::path file = plat::ToFsPath(path);
  // Non-blocking, so a FIFO put where a settings file belongs cannot hang the conversion.
  TFd fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (fd.get() < 0) return std::nullopt;
  struct stat st {};
  // Tests the open descriptor rather than the path, so the file checked is the file read.
  if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  if (static_cast<std::uintmax_t>(st.st_size) > cap) return std::nullopt;
  std::string bytes;
  char buffer[8192];
  for (;;) {
    const ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      return std::nullopt;
    }
    if (n == 0) break;
    bytes.append(buffer, static_cast<std::size_t>(n));
    if (bytes.size() > cap) return std::nullopt;  // grew while being read
  }
  return bytes;
}

std::string IniValue(std::string_view text, std::string_view section, std::string_view key) {
  bool inSection = false;
  bool seenSection = false;
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t end = text.find_first_of("\r\n", pos);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = TrimView(text.substr(pos, end - pos));
    pos = end + 1;
    if (end < text.size() && text[end] == '\r' && pos < text.size() && text[pos] == '\n') ++pos;

    if (line.empty() || line.front() == ';') continue;
    if (line.front() == '[') {
      if (seenSection) return {};  // only the first section of that name counts
      const std::size_t close = line.find(']');
      // In "[Site]" the bracket is at 5, so substr(1, 4) gives "Site"; without a closing bracket
      // the rest of the line is the name.
      const std::string_view name = TrimView(line.substr(1, close == std::string_view::npos ? line.npos : close - 1));
      inSection = plat::AnsiSameText(name, section);
      seenSection = inSection;
      continue;
    }
    if (!inSection) continue;
    const std::size_t eq = line.find('=');
    if (eq == std::string_view::npos) continue;
    if (!plat::AnsiSameText(TrimView(line.substr(0, eq)), key)) continue;
    std::string_view value = TrimView(line.substr(eq + 1));
    // The length test keeps a lone quote as it is. Blanks inside the quotes survive, since
    // trimming came before.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
      value = value.substr(1, value.size() - 2);
    return std::string(value);
  }
  return {};
}

std::string ReadIniString(std::string_view path, std::string_view section, std::string_view key) {
  const std::optional<std::string> text = ReadSmallFile(path);
  return text ? IniValue(*text, section, key) : std::string();
}

TReplaceResult ReplaceFile(std::string_view path, std::string_view bytes) {
  if (path.empty()) return TReplaceResult::NotCreated;
  const fs::path target = plat::ToFsPath(path);
  const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
  // A dot name in the same folder: the rename stays on one file system and is atomic.
  std::string temp = (folder / ("." + target.filename().native() + ".XXXXXX")).native();
  // mkostemp replaces the X's inside temp, which names the real file from here on.
  TFd fd(::mkostemp(temp.data(), O_CLOEXEC));
  if (fd.get() < 0) return TReplaceResult::NotCreated;

  // The rename replaces a link in the file's place; nothing is taken from what it names.
  struct stat st {};
  const mode_t mode = ::lstat(target.c_str(), &st) == 0 && S_ISREG(st.st_mode) ? (st.st_mode & 07777) : 0644;
  // The bytes are flushed before the rename, so a crash should not leave the target's name on
  // unwritten contents. mkostemp opens the file to its owner alone, hence the fchmod.
  bool ok = WriteAll(fd.get(), bytes) && ::fchmod(fd.get(), mode) == 0 && ::fsync(fd.get()) == 0;
  // release() keeps the destructor from closing again; close stands left of && so that it runs
  // even after a failed write.
  ok = ::close(fd.release()) == 0 && ok;
  if (ok) ok = ::rename(temp.c_str(), target.c_str()) == 0;
  if (!ok) {
    ::unlink(temp.c_str());
    return TReplaceResult::Failed;
  }
  // The rename itself reaches the disk with the folder.
  TFd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.get() >= 0) ::fsync(dir.get());
  return TReplaceResult::Replaced;
}

}  // namespace conv
