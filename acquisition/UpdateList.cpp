#include "UpdateList.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <system_error>

#include "Dates.h"
#include "Encoding.h"
#include "Folders.h"
#include "IniFile.h"
#include "Paths.h"
#include "Strs.h"
#include "TextRoutines.h"

namespace fs = std::filesystem;

namespace {

bool IsDigits(std::string_view s, std::size_t min, std::size_t max) {
  return s.size() >= min && s.size() <= max &&
         std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

int Number(std::string_view digits) {
  int n = 0;
  for (const char c : digits) n = n * 10 + (c - '0');
  return n;
}

std::optional<int> KeyOf(int year, int month, int day) {
  TDateTime date = 0;
  if (!plat::TryEncodeDate(year, month, day, date)) return std::nullopt;
  return DateKey(date);
}

bool HasControlChar(std::string_view text) {
  return std::any_of(text.begin(), text.end(), [](char c) {
    const auto u = static_cast<unsigned char>(c);
    return u < 32 || u == 127;
  });
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && plat::AnsiSameText(text.substr(0, prefix.size()), prefix);
}

// One pair of enclosing quotes goes, as when the INI reader reads a single value.
std::string StripQuotes(std::string value) {
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
    return value.substr(1, value.size() - 2);
  return value;
}

// Whether `path` is `root` or lies below it; both are canonical.
bool Inside(const fs::path& path, const fs::path& root) {
  auto p = path.begin();
  for (auto r = root.begin(); r != root.end(); ++r, ++p) {
    if (r->empty()) continue;  // a trailing separator of the root
    if (p == path.end() || *p != *r) return false;
  }
  return true;
}

std::string WithoutTrailingSlash(std::string text) {
  while (text.size() > 1 && (text.back() == '/' || text.back() == '\\')) text.pop_back();
  return text;
}

bool EntryExists(const fs::path& p, struct stat& st) { return ::lstat(p.c_str(), &st) == 0; }

}  // namespace

// ---------------------------------------------------------------------------------------
// Reading

std::optional<int> UpdateDateKey(std::string_view text) {
  const std::string t = Trim(text);
  const std::string_view s = t;
  const std::size_t dot1 = s.find('.');
  if (dot1 != std::string_view::npos) {
    const std::size_t dot2 = s.find('.', dot1 + 1);
    if (dot2 == std::string_view::npos) return std::nullopt;
    const std::string_view day = s.substr(0, dot1);
    const std::string_view month = s.substr(dot1 + 1, dot2 - dot1 - 1);
    const std::string_view year = s.substr(dot2 + 1);
    if (!IsDigits(day, 1, 2) || !IsDigits(month, 1, 2) || !IsDigits(year, 4, 4)) return std::nullopt;
    return KeyOf(Number(year), Number(month), Number(day));
  }
  if (s.size() == 10 && s[4] == '-' && s[7] == '-' && IsDigits(s.substr(0, 4), 4, 4) &&
      IsDigits(s.substr(5, 2), 2, 2) && IsDigits(s.substr(8, 2), 2, 2))
    return KeyOf(Number(s.substr(0, 4)), Number(s.substr(5, 2)), Number(s.substr(8, 2)));
  return std::nullopt;
}

std::vector<UpdateOp> SplitUpdateOps(std::string_view value) {
  std::vector<std::string> items;
  SplitToList(value, ';', items);
  std::vector<UpdateOp> ops;
  for (const std::string& item : items) {
    std::string left;
    std::string right;
    SplitAt(item, ':', left, right);
    if (left.empty()) continue;
    ops.push_back({left[0], left.substr(1), right});
  }
  return ops;
}

std::string UpdateOpText(const UpdateOp& op) { return std::string(1, op.Action) + op.Argument + ":" + op.Path; }

// ---------------------------------------------------------------------------------------
// The program folder

TUpdateFolder::TUpdateFolder(std::string programDir) : FProgramDir(std::move(programDir)) {
  if (!FProgramDir.empty() && FProgramDir.back() != '/' && FProgramDir.back() != '\\') FProgramDir += '/';
}

std::optional<fs::path> TUpdateFolder::ResolveInside(std::string_view path, bool stage, std::string* why) const {
  const auto refuse = [why](const char* reason) -> std::optional<fs::path> {
    if (why) *why = reason;
    return std::nullopt;
  };
  std::string text(path);
  std::replace(text.begin(), text.end(), '\\', '/');
  if (HasControlChar(text)) return refuse("a control character in the path");
  if (!text.empty() && text.front() == '/') return refuse("an absolute path");
  // A colon is a drive ("C:") or, further on, a stream of a file: never a plain name.
  if (text.find(':') != std::string::npos) return refuse("a drive or stream name");

  std::vector<std::string> parts;
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find('/', start);
    if (end == std::string::npos) end = text.size();
    const std::string part = text.substr(start, end - start);
    start = end + 1;
    if (part.empty() || part == ".") continue;
    if (part == "..") return refuse("a \"..\" part");
    parts.push_back(part);
  }
  if (parts.empty() && !stage) return refuse("no file or folder named");
  // The staging folder belongs to the updater; only "$" puts files there.
  if (!stage && plat::AnsiSameText(parts.front(), kUpdateStageFolder)) return refuse("the updater's staging folder");

  std::string rel = stage ? std::string(kUpdateStageFolder) : std::string();
  for (const std::string& part : parts) rel += (rel.empty() ? "" : "/") + part;

  const fs::path root = plat::ToFsPath(WithoutTrailingSlash(FProgramDir));
  std::error_code ec;
  const fs::path realRoot = fs::canonical(root, ec);
  if (ec) return refuse("the program folder cannot be found");
  const fs::path full = plat::ToFsPath(FProgramDir + rel);

  // Every part that exists, the last one too, is looked at as an entry of its own, so a link
  // anywhere on the way is seen before anything goes through it.
  fs::path at = root;
  bool first = true;
  for (const fs::path& part : full.lexically_relative(root)) {
    at /= part;
    struct stat st {};
    if (!EntryExists(at, st)) {
      if (errno == ENOENT || errno == ENOTDIR) break;  // nothing further exists
      return refuse("a path that cannot be examined");
    }
    if (S_ISLNK(st.st_mode)) {
      if (stage && first) return refuse("a staging folder that is a link");
      const fs::path target = fs::canonical(at, ec);
      if (ec) return refuse("a link that leads nowhere");
      if (!Inside(target, realRoot)) return refuse("a link that leads out of the program folder");
    }
    first = false;
  }
  return full;
}

std::optional<fs::path> TUpdateFolder::Resolve(std::string_view path, std::string* why) const {
  return ResolveInside(path, false, why);
}

std::optional<fs::path> TUpdateFolder::ResolveStaged(std::string_view path, std::string* why) const {
  const std::optional<fs::path> target = Resolve(path, why);
  if (!target) return std::nullopt;
  // The names as they are on disk, so the updater meets exactly the files it replaces.
  const fs::path root = plat::ToFsPath(WithoutTrailingSlash(FProgramDir));
  return ResolveInside(plat::FromFsPath(target->lexically_relative(root)), true, why);
}

std::optional<fs::path> TUpdateFolder::StageFolder(std::string* why) const { return ResolveInside("", true, why); }

// ---------------------------------------------------------------------------------------
// Actions

std::string UpdateOpTarget(const UpdateOp& op) {
  switch (op.Action) {
    case '#':
      return op.Path.empty() ? op.Argument : op.Path + "\\" + op.Argument;
    case '$':
    case '+':
      return op.Path;
    case '-':
    case '@':
      return op.Argument;
    default:
      return {};
  }
}

bool IsUpdateWebAddress(std::string_view target) {
  return StartsWithNoCase(target, "http://") || StartsWithNoCase(target, "https://") ||
         StartsWithNoCase(target, "www.");
}

std::string RefuseUpdateOp(const TUpdateFolder& folder, const UpdateOp& op) {
  std::string why;
  const auto refused = [&op](const std::string& reason) { return "\"" + UpdateOpText(op) + "\": " + reason; };
  switch (op.Action) {
    case '#':
    case '-':
      if (!folder.Resolve(UpdateOpTarget(op), &why)) return refused(why);
      return {};
    case '$':
    case '+':
      // The server name becomes part of the address: a line break there would end the
      // request line early.
      if (op.Argument.empty() || HasControlChar(op.Argument)) return refused("no usable file name on the server");
      if (!folder.Resolve(op.Path, &why)) return refused(why);
      if (op.Action == '$' && !folder.ResolveStaged(op.Path, &why)) return refused(why);
      return {};
    case '@':
      if (IsUpdateWebAddress(op.Argument)) {
        if (HasControlChar(op.Argument) || op.Argument.find(' ') != std::string::npos)
          return refused("not a usable web address");
        return {};
      }
      if (!folder.Resolve(op.Argument, &why)) return refused(why);
      return {};
    default:
      return {};  // ignored anyway
  }
}

// ---------------------------------------------------------------------------------------
// The list

bool TUpdateList::Read() {
  FEntries.clear();
  FRefused.clear();
  const std::string file = FFolder.File(kUpdateListFile);
  if (!plat::FileExists(file)) return false;
  ReadFrom(file);
  return true;
}

void TUpdateList::ReadFrom(const std::string& fileName) {
  FEntries.clear();
  FRefused.clear();
  const plat::TIniFile ini(fileName);
  // Line by line, so two lines with the same key each keep their own actions.
  for (const std::string& line : ini.ReadSectionValues(kUpdateSection)) {
    const std::size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    UpdateEntry entry;
    entry.Key = Trim(std::string_view(line).substr(0, eq));
    const std::string value = StripQuotes(Trim(std::string_view(line).substr(eq + 1)));
    if (entry.Key.empty() || Trim(value).empty()) continue;
    SplitAt(entry.Key, ':', entry.DateText, entry.Description);
    entry.Date = UpdateDateKey(entry.DateText);
    entry.Ops = SplitUpdateOps(value);
    std::string refused;
    for (const UpdateOp& op : entry.Ops) {
      refused = RefuseUpdateOp(FFolder, op);
      if (!refused.empty()) break;
    }
    if (!refused.empty()) {
      FRefused.push_back(entry.Key + ": " + refused);
      continue;
    }
    FEntries.push_back(std::move(entry));
  }
}

bool TUpdateList::FileOlder(const fs::path& file, std::optional<int> entryDate) const {
  std::error_code ec;
  if (!fs::is_regular_file(file, ec)) return true;
  if (!entryDate) return true;
  return DateKey(FileDateTime(plat::FromFsPath(file))) < *entryDate;
}

bool TUpdateList::OpHasWork(const UpdateOp& op, std::optional<int> entryDate) const {
  if (!RefuseUpdateOp(FFolder, op).empty()) return false;
  std::error_code ec;
  switch (op.Action) {
    case '#': {
      const auto folder = FFolder.Resolve(UpdateOpTarget(op));
      return folder && !fs::is_directory(*folder, ec);
    }
    case '$': {
      const auto local = FFolder.Resolve(op.Path);
      const auto staged = FFolder.ResolveStaged(op.Path);
      return local && staged && FileOlder(*local, entryDate) && !fs::is_regular_file(*staged, ec);
    }
    case '+': {
      const auto local = FFolder.Resolve(op.Path);
      return local && FileOlder(*local, entryDate);
    }
    case '-': {
      const auto file = FFolder.Resolve(op.Argument);
      struct stat st {};
      return file && EntryExists(*file, st) && !S_ISDIR(st.st_mode);
    }
    default:
      return false;
  }
}

bool TUpdateList::HasWork(const UpdateEntry& entry) const {
  return std::any_of(entry.Ops.begin(), entry.Ops.end(),
                     [&](const UpdateOp& op) { return OpHasWork(op, entry.Date); });
}

TUpdateRunResult TUpdateList::CarryOut(const UpdateEntry& entry, IUpdateActions& actions) const {
  TUpdateRunResult result;
  for (const UpdateOp& op : entry.Ops) {
    const std::string refused = RefuseUpdateOp(FFolder, op);
    if (!refused.empty()) {
      actions.Refuse(entry.Key + ": " + refused);
      return result;
    }
  }
  for (const UpdateOp& op : entry.Ops) {
    std::string why;
    std::error_code ec;
    switch (op.Action) {
      case '#': {
        const auto folder = FFolder.Resolve(UpdateOpTarget(op), &why);
        if (!folder) break;
        if (!fs::is_directory(*folder, ec)) fs::create_directories(*folder, ec);  // a failure is passed over
        break;
      }
      case '$': {
        const auto staged = FFolder.ResolveStaged(op.Path, &why);
        if (!staged || !FFolder.StageFolder(&why)) break;
        // The staging folder and the sub-folders the file needs in it; without them the
        // action is skipped.
        fs::create_directories(staged->parent_path(), ec);
        if (!fs::is_directory(staged->parent_path(), ec)) break;
        if (!actions.Download(op.Argument, *staged)) {
          result.Failed = true;
          return result;
        }
        result.Staged = true;
        actions.RegisterUpdater();
        break;
      }
      case '+': {
        const auto local = FFolder.Resolve(op.Path, &why);
        if (!local || !FileOlder(*local, entry.Date)) break;
        struct stat old {};
        const bool replaces = ::stat(local->c_str(), &old) == 0 && S_ISREG(old.st_mode);
        if (!actions.Download(op.Argument, *local)) {
          result.Failed = true;
          return result;
        }
        // A download arrives without any execute bit: a program stays a program.
        if (replaces) ::chmod(local->c_str(), old.st_mode & 07777);
        break;
      }
      case '-': {
        const auto file = FFolder.Resolve(op.Argument, &why);
        struct stat st {};
        // A link goes as a link; a folder is not a file and stays. A failure is passed over.
        if (file && EntryExists(*file, st) && !S_ISDIR(st.st_mode)) ::unlink(file->c_str());
        break;
      }
      case '@': {
        if (IsUpdateWebAddress(op.Argument)) {
          actions.OpenAddress(StartsWithNoCase(op.Argument, "www.") ? "http://" + op.Argument : op.Argument);
          break;
        }
        const auto target = FFolder.Resolve(op.Argument, &why);
        if (!target) break;
        struct stat st {};
        if (::stat(target->c_str(), &st) != 0) {
          actions.Refuse(entry.Key + ": \"" + UpdateOpText(op) + "\": names nothing");
        } else if (S_ISREG(st.st_mode) && ::access(target->c_str(), X_OK) == 0) {
          actions.StartProgram(*target, op.Path);
        } else {
          actions.OpenDocument(*target);
        }
        break;
      }
      default:
        break;
    }
    if (!why.empty()) actions.Refuse(entry.Key + ": \"" + UpdateOpText(op) + "\": " + why);
    if (actions.Stopped()) {
      result.Failed = true;
      return result;
    }
  }
  return result;
}
