#include "LogoSpec.h"

#include "Paths.h"
#include "Settings.h"
#include "Strs.h"

namespace {

// Only a LogoSpec longer than the bare "C:" carries a drive; "C:" alone is a library "C" with
// an empty image name.
bool HasDriveMark(std::string_view text, char mark) { return text.size() > 2 && text[1] == mark; }

}  // namespace

TLogoSpecParts ParseLogoSpec(std::string_view logoSpec) {
  TLogoSpecParts parts;
  parts.stored = std::string(logoSpec);
  if (HasDriveMark(parts.stored, ':')) parts.stored[1] = '|';
  SplitAt(parts.stored, ':', parts.file, parts.image);
  if (HasDriveMark(parts.file, '|')) parts.file[1] = ':';
  return parts;
}

std::string FindLogoFile(std::string_view fileName) {
  if (fileName.empty()) return {};
  const std::string asWritten(fileName);
  if (plat::FileExists(asWritten)) return asWritten;
  const std::string inPackage = Ini.DirOfData + asWritten;
  if (plat::FileExists(inPackage)) return inPackage;
  const std::string inDefault = std::string(kDefaultDirOfData) + asWritten;
  if (plat::FileExists(inDefault)) return inDefault;
  return {};
}

const std::string& TLogoFiles::Find(const std::string& fileName) {
  const auto [it, added] = found_.try_emplace(fileName);
  if (added) it->second = FindLogoFile(fileName);
  return it->second;
}
