#include "LaunchPermits.h"

#include <optional>
#include <system_error>

#include "Paths.h"
#include "Registry.h"
#include "RemindTimer.h"
#include "SecretBox.h"
#include "Settings.h"

namespace {

std::string LaunchPermitsKeyPath() { return std::string(kRegistryKey) + "\\" + std::string(kLaunchPermitsKey); }

// The digest that names the launch in the store. The program's full path goes in, so the
// same text in another folder, or naming another file, is another launch.
std::optional<std::string> LaunchDigest(std::string_view launchText) {
  const TLaunchTarget target = LaunchTargetOf(launchText);
  if (target.Program.empty()) return std::nullopt;
  std::string identity = target.Program.native();
  identity.push_back('\0');
  identity += target.Parameters;
  return plat::UserDigest("launch", identity);
}

}  // namespace

TLaunchTarget LaunchTargetOf(std::string_view launchText) {
  const TRunProgCommand command = ParseRunProg(launchText);
  TLaunchTarget target;
  if (command.File.empty()) return target;
  target.Program = plat::ToFsPath(command.File);
  if (plat::FileExists(command.File)) {
    std::error_code ec;
    const std::filesystem::path full = std::filesystem::absolute(target.Program, ec);
    if (!ec) target.Program = full.lexically_normal();
  }
  target.Parameters = command.Parameters;
  return target;
}

TLaunchVerdict LaunchVerdict(std::string_view launchText) {
  const std::optional<std::string> digest = LaunchDigest(launchText);
  if (!digest) return TLaunchVerdict::Unasked;
  plat::TRegistry reg;
  if (!reg.OpenKey(LaunchPermitsKeyPath(), false)) return TLaunchVerdict::Unasked;
  const std::optional<bool> allowed = reg.ReadBool(*digest);
  if (!allowed) return TLaunchVerdict::Unasked;
  return *allowed ? TLaunchVerdict::Allowed : TLaunchVerdict::Refused;
}

bool RememberLaunch(std::string_view launchText, bool allowed) {
  const std::optional<std::string> digest = LaunchDigest(launchText);
  if (!digest) return false;
  plat::TRegistry reg;
  if (!reg.OpenKey(LaunchPermitsKeyPath(), true)) return false;
  return reg.WriteBool(*digest, allowed) && reg.CloseKey();
}
