#pragma once
// A made-up data package of realistic size and shape for the store benchmarks: a channel
// list, categories with key phrases (black-list, disabled and separator lines among them),
// three favourite levels, macros, and one week folder with a listing file per channel,
// every programme with a Cyrillic title and many with notes. Everything is written as the
// program's files are: Windows-1251, CR LF. The same seed gives the same package.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "DateTime.h"

struct TPackageShape {
  int channels = 300;
  int days = 7;
  int programmes = 40;  // per channel and day
  std::uint32_t seed = 20010108;
  TDateTime monday = 0;                  // the week stored; 0: 08.01.2001
  std::string dataFolder = "Data/Bench";  // the data package, relative to root
  bool upperCaseFiles = false;           // listing files named in upper case, the channel list in lower
};

struct TSyntheticPackage {
  std::filesystem::path root;              // run the program with this as the current folder
  std::string dirOfData;                   // the DirOfData setting, relative to root
  TDateTime monday = 0;                    // the week stored
  std::vector<std::filesystem::path> catalogueFiles;
  std::vector<std::filesystem::path> listingFiles;  // in channel order
  std::uintmax_t listingBytes = 0;
};

// Writes the package below root (which must exist). Throws std::runtime_error when a file
// cannot be written: a benchmark without its data has nothing to measure.
TSyntheticPackage WriteSyntheticPackage(const std::filesystem::path& root,
                                        const TPackageShape& shape = {});

// The package in folder (made when missing), written the first time this process asks for
// that folder and the same one each time after; finish, when given, changes it once, just
// after it is written. A benchmark that runs at several sizes writes each size once.
const TSyntheticPackage& SyntheticPackageIn(const std::filesystem::path& folder, const TPackageShape& shape,
                                            const std::function<void(TSyntheticPackage&)>& finish = {});

// Another program rewrites a listing file in place, as an editor or a script writes: the
// same node, one comment line more or less at its end, so its size changes at each call.
void RewriteListingInPlace(const std::filesystem::path& file);

// The settings store, autostart entries, lock and runtime files of this process, and of
// the programs it starts from now on, kept in root.
void UseSettingsFolder(const std::filesystem::path& root);

// Makes the package's root the program's folder for this process: UseSettingsFolder, the
// current folder, ProgramDir, and the default settings with the package as the data package.
void UseSyntheticPackage(const TSyntheticPackage& package);
