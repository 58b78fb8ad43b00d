#include "Paths.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <system_error>

#include "Encoding.h"

namespace fs = std::filesystem;

namespace plat {
namespace {

bool EntryExists(const std::string& fsPath) {
  struct stat st {};
  return ::lstat(fsPath.empty() ? "." : fsPath.c_str(), &st) == 0;
}

// The entry names of `folder` (UTF-8 file-system text), "." and ".." left out.
std::vector<std::string> EntryNames(const std::string& folder) {
  std::vector<std::string> names;
  DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
  if (!dir) return names;
  while (const dirent* e = ::readdir(dir)) {
    const std::string_view name = e->d_name;
    if (name != "." && name != "..") names.emplace_back(name);
  }
  ::closedir(dir);
  return names;
}

// The name among `names` that equals `wanted` (1251) ignoring letter case; the first in
// NTFS order when several do; empty when none does.
std::string NameIgnoringCase(const std::vector<std::string>& names, std::string_view wanted) {
  const std::string* best = nullptr;
  for (const std::string& name : names)
    if (AnsiSameText(Utf8ToCp1251(name), wanted) &&
        (best == nullptr || NameLessNtfs(Utf8ToCp1251(name), Utf8ToCp1251(*best))))
      best = &name;
  return best != nullptr ? *best : std::string();
}

// NTFS keeps names in the order of their upper-cased UTF-16 code units.
char16_t NtfsKey(unsigned char c) { return Cp1251ToUnicode(UpCase1251(c)); }

}  // namespace

bool NameLessNtfs(std::string_view a, std::string_view b) {
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    const char16_t ka = NtfsKey(static_cast<unsigned char>(a[i]));
    const char16_t kb = NtfsKey(static_cast<unsigned char>(b[i]));
    if (ka != kb) return ka < kb;
  }
  if (a.size() != b.size()) return a.size() < b.size();
  return a < b;  // names equal but for case: a fixed order all the same
}

namespace {

// `path` resolved as ToFsPath says, its components added to `result` (a file-system path
// taken as it stands, or empty); `absolute` marks the components of an absolute path.
fs::path ResolveComponents(std::string result, std::string_view path, bool absolute, TFolderListings* listings) {
  const bool trailing = path.size() > 1 && (path.back() == '/' || path.back() == '\\');
  bool resolving = true;  // once a component is missing, nothing below it can exist
  const auto folderSoFar = [&] { return result.empty() || result.back() == '/' ? result : result + '/'; };
  const auto add = [&](std::string_view part) {
    if (part.empty()) return;
    const std::string folder = folderSoFar();
    std::string name = Cp1251ToUtf8(part);
    if (resolving && part != "." && part != "..") {
      std::string found;
      if (listings != nullptr)
        found = listings->Find(folder, name, part);
      else
        found = EntryExists(folder + name) ? name : NameIgnoringCase(EntryNames(folder), part);
      if (found.empty())
        resolving = false;
      else
        name = std::move(found);
    }
    result = folder + name;
  };

  std::size_t pos = 0;
  while (pos <= path.size()) {
    std::size_t end = path.find('/', pos);
    if (end == std::string_view::npos) end = path.size();
    const std::string_view component = path.substr(pos, end - pos);
    pos = end + 1;
    // An absolute path names real folders, whose names may hold a "\" (a program folder
    // unpacked under such a name): a component that exists as written is taken as it is.
    // Every other "\" is a separator the program wrote, as in "Data\Default\".
    if (absolute && resolving && component.find('\\') != std::string_view::npos) {
      const std::string literal = folderSoFar() + Cp1251ToUtf8(component);
      if (EntryExists(literal)) {
        result = literal;
        continue;
      }
    }
    std::size_t from = 0;
    while (from <= component.size()) {
      std::size_t cut = component.find('\\', from);
      if (cut == std::string_view::npos) cut = component.size();
      add(component.substr(from, cut - from));
      from = cut + 1;
    }
  }
  if (trailing && !result.empty() && result.back() != '/') result += '/';
  return fs::path(result);
}

}  // namespace

fs::path ToFsPath(std::string_view path) {
  const bool absolute = !path.empty() && (path.front() == '/' || path.front() == '\\');
  return ResolveComponents(absolute ? "/" : "", path, absolute, nullptr);
}

fs::path ToFsPathBelow(const fs::path& folder, std::string_view relative, TFolderListings* listings) {
  return ResolveComponents(folder.native(), relative, false, listings);
}

std::string TFolderListings::Find(const std::string& folder, const std::string& name, std::string_view name1251) {
  const TListing& listing = Listing(folder);
  if (listing.names.contains(name)) return name;
  const auto caseless = listing.byCaseless.find(AnsiCollationKey(name1251));
  return caseless != listing.byCaseless.end() ? caseless->second : std::string();
}

const TFolderListings::TListing& TFolderListings::Listing(const std::string& folder) {
  const auto known = listed_.find(folder);
  if (known != listed_.end()) return known->second;
  TListing listing;
  for (std::string& name : EntryNames(folder)) {
    const std::string name1251 = Utf8ToCp1251(name);
    // Equal keys are names AnsiSameText takes for the same; NameIgnoringCase's order decides.
    auto [at, added] = listing.byCaseless.try_emplace(AnsiCollationKey(name1251), name);
    if (!added && NameLessNtfs(name1251, Utf8ToCp1251(at->second))) at->second = name;
    listing.names.insert(std::move(name));
  }
  return listed_.emplace(folder, std::move(listing)).first->second;
}

std::string FromFsPath(const fs::path& path) { return Utf8ToCp1251(path.native()); }

bool FileExists(std::string_view path) {
  if (path.empty()) return false;
  struct stat st {};
  return ::stat(ToFsPath(path).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool DirectoryExists(std::string_view path) {
  if (path.empty()) return false;
  struct stat st {};
  return ::stat(ToFsPath(path).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool ForceDirectories(std::string_view path) {
  if (path.empty()) return false;
  const fs::path p = ToFsPath(path);
  std::error_code ec;
  fs::create_directories(p, ec);
  return fs::is_directory(p, ec);
}

bool DeleteFileAt(std::string_view path) {
  if (path.empty()) return false;
  const fs::path p = ToFsPath(path);
  struct stat st {};
  if (::lstat(p.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return false;
  return ::unlink(p.c_str()) == 0;
}

std::vector<DirEntry> ListDir(std::string_view folder) {
  std::vector<DirEntry> entries;
  const fs::path p = ToFsPath(folder.empty() ? std::string_view(".") : folder);
  DIR* dir = ::opendir(p.c_str());
  if (!dir) return entries;
  const int fd = ::dirfd(dir);
  while (const dirent* e = ::readdir(dir)) {
    const std::string_view raw = e->d_name;
    if (raw == "." || raw == "..") continue;
    DirEntry entry;
    entry.name = Utf8ToCp1251(raw);
    unsigned char type = e->d_type;
    if (type == DT_UNKNOWN) {
      struct stat st {};
      if (::fstatat(fd, e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;  // gone meanwhile
      type = S_ISDIR(st.st_mode) ? DT_DIR : S_ISLNK(st.st_mode) ? DT_LNK : DT_REG;
    }
    entry.isDir = type == DT_DIR;
    entry.isSymlink = type == DT_LNK;
    entries.push_back(std::move(entry));
  }
  ::closedir(dir);
  std::sort(entries.begin(), entries.end(),
            [](const DirEntry& a, const DirEntry& b) { return NameLessNtfs(a.name, b.name); });
  return entries;
}

std::string GetCurrentDir() {
  std::error_code ec;
  const fs::path cwd = fs::current_path(ec);
  if (ec) return {};
  std::string text = FromFsPath(cwd);
  if (text.empty() || text.back() != '/') text += '/';
  return text;
}

bool SetCurrentDir(std::string_view folder) {
  if (folder.empty()) return false;
  return ::chdir(ToFsPath(folder).c_str()) == 0;
}

fs::path FindProgramInPath(std::string_view name) {
  if (name.empty() || name.find('/') != std::string_view::npos) return {};
  const char* search = std::getenv("PATH");
  if (search == nullptr) return {};
  std::string_view rest(search);
  while (!rest.empty()) {
    const std::size_t colon = rest.find(':');
    const std::string_view folder = rest.substr(0, colon);
    rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
    // An empty or relative entry would make the current folder's files programs of PATH.
    if (folder.empty() || folder.front() != '/') continue;
    const fs::path candidate = fs::path(folder) / fs::path(name);
    struct stat st {};
    if (::stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(candidate.c_str(), X_OK) == 0)
      return candidate;
  }
  return {};
}

fs::path ExecutableFsPath() {
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  return ec ? fs::path() : exe;
}

std::string ExecutablePath() {
  const fs::path exe = ExecutableFsPath();
  return exe.empty() ? std::string() : FromFsPath(exe);
}

}  // namespace plat
