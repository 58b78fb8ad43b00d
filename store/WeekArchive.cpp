#include "WeekArchive.h"

#include <filesystem>
#include <system_error>

#include "Dates.h"
#include "Encoding.h"
#include "Paths.h"
#include "Settings.h"
#include "TextFile.h"
#include "WeekStore.h"

namespace fs = std::filesystem;

namespace {

fs::path Resolved(const std::string& folder) {
  std::error_code ec;
  fs::path path = fs::absolute(plat::ToFsPath(folder), ec);
  if (ec) return plat::ToFsPath(folder).lexically_normal();
  fs::path canonical = fs::weakly_canonical(path, ec);
  return ec ? path.lexically_normal() : canonical;
}

std::string UpperAscii(std::string_view text) {
  std::string upper(text);
  for (char& c : upper)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return upper;
}

std::string WithDelimiter(std::string folder) {
  AddPathDelimiter(folder, 1);
  return folder;
}

// A week folder of the data package that is a link is no week of it (the week list passes
// it by), and whatever it points at is no place of the program's to write: it gives way to
// a real folder before anything is copied.
bool MakeRealWeekFolder(const std::string& folder) {
  return RemoveFolderLink(folder) && (plat::DirectoryExists(folder) || plat::ForceDirectories(folder));
}

// Copies the files of one backup week that the data package may take, then rewrites the
// week's checksums over what the folder now holds.
bool OpenWeekFolder(const std::string& from, const std::string& to, const TCopyProgress& progress) {
  if (FolderWithin(to, from)) return false;
  if (!MakeRealWeekFolder(to)) return false;
  bool result = true;
  for (const plat::DirEntry& e : plat::ListDir(from)) {
    if (e.isDir || e.isSymlink || !IsWeekFileToOpen(e.name)) continue;
    const fs::path file = plat::ToFsPath(from + e.name);
    std::error_code ec;
    if (!fs::is_regular_file(fs::symlink_status(file, ec))) continue;
    if (progress) progress(W1251("Копирование ") + from + e.name + W1251(" в ") + to + e.name);
    if (!plat::CopyFileAtomic(file, plat::ToFsPath(to + e.name))) result = false;
  }
  WriteDirCRC(to, true);
  return result;
}

}  // namespace

bool FolderWithin(const std::string& inner, const std::string& outer) {
  const fs::path in = Resolved(inner);
  const fs::path out = Resolved(outer);
  auto i = in.begin();
  for (auto o = out.begin(); o != out.end(); ++o, ++i) {
    if (o->empty()) continue;  // a trailing delimiter
    if (i == in.end() || *i != *o) return false;
  }
  return true;
}

bool SaveWeek(TDateTime monday, const std::string& target, const TCopyProgress& progress) {
  const std::string source = WeekFolder(monday);
  const std::string to = WithDelimiter(target) + WeekFolderName(monday);
  if (FolderWithin(to, source)) return false;
  return CopyFolder(source, to, progress);
}

bool IsWeekFileToOpen(std::string_view name) {
  if (name.empty() || name.front() == '.') return false;
  if (name.find('\\') != std::string_view::npos || name.find('/') != std::string_view::npos) return false;
  const std::string upper = UpperAscii(name);
  if (upper == "DIR.CRC") return false;
  // Module search takes a name that holds a module's extension anywhere in it.
  for (const std::string_view ext : {".VDC", ".VDP", ".VDL"})
    if (upper.find(ext) != std::string::npos) return false;
  return true;
}

TOpenWeeksResult OpenWeeks(const std::string& source, const TCopyProgress& progress) {
  TOpenWeeksResult result;
  const std::string from = WithDelimiter(source);
  for (const plat::DirEntry& e : plat::ListDir(from)) {
    if (!e.isDir || e.isSymlink) continue;
    TDateTime date = 0;
    if (!ReadWeekFolderName(e.name, date) || DayOfWeekMon(date) != 0) continue;
    const std::string week = from + e.name + "\\";
    if (!OpenWeekFolder(week, Ini.DirOfData + e.name + "\\", progress)) {
      result.ok = false;
      result.failedSource = week;
      return result;
    }
    ++result.copied;
  }
  return result;
}

bool ClearWeek(TDateTime monday) { return DeleteFolder(WeekFolder(monday), false); }

std::string SaveErrorText(const std::string& targetWeek) {
  return W1251("Ошибка копирования файлов в каталог \"") + targetWeek + "\"!";
}

std::string OpenErrorText(const std::string& sourceWeek) {
  return W1251("Ошибка копирования файлов из каталога \"") + sourceWeek + "\"!";
}

std::string ClearStatusText(TDateTime monday) {
  return W1251("Очистка каталога \"") + WeekFolderName(monday) + "\"...";
}

std::string ClearErrorText(const std::string& weekFolder) {
  return W1251("Ошибка очистки каталога \"") + weekFolder + "\"!";
}
