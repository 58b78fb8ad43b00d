// updater: run once at the next logon after the update window staged files for it. No
// arguments, nothing on standard output, exit code 0 in every case; a staged entry that is
// no regular file is left where it is and named on standard error.
#include <unistd.h>

#include <cstdio>
#include <string>

#include "Autostart.h"
#include "Updater.h"

int main() {
  // The one-time start is used up whatever happens next; only a later update registers it.
  plat::DeleteAutostart(plat::AutostartKind::RunOnce);
  const int programDir = updater::EnterProgramFolder();
  if (programDir >= 0) {
    for (std::string name : updater::InstallStaged(programDir)) {
      for (char& c : name)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';  // no control codes reach the terminal
      std::fprintf(stderr, "updater: %s/%s not installed: only regular files and folders of them are\n",
                   updater::kStageFolder, name.c_str());
    }
    ::close(programDir);
  }
  return 0;
}
