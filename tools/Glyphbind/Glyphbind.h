#pragma once
// Glyphbind turns up to three folders of bitmaps (channel logos, category pictures, macro
// pictures) into the two sources an image library (.vdl) is built from:
//  - <LibName>.c, the module: per kind that has bitmaps one sorted table of names and the
//    exported count and name functions of the module contract (sdk/vidorra_sdk.h);
//  - resrc.lst, the bitmap listing: one "name|path" line per bitmap, which the build's
//    bitmap embedding (vidorra_embed_bitmaps LISTING, cmake/EmbedBitmaps.cmake) turns into
//    the module's bitmap table. Paths are as the file system spells them, relative ones
//    relative to the folder the listing lies in.
// Both are written with LF line ends.
//
// Texts are Windows-1251. Folders may be written with "\" or "/".
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace glyphbind {

inline constexpr int KindCount = 3;  // channels, categories, macros, in this order

inline constexpr const char* kListingFile = "resrc.lst";

// The three folders of the second argument: split at the first ":" and the rest at its
// first ":", each part trimmed; missing parts are empty.
struct TDirs {
  std::string Dir[KindCount];
};
TDirs SplitDirs(std::string_view argument);

// The folder with a trailing "\" unless it already ends with "\" or "/".
std::string WithSeparator(std::string_view folder);

// The file name without its extension, with "R" in front when it begins with a digit.
std::string ResIdent(std::string_view fileName);

// The names of the bitmap files ("*.bmp", any letter case) directly inside Folder, in the
// folder's listing order; links count when they name a file, folders never. A file whose
// name gives no usable picture name (empty, or holding "|" or a control character, which a
// listing line cannot carry) is no bitmap of a library.
std::vector<std::string> ListBitmaps(const std::string& Folder);

// Sorts names ignoring letter case.
void SortNames(std::vector<std::string>& Names);

// One kind of picture that has bitmaps: its folder (with a trailing separator) and sorted
// file names.
struct TNameList {
  bool Present = false;
  std::string Folder;
  std::vector<std::string> Files;
};
using TNameLists = TNameList[KindCount];

// The two written texts, byte for byte.
std::string BitmapListing(const TNameLists& Lists);
std::string LibrarySource(const TNameLists& Lists);

// Receives each console line (1251) without its line end.
using TWriteLine = std::function<void(std::string_view)>;

// The whole run with the program's arguments (1251, the program name left out), writing
// resrc.lst and <LibName>.c into the current folder. The exit code, which is always 0.
int Run(const std::vector<std::string>& Args, const TWriteLine& WriteLine);

}  // namespace glyphbind
