#pragma once
// Pictures of channels, categories and macros, named by logo texts.
//
// A logo text is a file part, optionally followed by ":" and an image part. With an image
// part the file is an image library (a .vdl module holding bitmaps) and the image part the
// name of one of its bitmaps; without one the file is a picture file. A ":" in the second
// place is a drive colon, which may also be written "|". The file is looked for as written,
// then in the data package folder (Ini.DirOfData), then in "Data\Default\".
//
// A library is a module: loading it runs its code. Bitmap files may lie anywhere, but a
// library is only ever loaded from inside the data package folder or "Data\Default\"
// (compared after resolving "..", symbolic links and letter case); a logo naming one
// elsewhere gets the default picture. A library of a package other than the program's own
// loads only as this user allowed it (ModulePermits); until then it counts as missing, and
// the libraries met so waiting for an answer are kept for the question
// (TakeUnansweredImageLibraries). Every library is loaded, used and unloaded within one
// call, and its pictures are copied out before it is unloaded, except while a
// TImageLibraryScope lives (below).
//
// Texts are Windows-1251. UI thread only (pictures are QPixmaps).
#include <QPixmap>
#include <QSize>
#include <filesystem>
#include <string>
#include <vector>

#include "ImageList.h"
#include "LogoSpec.h"

class QWidget;

// While one lives, reading many logos costs what reading each library once does: every
// logo file is looked for once, every image library is loaded once and stays loaded, and
// every bitmap is read out of it once. The libraries are unloaded when the outermost scope
// ends. For a burst of reading in which the data package, the current folder and the files
// stay as they are (the catalogues of a package read at start or after a package change);
// UI thread only.
class TImageLibraryScope {
 public:
  TImageLibraryScope();
  ~TImageLibraryScope();
  TImageLibraryScope(const TImageLibraryScope&) = delete;
  TImageLibraryScope& operator=(const TImageLibraryScope&) = delete;

 private:
  bool FOutermost;
};

// Picture kinds: the Kind argument of every routine here.
enum TImageKind : int { ikChannel = 0, ikCateg = 1, ikMacros = 2 };
inline constexpr int ImageKindCount = 3;

// The kind's part of the export names ("Channel", "Categ", "Macros"); empty for an unknown
// kind.
std::string ImageKindName(int Kind);
// The picture size the kind's image lists use: 28 x 17 for channels, 16 x 16 otherwise.
QSize ImageKindSize(int Kind);

// The program's default picture of Kind, its bottom-left colour transparent; null for an
// unknown kind (or when the program's resources are not registered).
QPixmap SetDefaultImg(int Kind);

// Puts the picture of LogoSpec, or Kind's default picture when the logo gives none, into
// ImageList: at Index (replacing that image) when Index >= 0, appended otherwise. Only a
// bitmap counts as a picture here (a picture file of another format gives the default).
// Purple is the mask colour. The image's index, -1 when it could not be put in (an Index
// outside the list, no default picture).
int GetLogoIndex(TImageList& ImageList, const std::string& LogoSpec, int Kind, int Index);

// A channel's logo from the logo field of its channel line (drive colon as ":" or "|"): the
// library bitmap or the picture file (any format the platform reads), bottom-left colour
// transparent; the default channel picture when the file is not found or nothing loads.
QPixmap LoadChannelLogo(const std::string& LogoSpec);
// The same for a logo field the channel reader has already taken apart and looked for
// (TChannelLogo: its parts and the file found, empty when none).
QPixmap LoadChannelLogo(const TLogoSpecParts& Logo, const std::string& Path);

// True when FileName is an image library that may be loaded (see above), loads, and exports
// ExportName; the module is unloaded again.
bool HasExport(const std::string& FileName, const std::string& ExportName);

// The bare file names of the image libraries offering Kind and of the bitmap files (".bmp"
// in any letter case) directly inside the data package folder and then "Data\Default\"; a
// name found in both is listed once (compared ignoring case).
void LoadListVDL(std::vector<std::string>& Items, int Kind);

// The libraries of the current data package that were not loaded since the last call because
// this user has not answered for them yet (resolved paths); those of other packages are
// dropped.
std::vector<std::filesystem::path> TakeUnansweredImageLibraries();

// The entries of a picture picker.
struct TPickerEntry {
  std::string Name;  // the picture's name in its library; empty for a bitmap file or the default
  QPixmap Picture;   // bottom-left colour transparent
};
struct TPickerContent {
  std::vector<TPickerEntry> Entries;  // never empty after LoadVDL
  int Selected = -1;
};

// Fills a picker for LogoSpec: one entry per picture of Kind that the logo's library offers
// (the logo's picture selected, else the first), or one entry for a bitmap file, or the
// single default entry (empty logo, file not found, no pictures). A library that does not
// offer Kind at all is also told to the user in a message box (parent: Parent). FileName
// receives the logo's file part with its drive colon as ":".
TPickerContent LoadVDL(const std::string& LogoSpec, int Kind, std::string& FileName, QWidget* Parent = nullptr);
