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
  *placement = TPlacement{fromFd, fromName, toFd, toName, false};
  if (!IsCheckedFile(file, fromFd, fromName)) return TPlaceResult::NotThatFile;
  struct stat old {};
  const bool exists = ::fstatat(toFd, toName.c_str(), &old, AT_SYMLINK_NOFOLLOW) == 0;
  if (exists && S_ISDIR(old.st_mode)) return TPlaceResult::Failed;
  const unsigned flags = exists ? RENAME_EXCHANGE : RENAME_NOREPLACE;
  if (::renameat2(fromFd, fromName.c_str(), toFd, toName.c_str(), flags) == 0) {
    placement->Swapped = exists;
  } else if (!RenameFlagUnknown(errno) || ::renameat(fromFd, fromName.c_str(), toFd, toName.c_str()) != 0) {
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
  if (placement.Swapped)
    return ::renameat2(placement.ToFd, placement.ToName.c_str(), placement.FromFd, placement.FromName.c_str(),
                       RENAME_EXCHANGE) == 0;
  return ::renameat(placement.ToFd, placement.ToName.c_str(), placement.FromFd, placement.FromName.c_str()) == 0;
}

void KeepPlacement(const TPlacement& placement) {
  if (placement.Swapped) ::unlinkat(placement.FromFd, placement.FromName.c_str(), 0);
}

}  // namespace plat
