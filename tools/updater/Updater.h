#pragma once
// The update installer: moves the files that the update window staged in ~VDRUPD.TMP into
// the program folder, replacing the old ones, once the program that used them has ended.
#include <filesystem>
#include <string>
#include <vector>

namespace updater {

inline constexpr const char* kStageFolder = "~VDRUPD.TMP";

// Moves every entry of Folder/~VDRUPD.TMP into Folder under the same name, in the order of
// the folder's listing: an existing file (or link) of that name is deleted first; an
// existing folder is never merged with a staged one, and the staged entry then stays where
// it is. Only regular files, and folders holding nothing else, are installed: a staged
// link (or FIFO, device, socket), or a folder with one anywhere inside, stays staged and
// its name is returned. The staged folder is removed when nothing is left in it. A missing
// staged folder, or one that is a symbolic link, is left alone; no link is ever followed.
// Whatever cannot be moved waits for the next run.
std::vector<std::string> InstallStaged(int programDirFd);

// Opens the folder that holds the running executable and makes it the current folder; the
// descriptor, or -1 when that fails.
int EnterProgramFolder();

}  // namespace updater
