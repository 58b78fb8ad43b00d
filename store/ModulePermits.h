#pragma once
// Which modules a data package may bring. A module (an image library, a listing converter)
// runs its code as soon as it is loaded, and a data package is a folder anyone may have
// made. The modules of the package that comes with the program ("Data\Default\", which only
// the build and a signed update fill) are the program's own and load as they are; a module
// anywhere else loads only once this user allowed it, and only as long as the file is the
// one allowed (FilePermits: its place and its bytes). The answers are kept in the settings
// store, never in a package.
#include <filesystem>
#include <string>
#include <vector>

#include "FilePermits.h"
#include "Module.h"

// The store's sub-key of the answers.
inline constexpr std::string_view kModulePermitsKey = "Modules";

// True when `file` (a resolved path, see FileIdentityOf) lies somewhere below `folder` (a
// program path, relative to the current folder), compared after resolving the folder.
bool LiesInside(const std::filesystem::path& file, const std::string& folder);

// What may be done with a module file.
enum class TModuleUse {
  Load,  // the program's own, or allowed by this user for these bytes
  Ask,   // never answered for these bytes: skipped until this user allows it
  Skip,  // refused for these bytes, or no readable file
};
struct TModuleCheck {
  TModuleUse Use = TModuleUse::Skip;
  // The file the path leads to, and its bytes' hash where an answer is bound to them (not
  // for the program's own modules).
  TFileIdentity File;
};
TModuleCheck CheckModule(const std::filesystem::path& module);
// Loads a module the check says may load: another package's from the descriptor its bytes
// were hashed through, and only while that file is unchanged since, so a file put at its
// path after the check, or written since, is not what runs; the program's own by its path.
// False, with nothing loaded, for anything else.
bool LoadCheckedModule(const TModuleCheck& check, plat::Module& module);

// The module files a data package brings (resolved paths, each once, in the folder search's
// order): its image libraries (".vdl") and its converters (".vdc") below its folder. Those of
// Data\Default\ are among them when it is asked for: CheckModule tells them apart.
std::vector<std::filesystem::path> PackageModules(const std::string& dirOfData);

// Keeps this user's answer about a module file, bound to the file as it was when asked.
// False when it could not be kept.
bool RememberModule(const TFileIdentity& file, bool allowed);

// The package's name as a question names it: the last folder name of a data package path
// ("Data\Gift\" gives "Gift").
std::string PackageFolderName(const std::string& dirOfData);
// Module files as a question names them: their paths below the package folder where they
// lie inside it, else their full paths (file-system text, UTF-8), with the characters that
// would break a line or turn the text around written out (EscapeFsNameControls).
std::vector<std::string> ModuleNamesIn(const std::string& dirOfData, const std::vector<std::filesystem::path>& modules);
