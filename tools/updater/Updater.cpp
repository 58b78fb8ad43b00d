#include "Updater.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <optional>
#include <set>
#include <string>
#include <system_error>
#include <vector>

#include "Encoding.h"
#include "Paths.h"
#include "PlaceFile.h"
#include "UpdateManifest.h"

namespace fs = std::filesystem;

namespace updater {

namespace {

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

// The entries the update window verified: a list sealed by this user's program for this
// program folder; none (nothing may be installed) when the list is missing, unusable or not
// sealed here.
std::vector<TStagedEntry> ReadVerified(int stageFd, int programFd) {
  std::error_code ec;
  const fs::path programFolder = fs::read_symlink("/proc/self/fd/" + std::to_string(programFd), ec);
  if (ec) return {};
  const int fd = ::openat(stageFd, kStagedManifestFile.data(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return {};
  std::string text;
  struct stat st {};
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size <= (std::int64_t{16} << 20)) {
    char buffer[1 << 14];
    for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return OpenSealedStagedManifest(text, programFolder).value_or(std::vector<TStagedEntry>{});
}

void Report(std::FILE* report, const std::string& why, const std::string& staged) {
  if (report != nullptr)
    std::fprintf(report, "updater: %s, left in %s/%s\n", why.c_str(), kStageFolder, staged.c_str());
}

std::vector<std::string> PathParts(const std::string& path) {
  std::vector<std::string> parts;
  std::size_t from = 0;
  for (std::size_t slash; (slash = path.find('/', from)) != std::string::npos; from = slash + 1)
    parts.push_back(path.substr(from, slash - from));
  parts.push_back(path.substr(from));
  return parts;
}

plat::TFd Duplicate(int fd) { return plat::TFd(::fcntl(fd, F_DUPFD_CLOEXEC, 0)); }

// One staged file of an entry, opened and checked, with its place in the program folder.
struct TReadyFile {
  plat::TFd fromDir;   // its folder in the staging folder
  std::string fromName;
  plat::TCheckedFile file;
  plat::TFd toDir;                   // the deepest folder of its place that exists
  std::vector<std::string> toMake;   // the folders to make below it
  std::vector<mode_t> toMakeModes;   // with the permissions of their staged folders
  std::string toName;
  std::optional<mode_t> replacedMode;  // of the regular file it replaces
};

// Why the staged file cannot go in; empty when it can, with `ready` filled.
std::string Prepare(int stageFd, int programFd, const TStagedFile& listed, TReadyFile& ready) {
  const std::vector<std::string> parts = PathParts(listed.Path);
  if (parts.size() > static_cast<std::size_t>(kStagedMaxDepth)) return "folders nested too deep";
  // The update's own names in the program folder (the staging folder above all) are never
  // a place to install to.
  if (SameNameIgnoringCase(parts.front().substr(0, 8), "~VDRUPD.")) return "a name the update keeps for itself";

  // In the staging folder: every folder opened without following a link.
  ready.fromDir = Duplicate(stageFd);
  std::vector<mode_t> folderModes;
  for (std::size_t i = 0; i + 1 < parts.size() && ready.fromDir; ++i) {
    ready.fromDir = plat::OpenFolderAt(ready.fromDir.Get(), parts[i]);
    struct stat st {};
    folderModes.push_back(ready.fromDir && ::fstat(ready.fromDir.Get(), &st) == 0 ? st.st_mode : 0755);
  }
  ready.fromName = parts.back();
  std::optional<plat::TCheckedFile> file;
  if (ready.fromDir) file = plat::OpenCheckedFile(ready.fromDir.Get(), ready.fromName);
  if (!file) return "not the regular file the update window staged";
  if (file->Sha256 != listed.Sha256) return "changed since the update window verified it";
  ready.file = std::move(*file);

  // In the program folder: folders that exist are entered without following a link, the
  // missing ones are made when the entry goes in.
  ready.toDir = Duplicate(programFd);
  if (!ready.toDir) return "the program folder could not be opened";
  for (std::size_t i = 0; i + 1 < parts.size(); ++i) {
    if (!ready.toMake.empty()) {
      ready.toMake.push_back(parts[i]);
      ready.toMakeModes.push_back(folderModes[i]);
      continue;
    }
    const std::string name = TargetName(ready.toDir.Get(), parts[i]);
    struct stat st {};
    if (::fstatat(ready.toDir.Get(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
      ready.toMake.push_back(name);
      ready.toMakeModes.push_back(folderModes[i]);
      continue;
    }
    if (S_ISLNK(st.st_mode)) return "a link stands where the folder goes";
    if (!S_ISDIR(st.st_mode)) return "a file stands where the folder goes";
    ready.toDir = plat::OpenFolderAt(ready.toDir.Get(), name);
    if (!ready.toDir) return "the folder could not be opened";
  }
  ready.toName = ready.toMake.empty() ? TargetName(ready.toDir.Get(), parts.back()) : parts.back();
  struct stat old {};
  if (ready.toMake.empty() && ::fstatat(ready.toDir.Get(), ready.toName.c_str(), &old, AT_SYMLINK_NOFOLLOW) == 0) {
    if (S_ISDIR(old.st_mode)) return "a folder stands where the file goes";
    if (S_ISREG(old.st_mode)) ready.replacedMode = old.st_mode;
  }
  return {};
}

// Makes the missing folders of the file's place; the folder the file goes to, or an
// invalid descriptor.
plat::TFd MakePlace(TReadyFile& ready) {
  plat::TFd dir = Duplicate(ready.toDir.Get());
  for (std::size_t i = 0; i < ready.toMake.size() && dir; ++i) {
    // A file before it in the entry may have made it already.
    if (::mkdirat(dir.Get(), ready.toMake[i].c_str(), (ready.toMakeModes[i] & 0777) | 0700) != 0 && errno != EEXIST)
      return plat::TFd();
    dir = plat::OpenFolderAt(dir.Get(), ready.toMake[i]);
  }
  return dir;
}

// Installs the files of one entry, all or none.
void InstallEntry(int stageFd, int programFd, const TStagedEntry& entry, std::FILE* report) {
  std::vector<TReadyFile> ready(entry.size());
  std::vector<std::string> why(entry.size());
  bool all = true;
  for (std::size_t i = 0; i < entry.size(); ++i) {
    why[i] = Prepare(stageFd, programFd, entry[i], ready[i]);
    all = all && why[i].empty();
  }
  const auto holdBack = [&](std::size_t failed) {
    for (std::size_t i = 0; i < entry.size(); ++i)
      Report(report, !why[i].empty() ? why[i] : i == failed ? "it could not be moved" : "held back with the other files of its update",
             entry[i].Path);
  };
  if (!all) {
    holdBack(entry.size());
    return;
  }

  std::vector<plat::TFd> places;
  std::vector<plat::TPlacement> placed;
  for (std::size_t i = 0; i < ready.size(); ++i) {
    TReadyFile& file = ready[i];
    plat::TFd place = MakePlace(file);
    // The new file may do what the old one might (a program stays a program); downloads
    // arrive without any execute bit.
    if (place && file.replacedMode) plat::SetCheckedMode(file.file, *file.replacedMode);
    plat::TPlacement placement;
    const plat::TPlaceResult result =
        place ? plat::PlaceCheckedFile(file.file, file.fromDir.Get(), file.fromName, place.Get(), file.toName, &placement)
              : plat::TPlaceResult::Failed;
    if (result != plat::TPlaceResult::Placed) {
      // What went in of the entry comes out again, and the old files are back.
      for (auto it = placed.rbegin(); it != placed.rend(); ++it) plat::UndoPlacement(*it);
      if (result == plat::TPlaceResult::NotThatFile) why[i] = "changed while it was installed";
      else if (!place) why[i] = "the folder could not be made";
      holdBack(i);
      return;
    }
    places.push_back(std::move(place));
    placed.push_back(placement);
  }
  for (const plat::TPlacement& placement : placed) plat::KeepPlacement(placement);
}

// Names what is left in a staging folder that nothing listed as verified, and removes the
// folders that were emptied.
void ReportLeft(int dirFd, const std::string& rel, int depth, const std::set<std::string>& listed,
                std::FILE* report) {
  for (const std::string& name : ListNames(dirFd)) {
    const std::string staged = rel.empty() ? name : rel + "/" + name;
    if (depth == 0 && name == kStagedManifestFile) continue;
    struct stat st {};
    if (::fstatat(dirFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) continue;  // gone meanwhile
    if (S_ISLNK(st.st_mode)) {
      Report(report, "a link is not installed", staged);
    } else if (S_ISDIR(st.st_mode)) {
      const plat::TFd sub = depth < kStagedMaxDepth ? plat::OpenFolderAt(dirFd, name) : plat::TFd();
      if (sub) ReportLeft(sub.Get(), staged, depth + 1, listed, report);
      else Report(report, "folders nested too deep", staged);
      // Succeeds only when nothing is left in it.
      ::unlinkat(dirFd, name.c_str(), AT_REMOVEDIR);
    } else if (!S_ISREG(st.st_mode)) {
      Report(report, "a device, pipe or socket is not installed", staged);
    } else if (listed.count(staged) == 0) {
      Report(report, "not verified by the update window", staged);
    }
  }
}

}  // namespace

void InstallStaged(int programDirFd, std::FILE* report) {
  const plat::TFd stage = plat::OpenFolderAt(programDirFd, kStageFolder);
  if (!stage) return;
  const std::vector<TStagedEntry> entries = ReadVerified(stage.Get(), programDirFd);
  std::set<std::string> listed;
  for (const TStagedEntry& entry : entries) {
    InstallEntry(stage.Get(), programDirFd, entry, report);
    for (const TStagedFile& file : entry) listed.insert(file.Path);
  }
  ReportLeft(stage.Get(), std::string(), 0, listed, report);
  // The list goes once it lists nothing that is left; while files stay, it stays with them.
  const std::vector<std::string> left = ListNames(stage.Get());
  if (left.size() == 1 && left.front() == kStagedManifestFile) ::unlinkat(stage.Get(), left.front().c_str(), 0);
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
