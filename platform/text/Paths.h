#pragma once
// The path layer. Paths inside the program are Windows-1251 texts that may use "\" (data
// packages, settings and list files were written on Windows) and are relative to the
// current folder unless they start with "/". They become real file-system paths only here.
#include <filesystem>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace plat {

// "\" → "/", 1251 → UTF-8, and every component that does not exist as written but exists
// in another letter case (Channel.chl vs channel.chl) resolved to the existing name.
// Components that do not exist at all are kept as written, so a path to be created works.
// In an absolute path, a "/"-separated component holding "\" that exists as written (a real
// folder name such as "a\b") is kept whole; everywhere else "\" separates.
std::filesystem::path ToFsPath(std::string_view path);
// What folders held when first asked about: for resolving many paths below folders that
// nothing changes meanwhile, each folder is read once instead of once a name.
class TFolderListings {
 public:
  // The entry of `folder` (file-system text, ending in "/" or empty for the current folder)
  // named `name` (file-system text; `name1251` the same in 1251) as the folder has it: that
  // very name, else the one that differs only in letter case (the first in NTFS order when
  // several do); empty when there is none. The folder is listed at its first call.
  std::string Find(const std::string& folder, const std::string& name, std::string_view name1251);

 private:
  struct TListing {
    std::unordered_set<std::string> names;
    // By the collation key of the 1251 name: the name first in NTFS order.
    std::unordered_map<std::string, std::string> byCaseless;
  };
  const TListing& Listing(const std::string& folder);

  std::unordered_map<std::string, TListing> listed_;
};

// The same for a relative path below `folder`, a file-system path taken as it stands (one
// that ToFsPath gave, say): only the components of `relative` are looked up, so a caller
// that resolves many names below one folder does not look up the folder's own path again.
// With `listings`, names are looked up in the folders as they were first listed there.
std::filesystem::path ToFsPathBelow(const std::filesystem::path& folder, std::string_view relative,
                                    TFolderListings* listings = nullptr);
// A file-system path back into program text (UTF-8 → 1251); separators stay "/".
std::string FromFsPath(const std::filesystem::path& path);

bool FileExists(std::string_view path);       // a regular file, or a link to one
bool DirectoryExists(std::string_view path);  // a folder, or a link to one
bool ForceDirectories(std::string_view path);  // creates missing parents; true when it exists after
bool DeleteFileAt(std::string_view path);      // a file or link (never a folder); false when it fails

struct DirEntry {
  std::string name;  // 1251, no path
  bool isDir = false;      // a real folder (a link to a folder is not followed and counts as a file)
  bool isSymlink = false;
};
// A folder's entries (without "." and ".."), sorted ignoring letter case as an NTFS listing
// is; an unreadable or missing folder gives an empty list.
std::vector<DirEntry> ListDir(std::string_view folder);
// The order of that listing: names (1251) compared by their upper-cased UTF-16 code units,
// as NTFS keeps them; names that differ only in case follow in byte order.
bool NameLessNtfs(std::string_view a, std::string_view b);

std::string GetCurrentDir();                 // with a trailing "/"
bool SetCurrentDir(std::string_view folder);
// The program a bare name (no "/"; UTF-8, as the file system has it) starts from the search
// path: the first absolute folder of $PATH holding an executable regular file of that name.
// Empty when none does, or the name has a folder part.
std::filesystem::path FindProgramInPath(std::string_view name);

// The running executable's full path.
std::string ExecutablePath();
// The same as the file system has it: what is handed to the system (an autostart entry)
// comes from here, since a folder name outside Windows-1251 ("Café") does not survive the
// program text.
std::filesystem::path ExecutableFsPath();

}  // namespace plat
