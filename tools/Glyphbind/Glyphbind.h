#pragma once
// Glyphbind turns up to three folders of bitmaps (channel logos, category pictures, macro
// pictures) into the two sources an image library is built from: the resource script
// resrc.rc, which binds every bitmap under a resource name, and <LibName>.dpr, which declares
// the sorted name lists and the exported count and name functions of each kind.
//
// Texts are Windows-1251. Folders keep the "\" they were given in every written text; only
// the file-system calls turn it into "/".
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace glyphbind {

inline constexpr int KindCount = 3;  // channels, categories, macros, in this order

// The three folders of the second argument: split at the first ":" and the rest at its
// first ":", each part trimmed; missing parts are empty.
struct TDirs {
  std::string Dir[KindCount];
};
TDirs SplitDirs(std::string_view argument);

// The folder with a trailing "\" unless it already ends with one.
std::string WithBackslash(std::string_view folder);

// The file name without its extension, with "R" in front when it begins with a digit.
std::string ResIdent(std::string_view fileName);

// The names of the bitmap files ("*.bmp", any letter case) directly inside Folder, in the
// folder's listing order; links count when they name a file, folders never.
std::vector<std::string> ListBitmaps(const std::string& Folder);

// Sorts names ignoring letter case.
void SortNames(std::vector<std::string>& Names);

// One kind of picture that has bitmaps: its folder (with "\") and sorted file names.
struct TNameList {
  bool Present = false;
  std::string Folder;
  std::vector<std::string> Files;
};
using TNameLists = TNameList[KindCount];

// The two written texts, byte for byte.
std::string ResourceScript(const TNameLists& Lists);
std::string LibrarySource(const std::string& LibName, const TNameLists& Lists);

// Receives each console line (1251) without its line end.
using TWriteLine = std::function<void(std::string_view)>;

// The whole run with the program's arguments (1251, the program name left out), writing
// into the current folder. The exit code, which is always 0.
int Run(const std::vector<std::string>& Args, const TWriteLine& WriteLine);

}  // namespace glyphbind
