#include "PlaceFile.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "Signature.h"

namespace plat {

namespace {

// Some file systems know neither swapping two names nor a rename that refuses to replace.
bool RenameFlagUnknown(int error) { return error == EINVAL || error == ENOSYS || error == EOPNOTSUPP; }

PlaceRenameHook& RenameHook() {
  static PlaceRenameHook hook;
  return hook;
}

// renameat2 with these flags, renameat without any.
int Rename(int fromFd, const std::string& from, int toFd, const std::string& to, unsigned flags) {
  if (const PlaceRenameHook& hook = RenameHook()) {
    if (const int error = hook(from, to, flags); error != 0) {
      errno = error;
      return -1;
    }
  }
  return flags == 0 ? ::renameat(fromFd, from.c_str(), toFd, to.c_str())
                    : ::renameat2(fromFd, from.c_str(), toFd, to.c_str(), flags);
}

bool NameFree(int dirFd, const std::string& name) {
  struct stat st {};
  return ::fstatat(dirFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 && errno == ENOENT;
}

// A name of the folder dirFd that nothing holds, for the entry that stood at `name`: one a
// person finds it by, should the program stop before it goes back or goes.
std::optional<std::string> AsideNameFor(int dirFd, const std::string& name) {
  // Well within the longest name any file system allows.
  const std::string base = (name.size() <= 200 ? name : name.substr(0, 200)) + ".~old";
  if (NameFree(dirFd, base)) return base;
  for (int n = 2; n < 1000; ++n) {
    std::string numbered = base + std::to_string(n);
    if (NameFree(dirFd, numbered)) return numbered;
  }
  return std::nullopt;
}

// Where names cannot be swapped: the entry at toName is renamed aside into the folder fromFd,
// then the file takes its name. False, with both names as they were, when either failed.
bool PlaceAside(int fromFd, const std::string& fromName, int toFd, const std::string& toName, TPlacement* placement) {
  const std::optional<std::string> aside = AsideNameFor(fromFd, toName);
  if (!aside || Rename(toFd, toName, fromFd, *aside, 0) != 0) return false;
  if (Rename(fromFd, fromName, toFd, toName, 0) != 0) {
    Rename(fromFd, *aside, toFd, toName, 0);
    return false;
  }
  placement->AsideName = *aside;
  return true;
}

}  // namespace

void TFd::Reset() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

TFd OpenFolderAt(int dirFd, const std::string& name) {
  return TFd(::openat(dirFd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
}

std::optional<TCheckedFile> OpenCheckedFile(int dirFd, const std::string& name) {
  // Non-blocking, so a pipe planted under the name cannot hold the open up.
  TCheckedFile file;
  file.Fd = TFd(::openat(dirFd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK));
  if (!file.Fd) return std::nullopt;
  struct stat st {};
  if (::fstat(file.Fd.Get(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  std::optional<std::string> hash = Sha256HexOfFd(file.Fd.Get(), &file.Size);
  if (!hash) return std::nullopt;
  file.Sha256 = std::move(*hash);
  file.Mode = st.st_mode;
  file.Device = st.st_dev;
  file.Inode = st.st_ino;
  return file;
}

bool IsCheckedFile(const TCheckedFile& file, int dirFd, const std::string& name) {
  struct stat st {};
  return ::fstatat(dirFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && st.st_dev == file.Device &&
         st.st_ino == file.Inode;
}

bool SetCheckedMode(TCheckedFile& file, mode_t mode) {
  if (::fchmod(file.Fd.Get(), mode & 07777) != 0) return false;
  file.Mode = (file.Mode & ~mode_t{07777}) | (mode & 07777);
  return true;
}

TPlaceResult PlaceCheckedFile(const TCheckedFile& file, int fromFd, const std::string& fromName, int toFd,
                              const std::string& toName, TPlacement* placement) {
  *placement = TPlacement{fromFd, fromName, toFd, toName, false, {}};
  if (!IsCheckedFile(file, fromFd, fromName)) return TPlaceResult::NotThatFile;
  struct stat old {};
  const bool exists = ::fstatat(toFd, toName.c_str(), &old, AT_SYMLINK_NOFOLLOW) == 0;
  if (exists && S_ISDIR(old.st_mode)) return TPlaceResult::Failed;
  const unsigned flags = exists ? RENAME_EXCHANGE : RENAME_NOREPLACE;
  if (Rename(fromFd, fromName, toFd, toName, flags) == 0) {
    placement->Swapped = exists;
  } else if (!RenameFlagUnknown(errno)) {
    return TPlaceResult::Failed;
  } else if (exists ? !PlaceAside(fromFd, fromName, toFd, toName, placement)
                    : Rename(fromFd, fromName, toFd, toName, 0) != 0) {
    return TPlaceResult::Failed;
  }
  // Between the check and the move another file may have taken the name: then that one is
  // what moved, and it goes back.
  if (!IsCheckedFile(file, toFd, toName)) {
    UndoPlacement(*placement);
    return TPlaceResult::NotThatFile;
  }
  return TPlaceResult::Placed;
}

bool UndoPlacement(const TPlacement& placement) {
  const TPlacement& p = placement;
  if (p.Swapped) return Rename(p.ToFd, p.ToName, p.FromFd, p.FromName, RENAME_EXCHANGE) == 0;
  const bool back = Rename(p.ToFd, p.ToName, p.FromFd, p.FromName, 0) == 0;
  if (p.AsideName.empty()) return back;
  // The old entry goes back in any case: should the file still stand at ToName, it is the
  // one replaced.
  return Rename(p.FromFd, p.AsideName, p.ToFd, p.ToName, 0) == 0 && back;
}

void KeepPlacement(const TPlacement& placement) {
  if (placement.Swapped) ::unlinkat(placement.FromFd, placement.FromName.c_str(), 0);
  if (!placement.AsideName.empty()) ::unlinkat(placement.FromFd, placement.AsideName.c_str(), 0);
}

void SetPlaceRenameHook(PlaceRenameHook hook) { RenameHook() = std::move(hook); }

}  // namespace plat
