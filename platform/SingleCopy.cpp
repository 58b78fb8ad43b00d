#include "SingleCopy.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "Encoding.h"

namespace fs = std::filesystem;

namespace plat {

namespace {

fs::path FallbackFolder() { return fs::path("/tmp") / ("vidorra-" + std::to_string(::getuid())); }

fs::path RuntimeFolder() {
  const char* xdg = std::getenv("XDG_RUNTIME_DIR");
  std::error_code ec;
  if (xdg && *xdg == '/' && fs::is_directory(xdg, ec)) return fs::path(xdg);
  return FallbackFolder();
}

// /tmp is shared by every user: the folder must be ours, private and not a link, or another
// user could hold our lock file (and so stop us from starting) or watch it.
bool PrivateFallbackReady(const fs::path& folder) {
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return false;
  struct stat st {};
  if (::lstat(folder.c_str(), &st) != 0) return false;
  return S_ISDIR(st.st_mode) && st.st_uid == ::getuid() && (st.st_mode & 077) == 0;
}

}  // namespace

fs::path SingleCopyLock::LockPath(std::string_view name) {
  std::string file = Cp1251ToUtf8(name);
  for (char& c : file)
    if (c == '/') c = '_';
  return RuntimeFolder() / (file + ".lock");
}

SingleCopyLock::~SingleCopyLock() { Release(); }

bool SingleCopyLock::Acquire(std::string_view name) {
  Release();
  const fs::path file = LockPath(name);
  if (file.parent_path() == FallbackFolder() && !PrivateFallbackReady(file.parent_path())) return false;

  // Close-on-exec: programs the reminders start must not inherit the lock and keep it after
  // this process ends.
  int fd;
  do {
    fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return false;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return false;
  }
  int rc;
  do {
    rc = ::flock(fd, LOCK_EX | LOCK_NB);
  } while (rc != 0 && errno == EINTR);
  if (rc != 0) {
    ::close(fd);
    return false;
  }
  fd_ = fd;
  return true;
}

void SingleCopyLock::Release() {
  if (fd_ < 0) return;
  // The file stays: removing it would let a newcomer lock a fresh file while another copy
  // still holds the old one.
  ::flock(fd_, LOCK_UN);
  ::close(fd_);
  fd_ = -1;
}

}  // namespace plat
