#include "Updater.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <vector>

#include "Encoding.h"
#include "Paths.h"

namespace fs = std::filesystem;

namespace updater {

namespace {

// The names in the staged folder (any kind of entry, hidden ones included), in the order a
// listing of the folder gives them.
std::vector<std::string> ListStaged(int stageFd) {
  std::vector<std::string> names;
  const int listFd = ::dup(stageFd);
  if (listFd < 0) return names;
  DIR* dir = ::fdopendir(listFd);
  if (dir == nullptr) {
    ::close(listFd);
    return names;
  }
  while (const dirent* e = ::readdir(dir)) {
    const std::string name = e->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  ::closedir(dir);
  std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    const std::string ka = plat::Utf8ToCp1251(a), kb = plat::Utf8ToCp1251(b);
    if (plat::NameLessNtfs(ka, kb)) return true;
    if (plat::NameLessNtfs(kb, ka)) return false;
    return a < b;
  });
  return names;
}

// Moves one entry without ever replacing what is at the target.
bool MoveNoReplace(int fromFd, int toFd, const std::string& name) {
  if (::renameat2(fromFd, name.c_str(), toFd, name.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS) return false;
  // A file system without the flag: look first, then move.
  struct stat st {};
  if (::fstatat(toFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 || errno != ENOENT) return false;
  return ::renameat(fromFd, name.c_str(), toFd, name.c_str()) == 0;
}

// Whether the entry is a regular file, or a folder holding nothing but regular files and
// such folders: a link (or a FIFO, a device, a socket) staged anywhere in it would become
// part of the program folder, where a link could stand for the program itself.
bool OnlyRegularFiles(int folderFd, const std::string& name, int depth = 0) {
  struct stat st {};
  if (::fstatat(folderFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return false;
  if (S_ISREG(st.st_mode)) return true;
  if (!S_ISDIR(st.st_mode) || depth > 64) return false;
  const int fd = ::openat(folderFd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return false;
  bool ok = true;
  for (const std::string& inner : ListStaged(fd)) {
    if (!OnlyRegularFiles(fd, inner, depth + 1)) {
      ok = false;
      break;
    }
  }
  ::close(fd);
  return ok;
}

}  // namespace

std::vector<std::string> InstallStaged(int programDirFd) {
  std::vector<std::string> skipped;
  const int stageFd = ::openat(programDirFd, kStageFolder, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (stageFd < 0) return skipped;
  for (const std::string& name : ListStaged(stageFd)) {
    if (!OnlyRegularFiles(stageFd, name)) {
      skipped.push_back(name);  // stays staged, and so does the stage folder
      continue;
    }
    struct stat old {};
    // The old file goes; unlinking removes a link itself, never what it names. A folder is
    // not a file and stays, so a staged entry of its name cannot move in.
    if (::fstatat(programDirFd, name.c_str(), &old, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISDIR(old.st_mode))
      ::unlinkat(programDirFd, name.c_str(), 0);
    // rename keeps the staged file's dates, as the update window set them.
    MoveNoReplace(stageFd, programDirFd, name);
  }
  ::close(stageFd);
  // Succeeds only when the folder is empty now.
  ::unlinkat(programDirFd, kStageFolder, AT_REMOVEDIR);
  return skipped;
}

int EnterProgramFolder() {
  std::error_code ec;
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec || !exe.has_parent_path()) return -1;
  const int fd = ::open(exe.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return -1;
  if (::fchdir(fd) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

}  // namespace updater
