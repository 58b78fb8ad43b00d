#pragma once
// The update installer: moves the files that the update window staged in ~VDRUPD.TMP into
// the program folder, replacing the old ones, once the program that used them has ended.
#include <cstdio>
#include <filesystem>

namespace updater {

inline constexpr const char* kStageFolder = "~VDRUPD.TMP";

// Installs what is staged in Folder/~VDRUPD.TMP into Folder under the same names, in the
// order of the folder's listing. Only the files that the update window verified against the
// publisher's signature go in: those listed in ~VDRUPD.TMP/~VDRUPD.SUM (UpdateManifest.h)
// whose bytes still have the hash listed there; any other file stays staged, and so does a
// staged folder that holds no listed file.
// - a staged file replaces its target with a single rename, so a run that is cut short
//   leaves every file either old or new; it takes the permission bits of the file it
//   replaces; a link standing at the target is replaced as a link, never written through;
// - a staged folder is merged into the folder of its name, which is made when missing;
// - a name matches an existing entry of the same name first, else one that differs only in
//   letter case, as the program finds its files;
// - only regular files and folders are installed: a staged link, device, pipe or socket
//   stays where it is, and so does a file whose target is a folder or a folder whose target
//   is a file.
// Each entry left behind is named on `report` (standard error). Staged folders that were
// emptied are removed, the list of verified files and the staging folder too once nothing
// else is left in it. A missing staging folder, or one that is a
// symbolic link, is left alone; no link is ever followed.
void InstallStaged(int programDirFd, std::FILE* report = stderr);

// Opens the folder that holds the running executable and makes it the current folder; the
// descriptor, or -1 when that fails.
int EnterProgramFolder();

}  // namespace updater
