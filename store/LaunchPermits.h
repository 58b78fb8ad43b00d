#pragma once
// Which programs reminders may start. A reminder's file comes with its data package, which
// anyone may have made, so a launch it names runs only when this user on this machine has
// allowed that exact launch (program and parameters) for that very program file: the answer
// is bound to the file the program path leads to and its bytes (FilePermits), so a script
// rewritten since, or a link pointed elsewhere, is asked about again. The answers are kept in
// the settings store, never in a data package.
#include <filesystem>
#include <string>
#include <string_view>

#include "FilePermits.h"

// What the user said about a launch.
using TLaunchVerdict = TPermitVerdict;

// The launch a reminder's program text makes, resolved once: what the question shows, what
// the answer is bound to and what runs after a "Да".
struct TLaunchTarget {
  // The file to start or open: its full path when the text names a file here (links kept,
  // so the program sees the name it was given) or a bare name that the search path finds,
  // else the text's file part as written (an address). Empty: the text starts nothing.
  std::filesystem::path Program;
  // Its parameters (Windows-1251).
  std::string Parameters;
  // The working folder: the folder part of the text's file, in full; empty for the current
  // folder.
  std::filesystem::path Folder;
  // The file Program leads to, and its bytes, held open as they were read; empty when
  // Program is no file.
  TFileIdentity File;
  // Made by LaunchTargetOf: File says what Program led to then.
  bool Hashed = false;
};
TLaunchTarget LaunchTargetOf(std::string_view launchText);
// The same without File, for a launch that only runs: its program is not read.
TLaunchTarget ResolveLaunch(std::string_view launchText);

// Whether a launch that LaunchTargetOf made still leads where it led then: its program path
// to the very file it hashed, not written since, or, when it led to no file, still to none.
// What the question showed and the answer was given for is what starts, or nothing.
bool IsLaunchAsHashed(const TLaunchTarget& target);

// What names the launch in the store and in the open questions: the program's full path and
// the parameters, so the same text in another folder, or naming another file, is another
// launch.
std::string LaunchSubject(const TLaunchTarget& target);

// The store's sub-key of the answers.
inline constexpr std::string_view kLaunchPermitsKey = "Reminder\\Launch";

// The answer this user gave for the launch as resolved; Unasked also when the program file
// changed since, and when the store or the user's key cannot be read.
TLaunchVerdict LaunchVerdict(const TLaunchTarget& target);
// Keeps the answer for the launch as resolved, bound to its program file as it was then.
// False when it could not be kept (no key, a store that cannot be written): the user will be
// asked again.
bool RememberLaunch(const TLaunchTarget& target, bool allowed);

// The same for the launch the text makes now.
TLaunchVerdict LaunchVerdict(std::string_view launchText);
bool RememberLaunch(std::string_view launchText, bool allowed);
