#pragma once
// The update installer: moves the files that the update window staged in ~VDRUPD.TMP into
// the program folder, replacing the old ones, once the program that used them has ended.
#include <cstdio>
#include <filesystem>

namespace updater {

inline constexpr const char* kStageFolder = "~VDRUPD.TMP";

// Installs what is staged in Folder/~VDRUPD.TMP into Folder under the same names. Only the
// files that the update window verified against the publisher's signature go in: those
// listed in ~VDRUPD.TMP/~VDRUPD.SUM (UpdateManifest.h) under the seal of this user's key for
// this program folder (the updater runs as the user whose program staged them; a list
// sealed by anyone else, or not at all, installs nothing), entry by entry in the list's order,
// and an entry only when every one of its files is there, hashes, as the updater reads it,
// to the hash listed, and can go to its place; otherwise none of them is moved. When a move
// fails midway, the files of the entry moved before it are moved back.
// - each file is opened once, never through a link, hashed through that descriptor, given
//   the permission bits of the file it replaces through it (a program stays a program), and
//   moved by name; after the move the name must hold that very file, or the entry is undone;
// - a staged file is renamed to its target, never copied, so it keeps its dates; the old
//   file is kept until the whole entry is in (swapped out to the staged name, or where the
//   file system cannot swap two names - vfat, NFS, CIFS - renamed aside beside the staged
//   file as "<name>.~old" first; see PlaceFile.h), and is put back when a later file of the
//   entry fails, so every file ends either wholly old or wholly new; a link standing at the
//   target is replaced as a link, never written through;
// - the folders of a file's place are made when missing; a name matches an existing entry
//   of the same name first, else one that differs only in letter case, as the program finds
//   its files;
// - only regular files go in: a file whose target is a folder, or whose folder is a file or
//   a link, holds its entry back.
// Each entry left behind is named on `report` (standard error), and so is every staged file,
// link, device, pipe or socket that the list does not name. Staged folders that were emptied
// are removed, the list of verified files and the staging folder too once nothing else is
// left in it. A missing staging folder, or one that is a symbolic link, is left alone; no
// link is ever followed.
void InstallStaged(int programDirFd, std::FILE* report = stderr);

// Opens the folder that holds the running executable and makes it the current folder; the
// descriptor, or -1 when that fails.
int EnterProgramFolder();

}  // namespace updater
