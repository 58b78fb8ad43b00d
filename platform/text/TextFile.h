#pragma once
// Reading and writing whole data files safely: only regular files are opened (a FIFO or a
// device can never hang the program), a size cap keeps a huge file from exhausting it, and
// every write goes to a temporary file in the same folder that is renamed into place, so a
// failed write never loses the previous file.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace plat {

inline constexpr std::uintmax_t kMaxDataFileSize = 64u * 1024u * 1024u;

enum class ReadError { None, NotFound, NotRegular, TooLarge, IoError };

std::optional<std::string> ReadWholeFile(const std::filesystem::path& file, ReadError* error = nullptr,
                                         std::uintmax_t cap = kMaxDataFileSize);
// The same for a program path (1251, "\" allowed; see Paths.h).
std::optional<std::string> ReadWholeFile(std::string_view path, ReadError* error = nullptr,
                                         std::uintmax_t cap = kMaxDataFileSize);

// At most the first `maxBytes` bytes of a regular file (the same checks as ReadWholeFile,
// without its cap: only what is asked for is read).
std::optional<std::string> ReadFileHead(const std::filesystem::path& file, std::size_t maxBytes,
                                        ReadError* error = nullptr);

// Why a write failed: the temporary file could not even be made beside the target (a
// missing or unwritable folder, an empty name), or the target is no regular file or
// writing, syncing or renaming failed. Either way the old file is untouched.
enum class WriteError { None, NotCreated, Failed };

// Writes bytes atomically (temporary file, fsync, rename). An existing file keeps its
// permission bits; a new one gets `newMode`. A symbolic link at the path is replaced by
// the new regular file, never written through: what it points to stays as it was. False
// when anything fails; the old file is then untouched.
bool WriteFileAtomic(const std::filesystem::path& file, std::string_view bytes, unsigned newMode = 0644,
                     WriteError* error = nullptr);
bool WriteFileAtomic(std::string_view path, std::string_view bytes, unsigned newMode = 0644,
                     WriteError* error = nullptr);

// Copies a regular file (a link to one is copied as the file it names) over `to`, atomically
// as above (a link at `to` is replaced); the copy keeps the source's permission bits and last-write time, as copies made
// on Windows do. False when the source is not a readable regular file, `to` is a folder or
// anything fails; `to` is then untouched.
bool CopyFileAtomic(const std::filesystem::path& from, const std::filesystem::path& to);

// Called with the finished, synced temporary file just before it is renamed over the target;
// returning false abandons the write as a failed one. Lets tests stand in for a crash or a
// failing rename; nullptr (the default) removes it.
using BeforeRenameHook = std::function<bool(const std::filesystem::path& temp, const std::filesystem::path& target)>;
void SetBeforeRenameHook(BeforeRenameHook hook);

// Splits text at CR LF, LF or a lone CR. A final line break adds no empty last line.
std::vector<std::string> SplitLines(std::string_view text);

}  // namespace plat
