#include "Updater.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <dirent.h>
#include <map>
#include <optional>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <vector>

#include "Encoding.h"
#include "Paths.h"
#include "Signature.h"
#include "UpdateManifest.h"

namespace fs = std::filesystem;

namespace updater {

namespace {

// Staged folders nest no deeper than the program's own folders; this only bounds a
// malformed staging folder.
constexpr int kMaxDepth = 32;

// The names of a folder (any kind of entry, hidden ones included), in NTFS listing order.
std::vector<std::string> ListNames(int dirFd) {
  std::vector<std::string> names;
  const int listFd = ::dup(dirFd);
  if (listFd < 0) return names;
  DIR* dir = ::fdopendir(listFd);
  if (dir == nullptr) {
    ::close(listFd);
    return names;
  }
  // The copy shares its position with the folder's descriptor: a folder listed before would
  // otherwise list as empty.
  ::rewinddir(dir);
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

bool SameNameIgnoringCase(const std::string& a, const std::string& b) {
  return plat::AnsiSameText(plat::Utf8ToCp1251(a), plat::Utf8ToCp1251(b));
}

// The entry of the folder that a staged `name` replaces: that very name when it exists,
// else the first one (in listing order) that differs only in letter case, else the name.
std::string TargetName(int toFd, const std::string& name) {
  struct stat st {};
  if (::fstatat(toFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) return name;
  for (const std::string& existing : ListNames(toFd))
    if (SameNameIgnoringCase(existing, name)) return existing;
  return name;
}

// The files the update window verified, by their path below the staging folder.
using TVerified = std::map<std::string, std::string>;

// The staged-file list; empty (nothing may be installed) when it is missing or unusable.
TVerified ReadVerified(int stageFd) {
  TVerified verified;
  const int fd = ::openat(stageFd, kStagedManifestFile.data(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return verified;
  std::string text;
  struct stat st {};
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size <= (std::int64_t{16} << 20)) {
    char buffer[1 << 14];
    for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(fd);
  if (const auto files = ParseStagedManifest(text))
    for (const TStagedFile& file : *files) verified.emplace(file.Path, file.Sha256);
  return verified;
}

// Whether a verified file lies below the staged folder `rel`.
bool VerifiedBelow(const TVerified& verified, const std::string& rel) {
  const std::string prefix = rel + "/";
  const auto it = verified.lower_bound(prefix);
  return it != verified.end() && it->first.compare(0, prefix.size(), prefix) == 0;
}

// Whether the staged file has the bytes the update window verified.
bool StillVerified(int fromFd, const std::string& name, const std::string& sha256) {
  const int fd = ::openat(fromFd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return false;
  const std::optional<std::string> hash = plat::Sha256HexOfFd(fd);
  ::close(fd);
  return hash && *hash == sha256;
}

void Report(std::FILE* report, const char* why, const std::string& staged) {
  if (report != nullptr) std::fprintf(report, "updater: %s, left in %s/%s\n", why, kStageFolder, staged.c_str());
}

int OpenFolder(int atFd, const std::string& name) {
  return ::openat(atFd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

void Merge(int fromFd, int toFd, const std::string& rel, int depth, const TVerified& verified, std::FILE* report) {
  for (const std::string& name : ListNames(fromFd)) {
    const std::string staged = rel.empty() ? name : rel + "/" + name;
    struct stat st {};
    if (::fstatat(fromFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) continue;  // gone meanwhile
    if (depth == 0 && name == kStagedManifestFile) continue;
    if (depth == 0 && SameNameIgnoringCase(name, kStageFolder)) {
      Report(report, "a folder named like the staging folder", staged);
      continue;
    }
    if (S_ISLNK(st.st_mode)) {
      Report(report, "a link is not installed", staged);
      continue;
    }
    if (!S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode)) {
      Report(report, "a device, pipe or socket is not installed", staged);
      continue;
    }
    if (S_ISREG(st.st_mode)) {
      const auto listed = verified.find(staged);
      if (listed == verified.end()) {
        Report(report, "not verified by the update window", staged);
        continue;
      }
      if (!StillVerified(fromFd, name, listed->second)) {
        Report(report, "changed since the update window verified it", staged);
        continue;
      }
    } else if (S_ISDIR(st.st_mode) && !VerifiedBelow(verified, staged)) {
      Report(report, "nothing in it was verified by the update window", staged);
      continue;
    }

    const std::string target = TargetName(toFd, name);
    struct stat old {};
    const bool exists = ::fstatat(toFd, target.c_str(), &old, AT_SYMLINK_NOFOLLOW) == 0;

    if (S_ISREG(st.st_mode)) {
      if (exists && S_ISDIR(old.st_mode)) {
        Report(report, "a folder stands where the file goes", staged);
        continue;
      }
      // The new file may do what the old one might (a program stays a program); downloads
      // arrive without any execute bit.
      if (exists && S_ISREG(old.st_mode)) ::fchmodat(fromFd, name.c_str(), old.st_mode & 07777, 0);
      // One rename: the old file is there until the new one is, and the staged file keeps
      // its dates.
      if (::renameat(fromFd, name.c_str(), toFd, target.c_str()) != 0)
        Report(report, "the file could not be moved", staged);
      continue;
    }

    // A folder: merged file by file into the folder of its name.
    if (depth >= kMaxDepth) {
      Report(report, "folders nested too deep", staged);
      continue;
    }
    if (exists && !S_ISDIR(old.st_mode)) {  // a file, or a link, which is never followed
      Report(report, "a file stands where the folder goes", staged);
      continue;
    }
    if (!exists && ::mkdirat(toFd, target.c_str(), (st.st_mode & 0777) | 0700) != 0) {
      Report(report, "the folder could not be made", staged);
      continue;
    }
    const int sub = OpenFolder(fromFd, name);
    const int dest = OpenFolder(toFd, target);
    if (sub >= 0 && dest >= 0) Merge(sub, dest, staged, depth + 1, verified, report);
    if (sub >= 0) ::close(sub);
    if (dest >= 0) ::close(dest);
    // Succeeds only when everything in it was installed.
    ::unlinkat(fromFd, name.c_str(), AT_REMOVEDIR);
  }
}

}  // namespace

void InstallStaged(int programDirFd, std::FILE* report) {
  const int stageFd = OpenFolder(programDirFd, kStageFolder);
  if (stageFd < 0) return;
  const TVerified verified = ReadVerified(stageFd);
  Merge(stageFd, programDirFd, std::string(), 0, verified, report);
  // The list goes once it lists nothing that is left; while files stay, it stays with them.
  const std::vector<std::string> left = ListNames(stageFd);
  if (left.size() == 1 && left.front() == kStagedManifestFile) ::unlinkat(stageFd, left.front().c_str(), 0);
  ::close(stageFd);
  // Succeeds only when the folder is empty now.
  ::unlinkat(programDirFd, kStageFolder, AT_REMOVEDIR);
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
