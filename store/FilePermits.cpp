#include "FilePermits.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <optional>
#include <system_error>

#include "Registry.h"
#include "SecretBox.h"
#include "Settings.h"
#include "Signature.h"

namespace fs = std::filesystem;

namespace {

// A stored answer: its mark, then the digest of the file it was given for.
constexpr char kAllowedMark = '+';
constexpr char kRefusedMark = '-';

std::string PermitsKeyPath(std::string_view subKey) { return std::string(kRegistryKey) + "\\" + std::string(subKey); }

// The digest that binds an answer to its subject and file. The subject goes in again, so a
// value copied under another subject's name does not match there.
std::optional<std::string> BindingDigest(std::string_view purpose, std::string_view subject, const TFileIdentity& file) {
  std::string bound(subject);
  bound.push_back('\0');
  bound += file.Real.native();
  bound.push_back('\0');
  bound += file.Sha256;
  return plat::UserDigest(purpose, bound);
}

}  // namespace

TFileIdentity FileIdentityOf(const fs::path& file) {
  if (file.empty()) return {};
  std::error_code ec;
  const fs::path real = fs::canonical(file, ec);
  if (ec) return {};
  // The resolved path has no link at its end: the bytes hashed are the file's own. Not
  // blocking, so a pipe put there cannot hold the program up.
  auto held = std::make_shared<THeldFile>();
  held->Fd = plat::TFd(::open(real.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK));
  if (!held->Fd) return {};
  struct stat st {};
  if (::fstat(held->Fd.Get(), &st) != 0 || !S_ISREG(st.st_mode)) return {};
  const TFileStamp before = StampOfFd(held->Fd.Get());
  std::optional<std::string> sha = plat::Sha256HexOfFd(held->Fd.Get());
  // A file written while it was read has no one set of bytes to be bound to.
  if (!sha || StampOfFd(held->Fd.Get()) != before) return {};
  held->Stamp = before;
  return TFileIdentity{real, std::move(*sha), std::move(held)};
}

bool IsHeldFileUnchanged(const TFileIdentity& file) {
  if (file.Held == nullptr) return false;
  const int fd = file.Held->Fd.Get();
  const TFileStamp now = StampOfFd(fd);
  if (now == file.Held->Stamp) return true;
  // The change time also moves when the file is only renamed, linked or unlinked (another
  // file put at its path takes its name away): then its bytes say whether it was written.
  if (!now.exists || now.size != file.Held->Stamp.size || ::lseek(fd, 0, SEEK_SET) != 0) return false;
  const std::optional<std::string> sha = plat::Sha256HexOfFd(fd);
  return sha && *sha == file.Sha256 && StampOfFd(fd) == now;
}

bool IsHashedFileAt(const TFileIdentity& file, const fs::path& path) {
  if (!IsHeldFileUnchanged(file) || path.empty()) return false;
  const TFileStamp now = StampOf(path);
  return now.exists && now.device == file.Held->Stamp.device && now.node == file.Held->Stamp.node;
}

TPermitVerdict TFilePermits::Verdict(std::string_view subject, const TFileIdentity& file) const {
  const std::optional<std::string> name = plat::UserDigest(FPurpose, subject);
  if (!name) return TPermitVerdict::Unasked;
  plat::TRegistry reg;
  if (!reg.OpenKey(PermitsKeyPath(FSubKey), false)) return TPermitVerdict::Unasked;
  // Answers kept in another form (before they were bound to the file) read as never given.
  const std::optional<std::string> stored = reg.ReadString(*name);
  if (!stored || stored->size() < 2) return TPermitVerdict::Unasked;
  const std::optional<std::string> binding = BindingDigest(FPurpose, subject, file);
  if (!binding || std::string_view(*stored).substr(1) != *binding) return TPermitVerdict::Unasked;
  switch ((*stored)[0]) {
    case kAllowedMark: return TPermitVerdict::Allowed;
    case kRefusedMark: return TPermitVerdict::Refused;
    default: return TPermitVerdict::Unasked;
  }
}

bool TFilePermits::Remember(std::string_view subject, const TFileIdentity& file, bool allowed) const {
  const std::optional<std::string> name = plat::UserDigest(FPurpose, subject);
  const std::optional<std::string> binding = BindingDigest(FPurpose, subject, file);
  if (!name || !binding) return false;
  plat::TRegistry reg;
  if (!reg.OpenKey(PermitsKeyPath(FSubKey), true)) return false;
  const std::string value = (allowed ? kAllowedMark : kRefusedMark) + *binding;
  return reg.WriteString(*name, value) && reg.CloseKey();
}
