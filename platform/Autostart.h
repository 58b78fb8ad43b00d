#pragma once
// The Run and RunOnce values of the platform, as XDG autostart entries:
// $XDG_CONFIG_HOME/autostart/vidorra.desktop (Run: start with the session) and
// vidorra-updater.desktop (RunOnce: the updater deletes its own entry first thing).
// The Exec line quotes the program path so that blanks and special characters in it can
// never change the command.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace plat {

enum class AutostartKind { Run, RunOnce };

std::filesystem::path AutostartFile(AutostartKind kind);
// program: the executable's full path as the file system has it, started without arguments
// in workingDir (empty: the program's own folder). The entry is written from these paths as
// they are, so a folder named outside Windows-1251 is started all the same.
bool WriteAutostartPath(AutostartKind kind, const std::filesystem::path& program,
                        const std::filesystem::path& workingDir = {});
// The same for paths in program text (1251), taken character for character.
bool WriteAutostart(AutostartKind kind, std::string_view program, std::string_view workingDir = {});
// True when the entry is gone afterwards (a missing entry is no error).
bool DeleteAutostart(AutostartKind kind);
// The program of an existing entry (unquoted, 1251), or nothing.
std::optional<std::string> ReadAutostart(AutostartKind kind);

}  // namespace plat
