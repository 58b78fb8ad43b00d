#pragma once
// The per-user settings store, standing in for HKEY_CURRENT_USER: one text file in the
// registry-export form (UTF-8 on disk):
//
//   REGEDIT4
//
//   [HKEY_CURRENT_USER\Software\Orlanvesk\Vidorra\Reminder]
//   "Format"="text with \\ and \" escaped"
//   "Refresh"=dword:0000000a
//   "UpdateHostPassword"=hex:01,02,ff
//   @="default value of the key"
//
// Key and value names are matched ignoring letter case and may hold "/", "\" (value names
// only) and Cyrillic. A value of another type than the one asked for counts as absent.
// The file is written atomically (temporary file + rename) with mode 0600. A file that
// cannot be parsed is moved aside to "<file>.bad" and the store starts empty. A store path
// that is not a regular file (a FIFO, a device, a folder) or is larger than
// kMaxRegistryFileSize is never read nor replaced: keys cannot be opened while it is there.
// Strings holding control characters are kept as hex(1) values (UTF-8 bytes and a zero),
// so that every text survives the line-based form; other hex(n) values are kept unchanged.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace plat {

enum class RegDataType { None, String, DWord, Binary };

// What the last reading of the store file found (TRegistry::StoreState).
enum class RegStoreState {
  Read,      // read as it is (a missing or empty file is an empty store)
  SetAside,  // read, but a file that could not be parsed was moved aside to "<file>.bad", at
             // this reading or before: what it held is not in the store
  Refused,   // not read: not a regular file, larger than kMaxRegistryFileSize or unreadable
};

// The store file: env VIDORRA_REGISTRY when set, else $XDG_CONFIG_HOME/Orlanvesk/registry.reg
// (XDG_CONFIG_HOME defaulting to ~/.config).
std::filesystem::path DefaultRegistryPath();

// $XDG_CONFIG_HOME when it is set to an absolute path, else ~/.config.
std::filesystem::path ConfigHome();

// Creates a folder with its missing parents; folders made here get mode 0700, as they may
// hold the settings store and the key file. True when the folder exists afterwards.
bool MakePrivateFolder(const std::filesystem::path& folder);

// A store file larger than this is not read (and so never overwritten).
inline constexpr std::uintmax_t kMaxRegistryFileSize = 4u * 1024u * 1024u;

// Access to one key at a time, in the manner of the platform's registry class. Names are
// Windows-1251 texts; key paths are relative to HKEY_CURRENT_USER, "\"-separated, e.g.
// "Software\\Orlanvesk\\Vidorra\\Reminder". The store is read when a key is opened and the
// changes made through an open key are written when it is closed (CloseKey, or another
// OpenKey, or destruction).
class TRegistry {
 public:
  TRegistry();                                  // the DefaultRegistryPath() store
  explicit TRegistry(std::filesystem::path storeFile);
  ~TRegistry();
  TRegistry(const TRegistry&) = delete;
  TRegistry& operator=(const TRegistry&) = delete;

  // False when the key is missing and canCreate is false, or when the store cannot be
  // read. Opening never creates a key unless canCreate is true.
  bool OpenKey(std::string_view key, bool canCreate);
  bool KeyExists(std::string_view key);
  // Writes pending changes. False when the write failed (the file on disk is unchanged).
  bool CloseKey();
  bool DeleteKey(std::string_view key);  // the key and its sub-keys

  bool ValueExists(std::string_view name) const;
  RegDataType GetDataType(std::string_view name) const;
  std::vector<std::string> GetValueNames() const;

  std::optional<std::int32_t> ReadInteger(std::string_view name) const;  // DWORD values only
  std::optional<bool> ReadBool(std::string_view name) const;             // DWORD, non-zero = true
  std::optional<std::string> ReadString(std::string_view name) const;    // string values only
  std::optional<std::vector<std::uint8_t>> ReadBinary(std::string_view name) const;

  // False when no key is open.
  bool WriteInteger(std::string_view name, std::int32_t value);
  bool WriteBool(std::string_view name, bool value);  // DWORD 1 or 0
  bool WriteString(std::string_view name, std::string_view value);
  bool WriteBinary(std::string_view name, const std::vector<std::uint8_t>& value);
  bool DeleteValue(std::string_view name);  // true also when it was missing

  const std::filesystem::path& StoreFile() const { return storeFile_; }
  // What the last OpenKey or KeyExists found of the store file.
  RegStoreState StoreState() const;

 private:
  struct Impl;
  std::filesystem::path storeFile_;
  Impl* impl_ = nullptr;
};

}  // namespace plat
