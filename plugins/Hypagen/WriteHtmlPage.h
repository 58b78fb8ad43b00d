#pragma once
// One run of Hypagen: asks for a file name, then writes every day of the week shown in the
// main window, channel by channel, into one HTML page, showing a progress window meanwhile.
//
// The host's functions are bound by name on the host record at each run, each when it is
// first needed: SaveDlg, then (after a confirmed dialog) GetChannelsCount, then the rest.
// Failures travel as vd::Error (a host function the host lacks or that reports an error, a
// page that cannot be written); the entry point's guard turns them into a failed run.
#include "vidorra_sdk.h"

namespace hypagen {

void WriteHtmlPage(const VdHost* host);

}  // namespace hypagen
