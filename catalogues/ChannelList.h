#pragma once
// What the channel editor decides without a window: reading a channel list into rows,
// the data file and time shift fields, and whether a list may be written as it stands.
// Texts are Windows-1251.
#include <string>
#include <string_view>
#include <vector>

#include "Catalogues.h"

// One channel line as the editor reads it.
struct TChannelEditRow {
  TChannelRow row;    // "@" lines included, unchecked, the "@" taken off the name
  TChannelLogo logo;  // which picture the row shows
};

// The channels of a list file: a name without a folder part is looked for in the data
// package, then in the default one; a name with one is taken as it is. Lines whose name is
// blank are left out. Empty when nothing can be read.
std::vector<TChannelEditRow> ReadChannelRows(std::string_view fileName);

// The data file field as stored: ".vdg" added to a name without extension; an empty field
// stays empty, so that writing gives the channel a free default name.
std::string ChannelFileFromField(std::string_view text);
// The time shift field: a signed decimal, 0 for anything else (a lone "-" while typing).
int ShiftFromField(std::string_view text);

// Why a channel list may not be written as it stands.
struct TChannelProblem {
  enum Kind {
    None,
    BlankName,    // an active channel's name would be dropped at the next reading
    MarkedName,   // an active channel's name beginning with ";" reads as a comment, with "@"
                  // as switched off
    SameName,     // two channels with one name (ignoring letter case); nameless ones aside
    UnsafeFile,   // the data file is no bare file name inside the week folder
    SharedFile,   // two channels would overwrite each other's listings
  };
  Kind kind = None;
  int row = -1;    // the channel at fault
  int other = -1;  // SameName, SharedFile: the earlier channel
};
TChannelProblem CheckChannelRows(const std::vector<TChannelRow>& rows);

// A data file name the editor accepts: empty (a default is given), or a bare name that does
// not begin with "." and that IsSafeListingFileName takes.
bool IsAcceptedChannelFile(std::string_view fileName);
