#include "ModulePermits.h"

#include <system_error>

#include <algorithm>

#include "Encoding.h"
#include "Folders.h"
#include "Paths.h"
#include "Settings.h"

namespace fs = std::filesystem;

namespace {

constexpr TFilePermits kModulePermits(kModulePermitsKey, "module");

}  // namespace

bool LiesInside(const fs::path& file, const std::string& folder) {
  std::error_code ec;
  const fs::path root = fs::canonical(plat::ToFsPath(folder), ec);
  if (ec || !fs::is_directory(root, ec)) return false;
  auto f = file.begin();
  for (auto r = root.begin(); r != root.end(); ++r, ++f)
    if (f == file.end() || *f != *r) return false;
  return f != file.end();
}

TModuleCheck CheckModule(const fs::path& module) {
  TModuleCheck check;
  if (module.empty()) return check;
  std::error_code ec;
  const fs::path real = fs::canonical(module, ec);
  if (ec || !fs::is_regular_file(real, ec)) return check;
  // The program's own modules load at every start: their bytes are read by nobody, so they
  // are not hashed.
  if (LiesInside(real, std::string(kDefaultDirOfData))) {
    check.File.Real = real;
    check.Use = TModuleUse::Load;
    return check;
  }
  check.File = FileIdentityOf(real);
  if (!check.File.Exists()) return check;
  // The resolved path names the module in the store: the same file reached another way is
  // the same module.
  switch (kModulePermits.Verdict(check.File.Real.native(), check.File)) {
    case TPermitVerdict::Allowed: check.Use = TModuleUse::Load; break;
    case TPermitVerdict::Refused: check.Use = TModuleUse::Skip; break;
    case TPermitVerdict::Unasked: check.Use = TModuleUse::Ask; break;
  }
  return check;
}

bool LoadCheckedModule(const TModuleCheck& check, plat::Module& module) {
  if (check.Use != TModuleUse::Load || !check.File.Exists()) return false;
  // The program's own modules are not hashed: nothing to hold them to.
  if (check.File.Held == nullptr) return module.Load(check.File.Real);
  if (!IsHeldFileUnchanged(check.File)) return false;
  return module.LoadFromDescriptor(check.File.Held->Fd.Get(), check.File.Real);
}

std::vector<fs::path> PackageModules(const std::string& dirOfData) {
  std::vector<std::string> files;
  // An empty text would name the current folder, the program's own.
  if (dirOfData.empty()) return {};
  // The names the image libraries and the converters are found by.
  for (const char* extension : {".vdl", ".vdc"}) FindFiles(dirOfData, extension, files);
  std::vector<fs::path> modules;
  for (const std::string& file : files) {
    std::error_code ec;
    fs::path real = fs::canonical(plat::ToFsPath(file), ec);
    if (!ec && std::find(modules.begin(), modules.end(), real) == modules.end()) modules.push_back(std::move(real));
  }
  return modules;
}

bool RememberModule(const TFileIdentity& file, bool allowed) {
  if (!file.Exists()) return false;
  return kModulePermits.Remember(file.Real.native(), file, allowed);
}

std::string PackageFolderName(const std::string& dirOfData) {
  std::string name = dirOfData;
  while (!name.empty() && (name.back() == '\\' || name.back() == '/')) name.pop_back();
  const std::size_t cut = name.find_last_of("\\/");
  return cut == std::string::npos ? name : name.substr(cut + 1);
}

std::vector<std::string> ModuleNamesIn(const std::string& dirOfData, const std::vector<fs::path>& modules) {
  std::error_code ec;
  const fs::path root = fs::canonical(plat::ToFsPath(dirOfData), ec);
  std::vector<std::string> names;
  for (const fs::path& module : modules) {
    const fs::path inside = ec ? fs::path() : module.lexically_relative(root);
    const bool below = !inside.empty() && *inside.begin() != "..";
    // A name that came with the package cannot add lines to the question.
    names.push_back(plat::EscapeFsNameControls(below ? inside.native() : module.native()));
  }
  return names;
}
