// updater: run once at the next logon after the update window staged files for it. No
// arguments and nothing on standard output; what it leaves staged is named on standard
// error. Exit code 0 in every case.
#include <unistd.h>

#include "Autostart.h"
#include "Updater.h"

int main() {
  // The one-time start is used up whatever happens next; only a later update registers it.
  plat::DeleteAutostart(plat::AutostartKind::RunOnce);
  const int programDir = updater::EnterProgramFolder();
  if (programDir >= 0) {
    updater::InstallStaged(programDir);
    ::close(programDir);
  }
  return 0;
}
