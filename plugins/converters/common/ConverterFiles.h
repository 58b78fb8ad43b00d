#pragma once
// The few files a converter touches itself (its settings in the data package, a catalogue it
// rewrites), without the host: paths are program texts (Windows-1251, "\" allowed) resolved
// ignoring letter case as the rest of the program does, reads are capped and take regular
// files only, and a rewrite never leaves a half-written file behind.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace conv {

inline constexpr std::size_t kMaxSettingsFileSize = 1u << 20;

// The bytes of a regular file, or nothing when it is missing, not a regular file, larger
// than `cap` or unreadable.
std::optional<std::string> ReadSmallFile(std::string_view path, std::size_t cap = kMaxSettingsFileSize);

// A value of an INI text as the Windows private-profile routines read it: the first section
// and then the first key of that name, both ignoring letter case; blanks around the value
// trimmed and one pair of enclosing quotes removed. Empty when there is none.
std::string IniValue(std::string_view text, std::string_view section, std::string_view key);
// The same from the INI file at `path`; a missing or unreadable file gives the empty text.
std::string ReadIniString(std::string_view path, std::string_view section, std::string_view key);

enum class TReplaceResult {
  Replaced,    // the file holds the new bytes
  NotCreated,  // the new file could not even be started; nothing changed
  Failed,      // writing or renaming failed; the previous file is untouched
};

// Writes the bytes to a temporary file in the target's folder and renames it over the
// target, so readers see the old file or the new one, never a mix. An existing file of the
// same name in another letter case is the one replaced; an existing file keeps its
// permission bits, a new one gets 0644.
TReplaceResult ReplaceFile(std::string_view path, std::string_view bytes);

}  // namespace conv
