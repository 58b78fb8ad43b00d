#pragma once
// Whole weeks moved in and out of the data package: saved to another folder, opened from a
// folder of saved weeks, and cleared. Plain file work without windows; the main window
// asks which weeks and where, and reports what failed.
//
// Opening takes in listing files only: a backup folder is outside input, and nothing from
// it may land in the data package as a module, a link or a folder of its own.
#include <string>
#include <string_view>

#include "DateTime.h"
#include "Folders.h"

// True when `inner` names the same folder as `outer` or one below it (both resolved as
// the file system sees them, links included).
bool FolderWithin(const std::string& inner, const std::string& outer);

// Copies the week folder of `monday` (<DirOfData><DD.MM.YYYY>) into <target><DD.MM.YYYY>.
// Refused (false, nothing copied) when that target is the week folder itself or lies
// inside it. The week folder is only read.
bool SaveWeek(TDateTime monday, const std::string& target, const TCopyProgress& progress);

// Whether a file of a backup week may be taken into the data package: a name that stays
// in the week folder, holds no module extension (.vdc, .vdp, .vdl) anywhere, and is not the
// checksum file, which is written afresh.
bool IsWeekFileToOpen(std::string_view name);

struct TOpenWeeksResult {
  bool ok = true;
  std::string failedSource;  // the source folder that failed, with its trailing "\"
  int copied = 0;            // week folders copied
};
// For each sub-folder of `source` named by a Monday (DD.MM.YYYY), in listing order: its
// plain top-level files that IsWeekFileToOpen allows go into <DirOfData><name>, replacing
// files of those names; then that week's dir.crc is rewritten. Links, sub-folders and
// other names are left out. A week folder of the data package that is a link is replaced
// by a real folder first, so nothing is written wherever it pointed. Stops at the first folder that fails (or whose target would be
// the source folder itself).
TOpenWeeksResult OpenWeeks(const std::string& source, const TCopyProgress& progress);

// Deletes everything inside the week folder of `monday`; the folder itself stays. False
// when something could not be deleted.
bool ClearWeek(TDateTime monday);

// The messages and status texts of the three commands.
std::string SaveErrorText(const std::string& targetWeek);
std::string OpenErrorText(const std::string& sourceWeek);
std::string ClearStatusText(TDateTime monday);
std::string ClearErrorText(const std::string& weekFolder);
