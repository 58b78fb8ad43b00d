#pragma once
// Data packages: the folders directly inside Data\ of the current folder. Each holds the
// catalogues, weeks and window places of one region; Data\Default\ is the package every
// reader falls back to, so it is never deleted or renamed. The setting DirOfData names the
// package in use as "Data\<name>\".
//
// Every routine takes a bare package name (1251) and refuses one that could reach outside
// Data\ or mean another folder than the one it names. None shows a message.
#include <string>
#include <string_view>
#include <vector>

inline constexpr std::string_view kDataFolder = "Data\\";
inline constexpr std::string_view kDefaultPackage = "Default";

// The name as the user means it: blanks around it dropped.
std::string PackageNameOf(std::string_view typed);
// A bare folder name: not empty, not "." or "..", no leading ".", no "/", "\" or ":", no
// control characters.
bool IsValidPackageName(std::string_view name);

// "Data\" + name + "\".
std::string PackageDir(std::string_view name);
// True when PackageDir(name) and dirOfData name the same folder, ignoring letter case and
// the kind of delimiter.
bool IsPackageDir(std::string_view name, std::string_view dirOfData);
// The fallback package Default, in any letter case.
bool IsDefaultPackage(std::string_view name);

// The packages: the valid names of the real sub-folders of Data\ (links and names beginning
// with "." are no packages), sorted ignoring letter case.
std::vector<std::string> ListPackages();
// The index of the name for which IsPackageDir holds, -1 when none does.
int IndexOfPackage(const std::vector<std::string>& names, std::string_view dirOfData);

enum class TPackageResult {
  Done,
  InvalidName,  // the name fails IsValidPackageName
  IsDefault,    // Default is never deleted or renamed
  SameName,     // a rename to the very same name: nothing to do
  Exists,       // another entry of Data\ has that name in some letter case
  NotEmpty,     // RemoveEmptyPackage: the folder holds something
  Failed,       // the file system refused
};

// Creates the empty folder Data\<name> (Data\ too when missing); Exists when Data\ holds that
// name in any letter case.
TPackageResult CreatePackage(const std::string& name);
// Removes the package's folder when it is empty, and only then.
TPackageResult RemoveEmptyPackage(const std::string& name);
// Removes the package's folder with everything in it; Failed when anything stayed (what was
// deleted stays deleted).
TPackageResult DeletePackage(const std::string& name);
// Gives the package's folder the new name in one step, so its files are never copied half
// and never lost; a change of letter case only is one such rename. Refused onto any other
// entry of Data\ of that name in any letter case.
TPackageResult RenamePackage(const std::string& oldName, const std::string& newName);

// The package list of the settings dialog: the names in list order and the selected one.
class TPackageList {
 public:
  // Lists the packages and selects the one dirOfData names (none when no entry does).
  void Load(std::string_view dirOfData);

  const std::vector<std::string>& Names() const { return FNames; }
  int Count() const { return static_cast<int>(FNames.size()); }
  // -1 when no entry is selected.
  int Selected() const { return FSelected; }
  void Select(int index);
  // The selected name; empty when none is selected.
  std::string SelectedName() const;
  // Delete and rename are offered for a selected entry other than Default, wherever it sorts.
  bool CanDeleteOrRename() const;

  // A new package: appended and selected.
  void Added(const std::string& name);
  // The entry is gone: the entry that moves into its place is selected, or, when it was the
  // last, the one before it (none when the list is empty).
  void Removed(int index);
  // The entry keeps its place and shows the new name.
  void Renamed(int index, const std::string& name);

 private:
  std::vector<std::string> FNames;
  int FSelected = -1;
};
