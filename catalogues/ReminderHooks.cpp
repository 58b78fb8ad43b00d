#include "ReminderHooks.h"

#include "Paths.h"
#include "QtText.h"
#include "Shell.h"
#include "WavePlayer.h"

TReminderHooks& ReminderHooks() {
  static TReminderHooks hooks;
  return hooks;
}

bool RemindPlayWav(const std::string& file) {
  if (ReminderHooks().PlayWav) return ReminderHooks().PlayWav(file);
  plat::CurrentWavePlayer().Stop();
  return plat::CurrentWavePlayer().Play(file, true, false);
}

void RemindRunProg(const std::string& text) {
  if (ReminderHooks().RunProg) {
    ReminderHooks().RunProg(text);
    return;
  }
  RunProgText(text);
}

bool RunProgText(const std::string& text) { return RunLaunchTarget(ResolveLaunch(text)); }

bool RunLaunchTarget(const TLaunchTarget& target) {
  if (target.Program.empty()) return false;
  // Right before the start, as late as it can be: a program file put in place of the one
  // hashed, or written since, does not start.
  if (target.Hashed && !IsLaunchAsHashed(target)) return false;
  // A file found goes on by its file-system path as resolved, never looked up again.
  if (target.Program.is_absolute()) return plat::ShellExecuteFile(target.Program, ToQ(target.Parameters), target.Folder);
  // Anything else (an address) as the text has it.
  const QString folder = target.Folder.empty() ? QString() : QString::fromStdString(target.Folder.string());
  return plat::ShellExecuteOpen(ToQ(plat::FromFsPath(target.Program)), ToQ(target.Parameters), folder);
}
