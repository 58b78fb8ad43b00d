#include "FilePermits.h"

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
  if (ec || !fs::is_regular_file(real, ec)) return {};
  // The resolved path has no link at its end: the bytes hashed are the file's own.
  const std::optional<std::string> sha = plat::Sha256HexOfFile(real);
  if (!sha) return {};
  return TFileIdentity{real, *sha};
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
