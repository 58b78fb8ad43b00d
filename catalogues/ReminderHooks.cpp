#include "ReminderHooks.h"

#include "Paths.h"
#include "QtText.h"
#include "RemindTimer.h"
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

bool RunProgText(const std::string& text) {
  const TRunProgCommand command = ParseRunProg(text);
  if (command.File.empty()) return false;
  const QString folder =
      command.Folder.empty() ? QString() : QString::fromStdString(plat::ToFsPath(command.Folder).string());
  const QString file = plat::FileExists(command.File) ? QString::fromStdString(plat::ToFsPath(command.File).string())
                                                      : ToQ(command.File);
  return plat::ShellExecuteOpen(file, ToQ(command.Parameters), folder);
}
