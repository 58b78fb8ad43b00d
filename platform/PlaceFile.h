#pragma once
// Putting a checked file in place so that what was checked is what lands there. The file is
// opened once, never through a link; its bytes are hashed through that descriptor and its
// permission bits set through it; it is moved by name, and afterwards the name must hold
// that very file (device and inode), or the move is undone. Whatever stood at the new name is
// kept, not deleted, until the placement is kept, so a move can be undone with the old file
// back in its place - an update of several files can then go in whole or not at all, on
// every file system. Where the file system can swap two names, the old file is swapped out
// to the name the new one came from; where it cannot (vfat, NFS, CIFS), it is first renamed
// aside into the folder the new file comes from, and the new file then takes its name.
#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>

namespace plat {

// An open descriptor, closed with its owner.
class TFd {
 public:
  TFd() = default;
  explicit TFd(int fd) : fd_(fd) {}
  ~TFd() { Reset(); }
  TFd(TFd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  TFd& operator=(TFd&& other) noexcept {
    if (this != &other) {
      Reset();
      fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
  }
  TFd(const TFd&) = delete;
  TFd& operator=(const TFd&) = delete;

  int Get() const { return fd_; }
  explicit operator bool() const { return fd_ >= 0; }
  void Reset();

 private:
  int fd_ = -1;
};

// The folder `name` of the folder dirFd (AT_FDCWD: `name` is a path), never through a link
// at `name` itself; an invalid descriptor when it is not a folder.
TFd OpenFolderAt(int dirFd, const std::string& name);

// A regular file held open from its check until it is in place.
struct TCheckedFile {
  TFd Fd;
  std::uint64_t Size = 0;
  std::string Sha256;
  mode_t Mode = 0;
  dev_t Device = 0;
  ino_t Inode = 0;
};

// Opens the entry `name` of the folder dirFd without following a link and hashes its bytes
// through the descriptor; nothing when it is missing, not a regular file or unreadable.
std::optional<TCheckedFile> OpenCheckedFile(int dirFd, const std::string& name);

// Whether the entry `name` of dirFd is now that very file.
bool IsCheckedFile(const TCheckedFile& file, int dirFd, const std::string& name);

// Sets the file's permission bits through its descriptor.
bool SetCheckedMode(TCheckedFile& file, mode_t mode);

// One checked file moved into place. The folders are borrowed: they must stay open until
// the placement is kept or undone.
struct TPlacement {
  int FromFd = -1;
  std::string FromName;
  int ToFd = -1;
  std::string ToName;
  // What stood at ToName before, until the placement is kept: at FromName when the two names
  // were swapped, else at AsideName of the folder FromFd when it was set aside there. Neither
  // when ToName was free.
  bool Swapped = false;
  std::string AsideName;
};

enum class TPlaceResult {
  Placed,
  NotThatFile,  // FromName, or ToName after the move, held another file; nothing changed
  Failed,       // the move could not be made (a folder at ToName among others); nothing changed
};

// Moves FromName of fromFd to ToName of toFd, when FromName is still the checked file. An
// entry standing at ToName other than a folder is swapped with it; when the file system
// cannot swap two names, that entry is renamed aside to a free name of the folder fromFd
// (beginning with ToName, ending with ".~old") and the file then takes ToName. Between those
// two renames ToName is empty for a moment; a failure of the second puts the entry back.
TPlaceResult PlaceCheckedFile(const TCheckedFile& file, int fromFd, const std::string& fromName, int toFd,
                              const std::string& toName, TPlacement* placement);
// Puts both names back as they were before the placement; false when that failed. Should the
// file not go back to FromName, the entry that stood at ToName is put back over it all the
// same: the place ends as it was, and the file is what is lost.
bool UndoPlacement(const TPlacement& placement);
// The placement stays: what it swapped out or set aside goes.
void KeepPlacement(const TPlacement& placement);

// For tests: called before every rename a placement makes or undoes, with the names and the
// flags of renameat2 (0: a plain rename); a non-zero answer fails that rename with the answer
// as errno, so a test can stand in for a file system that cannot swap names (EINVAL for every
// flag) or for a move that fails. nullptr (the default) removes it.
using PlaceRenameHook = std::function<int(const std::string& from, const std::string& to, unsigned flags)>;
void SetPlaceRenameHook(PlaceRenameHook hook);

}  // namespace plat
