#include "TextFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <random>
#include <system_error>
#include <utility>

#include "Paths.h"

namespace fs = std::filesystem;

namespace plat {
namespace {

BeforeRenameHook& RenameHook() {
  static BeforeRenameHook hook;
  return hook;
}

void SetError(ReadError* error, ReadError value) {
  if (error) *error = value;
}

// Opens a regular file for reading without ever blocking: a FIFO opened non-blocking returns
// at once, and whatever is not a regular file is closed again before a byte is read. A node
// that is plainly no regular file is not even opened (opening some devices has effects).
int OpenRegular(const fs::path& file, struct stat& st, ReadError* error) {
  if (::stat(file.c_str(), &st) != 0) {
    SetError(error, errno == ENOENT || errno == ENOTDIR ? ReadError::NotFound : ReadError::IoError);
    return -1;
  }
  if (!S_ISREG(st.st_mode)) {
    SetError(error, ReadError::NotRegular);
    return -1;
  }
  const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    SetError(error, errno == ENOENT || errno == ENOTDIR ? ReadError::NotFound : ReadError::IoError);
    return -1;
  }
  // The node may have been swapped between stat and open; what counts is what was opened.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    SetError(error, ReadError::NotRegular);
    ::close(fd);
    return -1;
  }
  return fd;
}

// Reads until end of file or until more than `limit` bytes have come; false on a read error.
bool ReadUpTo(int fd, std::string& out, std::uintmax_t limit) {
  char buf[65536];
  while (out.size() <= limit) {
    const std::uintmax_t room = limit - out.size() + 1;  // one more shows the limit was passed
    const std::size_t want = room < sizeof buf ? static_cast<std::size_t>(room) : sizeof buf;
    const ssize_t n = ::read(fd, buf, want);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (n == 0) break;
    out.append(buf, static_cast<std::size_t>(n));
  }
  return true;
}

bool WriteAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

// A temporary file beside the target, hidden by its leading "." from every listing the
// program makes, created exclusively so no existing file is ever reused.
int CreateTemp(const fs::path& target, unsigned mode, fs::path& temp) {
  const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
  static thread_local std::mt19937 rng{std::random_device{}()};
  for (int attempt = 0; attempt < 100; ++attempt) {
    char suffix[16];
    std::snprintf(suffix, sizeof suffix, "%08x", static_cast<unsigned>(rng()));
    temp = folder / ("." + target.filename().native() + ".~" + suffix);
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, static_cast<mode_t>(mode));
    if (fd >= 0) return fd;
    if (errno != EEXIST) return -1;
  }
  return -1;
}

void SyncFolderOf(const fs::path& file) {
  const fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(".");
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0) {
    ::fsync(fd);
    ::close(fd);
  }
}

// The common tail of every atomic write: `fill` writes the content into the open temporary
// file; then fsync, close, rename. Any failure removes the temporary file and leaves the
// target as it was.
template <typename Fill>
bool ReplaceAtomically(const fs::path& target, unsigned newMode, const struct stat* keepFrom, WriteError* error,
                       Fill&& fill) {
  if (error) *error = WriteError::NotCreated;
  if (target.empty()) return false;
  // A link is looked at, not followed: the rename puts the new file in its place, so a
  // file the program rewrites can never be turned into a way to write somewhere else.
  struct stat old {};
  const bool exists = ::lstat(target.c_str(), &old) == 0 && !S_ISLNK(old.st_mode);
  if (exists && !S_ISREG(old.st_mode)) {  // never replace a folder, FIFO or device
    if (error) *error = WriteError::Failed;
    return false;
  }

  fs::path temp;
  const int fd = CreateTemp(target, exists ? 0600u : newMode, temp);
  if (fd < 0) return false;
  if (error) *error = WriteError::Failed;
  bool ok = true;
  if (keepFrom)
    ok = ::fchmod(fd, keepFrom->st_mode & 0777) == 0;
  else if (exists)
    ok = ::fchmod(fd, old.st_mode & 07777) == 0;
  ok = ok && fill(fd);
  if (ok && keepFrom) {
    const struct timespec times[2] = {keepFrom->st_atim, keepFrom->st_mtim};
    ok = ::futimens(fd, times) == 0;
  }
  ok = ok && ::fsync(fd) == 0;
  ok = (::close(fd) == 0) && ok;
  if (ok && RenameHook()) ok = RenameHook()(temp, target);
  ok = ok && ::rename(temp.c_str(), target.c_str()) == 0;
  if (!ok) {
    ::unlink(temp.c_str());
    return false;
  }
  SyncFolderOf(target);
  if (error) *error = WriteError::None;
  return true;
}

}  // namespace

std::optional<std::string> ReadWholeFile(const fs::path& file, ReadError* error, std::uintmax_t cap) {
  SetError(error, ReadError::None);
  struct stat st {};
  const int fd = OpenRegular(file, st, error);
  if (fd < 0) return std::nullopt;
  if (static_cast<std::uintmax_t>(st.st_size) > cap) {
    SetError(error, ReadError::TooLarge);
    ::close(fd);
    return std::nullopt;
  }
  std::string bytes;
  bytes.reserve(static_cast<std::size_t>(st.st_size));
  const bool ok = ReadUpTo(fd, bytes, cap);
  ::close(fd);
  if (!ok) {
    SetError(error, ReadError::IoError);
    return std::nullopt;
  }
  if (bytes.size() > cap) {  // it grew while being read
    SetError(error, ReadError::TooLarge);
    return std::nullopt;
  }
  return bytes;
}

std::optional<std::string> ReadWholeFile(std::string_view path, ReadError* error, std::uintmax_t cap) {
  if (path.empty()) {
    SetError(error, ReadError::NotFound);
    return std::nullopt;
  }
  return ReadWholeFile(ToFsPath(path), error, cap);
}

std::optional<std::string> ReadFileHead(const fs::path& file, std::size_t maxBytes, ReadError* error) {
  SetError(error, ReadError::None);
  struct stat st {};
  const int fd = OpenRegular(file, st, error);
  if (fd < 0) return std::nullopt;
  std::string bytes;
  bool ok = true;
  if (maxBytes > 0) {
    ok = ReadUpTo(fd, bytes, maxBytes - 1);  // stops after at most maxBytes bytes
    if (bytes.size() > maxBytes) bytes.resize(maxBytes);
  }
  ::close(fd);
  if (!ok) {
    SetError(error, ReadError::IoError);
    return std::nullopt;
  }
  return bytes;
}

bool WriteFileAtomic(const fs::path& file, std::string_view bytes, unsigned newMode, WriteError* error) {
  return ReplaceAtomically(file, newMode, nullptr, error,
                           [&](int fd) { return WriteAll(fd, bytes.data(), bytes.size()); });
}

bool WriteFileAtomic(std::string_view path, std::string_view bytes, unsigned newMode, WriteError* error) {
  if (path.empty()) {
    if (error) *error = WriteError::NotCreated;
    return false;
  }
  return WriteFileAtomic(ToFsPath(path), bytes, newMode, error);
}

bool CopyFileAtomic(const fs::path& from, const fs::path& to) {
  struct stat st {};
  const int in = OpenRegular(from, st, nullptr);
  if (in < 0) return false;
  const bool ok = ReplaceAtomically(to, 0644, &st, nullptr, [&](int out) {
    char buf[65536];
    for (;;) {
      const ssize_t n = ::read(in, buf, sizeof buf);
      if (n < 0) {
        if (errno == EINTR) continue;
        return false;
      }
      if (n == 0) return true;
      if (!WriteAll(out, buf, static_cast<std::size_t>(n))) return false;
    }
  });
  ::close(in);
  return ok;
}

void SetBeforeRenameHook(BeforeRenameHook hook) { RenameHook() = std::move(hook); }

std::vector<std::string> SplitLines(std::string_view text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c != '\r' && c != '\n') continue;
    lines.emplace_back(text.substr(start, i - start));
    if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    start = i + 1;
  }
  if (start < text.size()) lines.emplace_back(text.substr(start));
  return lines;
}

}  // namespace plat
