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
  const QString folder = target.Folder.empty() ? QString() : QString::fromStdString(target.Folder.string());
  // A file found is named by its full path; anything else (an address) as the text has it.
  const QString file = target.Program.is_absolute() ? QString::fromStdString(target.Program.string())
                                                     : ToQ(plat::FromFsPath(target.Program));
  return plat::ShellExecuteOpen(file, ToQ(target.Parameters), folder);
}
