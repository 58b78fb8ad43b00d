#pragma once
// Which programs reminders may start. A reminder's file comes with its data package, which
// anyone may have made, so a launch it names runs only when this user on this machine has
// allowed that exact launch (program and parameters). The answers are kept in the settings
// store, keyed by a digest of the launch under the user's own key, never in a data package.
#include <filesystem>
#include <string>
#include <string_view>

// What the user said about a launch.
enum class TLaunchVerdict { Unasked, Allowed, Refused };

// The launch a reminder's program text makes, as the user is asked about it: the program
// (its full path when the text names a file here, else the name as written) and its
// parameters (Windows-1251). An empty Program: the text starts nothing.
struct TLaunchTarget {
  std::filesystem::path Program;
  std::string Parameters;
};
TLaunchTarget LaunchTargetOf(std::string_view launchText);

// The store's sub-key of the answers.
inline constexpr std::string_view kLaunchPermitsKey = "Reminder\\Launch";

// The answer this user gave for the launch the text makes; Unasked also when the store or
// the user's key cannot be read.
TLaunchVerdict LaunchVerdict(std::string_view launchText);
// Keeps the answer. False when it could not be kept (no key, a store that cannot be
// written): the user will be asked again.
bool RememberLaunch(std::string_view launchText, bool allowed);
