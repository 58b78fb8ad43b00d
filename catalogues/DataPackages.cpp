#include "DataPackages.h"

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "Encoding.h"
#include "Folders.h"
#include "Paths.h"
#include "Trim.h"

namespace {

// Brings a folder to the form PackageDir builds: "Data/North" becomes "Data\North\". An empty
// string becomes "\", which equals no package folder.
std::string Normalized(std::string_view dir) {
  std::string out(dir);
  std::replace(out.begin(), out.end(), '/', '\\');
  if (out.empty() || out.back() != '\\') out += '\\';
  return out;
}

std::string PackageFolder(std::string_view name) { return std::string(kDataFolder) + std::string(name); }

// The folder of a new name exactly as given: resolving it through an existing folder of
// another letter case would name that folder instead.
std::filesystem::path NewFolderPath(std::string_view name) {
  return plat::ToFsPath(kDataFolder) / plat::Cp1251ToUtf8(name);
}

// Another entry of Data\ (a package, a file, a link) already has the name in some letter
// case.
bool NameTaken(std::string_view name, std::string_view except = {}) {
  // except is matched byte for byte, so a rename skips only the entry being renamed: "north" to
  // "North" is free unless a separate "NORTH" exists too.
  for (const plat::DirEntry& entry : plat::ListDir(kDataFolder))
    if (entry.name != except && plat::AnsiSameText(entry.name, name)) return true;
  return false;
}

}  // namespace

std::string PackageNameOf(std::string_view typed) { return plat::Trim(typed); }

bool IsValidPackageName(std::string_view name) {
  if (name.empty() || name.front() == '.') return false;  // also "." and ".."
  return !plat::HasControlChar(name) && name.find_first_of("/\\:") == std::string_view::npos;
}

std::string PackageDir(std::string_view name) { return PackageFolder(name) + '\\'; }

bool IsPackageDir(std::string_view name, std::string_view dirOfData) {
  return plat::AnsiSameText(PackageDir(name), Normalized(dirOfData));
}

bool IsDefaultPackage(std::string_view name) { return plat::AnsiSameText(name, kDefaultPackage); }

std::vector<std::string> ListPackages() {
  std::vector<std::string> names;
  // The same name test as in the other routines, so a listed name can be passed back to them.
  for (const plat::DirEntry& entry : plat::ListDir(kDataFolder))
    if (entry.isDir && !entry.isSymlink && IsValidPackageName(entry.name)) names.push_back(entry.name);
  std::stable_sort(names.begin(), names.end(),
                   [](const std::string& a, const std::string& b) { return plat::AnsiCompareText(a, b) < 0; });
  return names;
}

int IndexOfPackage(const std::vector<std::string>& names, std::string_view dirOfData) {
  for (std::size_t i = 0; i < names.size(); ++i)
    if (IsPackageDir(names[i], dirOfData)) return static_cast<int>(i);
  return -1;
}

TPackageResult CreatePackage(const std::string& name) {
  if (!IsValidPackageName(name)) return TPackageResult::InvalidName;
  if (NameTaken(name)) return TPackageResult::Exists;
  plat::ForceDirectories(kDataFolder);
  std::error_code ec;
  // create_directory also gives false, without an error, when the folder already exists, so one
  // that appeared since NameTaken looked ends as Failed.
  return std::filesystem::create_directory(NewFolderPath(name), ec) ? TPackageResult::Done : TPackageResult::Failed;
}

TPackageResult RemoveEmptyPackage(const std::string& name) {
  if (!IsValidPackageName(name)) return TPackageResult::InvalidName;
  if (IsDefaultPackage(name)) return TPackageResult::IsDefault;
  // rmdir itself refuses a folder that holds anything, so no look inside is needed beforehand and
  // a file arriving meanwhile is not lost.
  return ::rmdir(plat::ToFsPath(PackageFolder(name)).c_str()) == 0 ? TPackageResult::Done : TPackageResult::NotEmpty;
}

TPackageResult DeletePackage(const std::string& name) {
  if (!IsValidPackageName(name)) return TPackageResult::InvalidName;
  if (IsDefaultPackage(name)) return TPackageResult::IsDefault;
  return DeleteFolder(PackageFolder(name), true) ? TPackageResult::Done : TPackageResult::Failed;
}

TPackageResult RenamePackage(const std::string& oldName, const std::string& newName) {
  if (!IsValidPackageName(oldName) || !IsValidPackageName(newName)) return TPackageResult::InvalidName;
  if (IsDefaultPackage(oldName)) return TPackageResult::IsDefault;
  // Compared exactly: a change of letter case only is a real rename and goes on.
  if (oldName == newName) return TPackageResult::SameName;
  // Onto another package the files of the two would mix; onto Default the fallback package
  // would change hands.
  if (NameTaken(newName, oldName)) return TPackageResult::Exists;
  std::error_code ec;
  // On POSIX a rename replaces an existing empty folder without an error, which is why NameTaken
  // has to be asked first.
  std::filesystem::rename(plat::ToFsPath(PackageFolder(oldName)), NewFolderPath(newName), ec);
  return ec ? TPackageResult::Failed : TPackageResult::Done;
}

// ---------------------------------------------------------------------------------------

void TPackageList::Load(std::string_view dirOfData) {
  FNames = ListPackages();
  FSelected = IndexOfPackage(FNames, dirOfData);
}

void TPackageList::Select(int index) { FSelected = index >= 0 && index < Count() ? index : -1; }

std::string TPackageList::SelectedName() const {
  return FSelected >= 0 ? FNames[static_cast<std::size_t>(FSelected)] : std::string();
}

bool TPackageList::CanDeleteOrRename() const { return FSelected >= 0 && !IsDefaultPackage(SelectedName()); }

void TPackageList::Added(const std::string& name) {
  FNames.push_back(name);
  FSelected = Count() - 1;
}

// Example with three names: removing the selected 2 leaves Count() at 2 and selects min(2, 1) = 1;
// removing 0 while 2 is selected moves the selection to 1, still the same name. Removing the only
// entry gives min(0, -1) = -1, no selection.
void TPackageList::Removed(int index) {
  if (index < 0 || index >= Count()) return;
  FNames.erase(FNames.begin() + index);
  if (FSelected == index)
    FSelected = std::min(index, Count() - 1);
  else if (FSelected > index)
    --FSelected;
}

void TPackageList::Renamed(int index, const std::string& name) {
  if (index >= 0 && index < Count()) FNames[static_cast<std::size_t>(index)] = name;
}
