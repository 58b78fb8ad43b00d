/*
 * Turns a reminder's launch text into a resolved target and keeps the user's answer about it.
 * ResolveLaunch works out program, parameters and folder; LaunchTargetOf adds the identity of the
 * program file. Asking and remembering both use the subject string and that identity, so one
 * target should be carried from question to start: the overloads that take text resolve and hash
 * anew at each call.
 */
#include "LaunchPermits.h"

#include <system_error>

#include "Paths.h"
#include "RemindTimer.h"

namespace fs = std::filesystem;

namespace {

constexpr TFilePermits kLaunchPermits(kLaunchPermitsKey, "launch");

fs::path FullPath(const fs::path& path) {
  std::error_code ec;
  const fs::path full = fs::absolute(path, ec);
  // The ".." parts are folded by text alone, without following links; on an error the path stays
  // as given.
  return ec ? path : full.lexically_normal();
}

}  // namespace

std::string LaunchSubject(const TLaunchTarget& target) {
  std::string subject = target.Program.native();
  // The zero byte keeps the parts apart: "ab" with "c" and "a" with "bc" are different subjects.
  subject.push_back('\0');
  subject += target.Parameters;
  return subject;
}

TLaunchTarget ResolveLaunch(std::string_view launchText) {
  const TRunProgCommand command = ParseRunProg(launchText);
  TLaunchTarget target;
  if (command.File.empty()) return target;
  target.Program = plat::ToFsPath(command.File);
  if (plat::FileExists(command.File)) {
    target.Program = FullPath(target.Program);
  } else if (command.Folder.empty()) {
    // A bare name that is no file here starts from the search path: bound to, and run as,
    // the file found there now.
    if (fs::path found = plat::FindProgramInPath(target.Program.native()); !found.empty()) target.Program = found;
  }
  target.Parameters = command.Parameters;
  if (!command.Folder.empty()) target.Folder = FullPath(plat::ToFsPath(command.Folder));
  return target;
}

TLaunchTarget LaunchTargetOf(std::string_view launchText) {
  TLaunchTarget target = ResolveLaunch(launchText);
  if (target.Program.empty()) return target;
  target.File = FileIdentityOf(target.Program);
  target.Hashed = true;
  return target;
}

bool IsLaunchAsHashed(const TLaunchTarget& target) {
  if (!target.Hashed || target.Program.empty()) return false;
  if (target.File.Exists()) return IsHashedFileAt(target.File, target.Program);
  // A target that led to no file fails here once a regular, readable file has appeared at its
  // path.
  return !FileIdentityOf(target.Program).Exists();
}

TLaunchVerdict LaunchVerdict(const TLaunchTarget& target) {
  if (target.Program.empty()) return TLaunchVerdict::Unasked;
  return kLaunchPermits.Verdict(LaunchSubject(target), target.File);
}

bool RememberLaunch(const TLaunchTarget& target, bool allowed) {
  if (target.Program.empty()) return false;
  return kLaunchPermits.Remember(LaunchSubject(target), target.File, allowed);
}

TLaunchVerdict LaunchVerdict(std::string_view launchText) { return LaunchVerdict(LaunchTargetOf(launchText)); }

bool RememberLaunch(std::string_view launchText, bool allowed) { return RememberLaunch(LaunchTargetOf(launchText), allowed); }
