#include "UpdateList.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <set>
#include <system_error>

#include "Dates.h"
#include "Encoding.h"
#include "Folders.h"
#include "IniFile.h"
#include "Paths.h"
#include "PlaceFile.h"
#include "Registry.h"
#include "Signature.h"
#include "Strs.h"
#include "TextFile.h"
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

// The server name becomes part of the address: a line break there would end the request
// line early.
bool UsableServerName(std::string_view name) { return !name.empty() && !plat::HasControlChar(name); }

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && plat::AnsiSameText(text.substr(0, prefix.size()), prefix);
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
  FRoot = plat::ToFsPath(WithoutTrailingSlash(FProgramDir));
  std::error_code ec;
  FRealRoot = fs::canonical(FRoot, ec);
  if (ec) FRealRoot.clear();
}

std::optional<fs::path> TUpdateFolder::ResolveInside(std::string_view path, bool stage, std::string* why) const {
  const auto refuse = [why](const char* reason) -> std::optional<fs::path> {
    if (why) *why = reason;
    return std::nullopt;
  };
  std::string text(path);
  std::replace(text.begin(), text.end(), '\\', '/');
  if (plat::HasControlChar(text)) return refuse("a control character in the path");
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
  // The staging folder belongs to the updater, the waiting room and the list of verified
  // files to the update itself; only "$" puts files there.
  if (!stage && StartsWithNoCase(parts.front(), "~VDRUPD.")) return refuse("the updater's staging folder");

  std::string rel = stage ? std::string(kUpdateStageFolder) : std::string();
  for (const std::string& part : parts) rel += (rel.empty() ? "" : "/") + part;

  if (FRealRoot.empty()) return refuse("the program folder cannot be found");
  const fs::path& root = FRoot;
  const fs::path& realRoot = FRealRoot;
  std::error_code ec;
  const fs::path full = plat::ToFsPathBelow(root, rel, FListings);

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
  return ResolveInside(plat::FromFsPath(target->lexically_relative(FRoot)), true, why);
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
      if (!UsableServerName(op.Argument)) return refused("no usable file name on the server");
      // The staged place is found through the place in the program folder.
      if (op.Action == '$' ? !folder.ResolveStaged(op.Path, &why) : !folder.Resolve(op.Path, &why))
        return refused(why);
      return {};
    case '@':
      if (IsUpdateWebAddress(op.Argument)) {
        if (plat::HasControlChar(op.Argument) || op.Argument.find(' ') != std::string::npos)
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

void TUpdateList::SetPublisher(std::string publicKey, std::optional<std::uint64_t> acceptedSerial,
                               TAcceptedSerialProblem unknownWhy) {
  FPublicKey = std::move(publicKey);
  FAcceptedSerial = acceptedSerial;
  FSerialProblem = acceptedSerial ? TAcceptedSerialProblem::None : unknownWhy;
}

bool TUpdateList::Read(const std::atomic<bool>* cancel) {
  FEntries.clear();
  FRefused.clear();
  FTrust = TManifestResult{};
  FStaged = ReadStagedList();
  const std::optional<std::string> bytes = plat::ReadWholeFile(std::string_view(FFolder.File(kUpdateListFile)));
  if (!bytes) return false;
  // The signature is checked over the bytes that are parsed, never a second reading.
  const std::optional<std::string> manifest = plat::ReadWholeFile(
      std::string_view(FFolder.File(kUpdateSignatureFile)), nullptr, static_cast<std::uintmax_t>(kMaxUpdateSignatureSize));
  FTrust = CheckManifest(manifest, *bytes, FPublicKey, FAcceptedSerial);

  const plat::TIniFile ini(plat::TIniFile::FromBytes{}, *bytes);
  // Line by line, so two lines with the same key each keep their own actions.
  for (const std::string& line : ini.ReadSectionValues(kUpdateSection)) {
    if (cancel != nullptr && cancel->load(std::memory_order_relaxed)) {
      FEntries.clear();
      return true;
    }
    const std::size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    UpdateEntry entry;
    entry.Key = Trim(std::string_view(line).substr(0, eq));
    // One pair of enclosing quotes goes, as when the INI reader reads a single value.
    const std::string value(plat::UnquoteIniValue(Trim(std::string_view(line).substr(eq + 1))));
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
  return true;
}

std::string TUpdateList::TrustProblem() const {
  const std::string nothing = W1251(": обновления не будут установлены.");
  switch (FTrust.Check) {
    case TManifestCheck::Ok:
      return {};
    case TManifestCheck::NoKey:
      return W1251("Открытый ключ издателя в настройках (UpdateKey) не читается") + nothing;
    case TManifestCheck::Missing:
      return W1251("Список обновлений не подписан (нет файла updates.lst.sig)") + nothing;
    case TManifestCheck::Malformed:
      return W1251("Файл подписи updates.lst.sig испорчен") + nothing;
    case TManifestCheck::BadSignature:
      return W1251("Список обновлений подписан не ключом издателя") + nothing;
    case TManifestCheck::ListChanged:
      return W1251("Список обновлений изменён после подписи") + nothing;
    case TManifestCheck::Stale:
      return W1251("Список обновлений устарел (номер ") + std::to_string(FTrust.Manifest.Serial) +
             W1251(", а принят уже ") + std::to_string(FAcceptedSerial.value_or(0)) +
             W1251("): сервер мог подсунуть старый список") + nothing;
    case TManifestCheck::FloorUnknown: {
      const std::string cannotTell = W1251(", поэтому нельзя проверить, не устарел ли список") + nothing;
      const std::string store = plat::FromFsPath(plat::DefaultRegistryPath());
      switch (FSerialProblem) {
        case TAcceptedSerialProblem::StoreRefused:
          return W1251("Файл настроек ") + store +
                 W1251(" не открывается (это не обычный файл, он слишком велик или не читается), и номер последнего "
                       "принятого списка обновлений неизвестен") + cannotTell;
        case TAcceptedSerialProblem::StoreSetAside:
          return W1251("Файл настроек ") + store + W1251(" не читался и был отложен в ") + store +
                 W1251(".bad вместе с номером последнего принятого списка обновлений (AcceptedSerial, раздел Update)") +
                 cannotTell;
        case TAcceptedSerialProblem::None:
        case TAcceptedSerialProblem::Unreadable:
          break;
      }
      return W1251("Номер последнего принятого списка обновлений в настройках (AcceptedSerial, раздел Update) "
                   "не читается") + cannotTell;
    }
  }
  return {};
}

namespace {

// The hash of the file at `path` (below the folder dirFd, "/"-separated), opened without
// following a link anywhere on the way; nothing when no regular file is there.
std::optional<std::string> StagedFileHash(int dirFd, const std::string& path) {
  plat::TFd dir(::fcntl(dirFd, F_DUPFD_CLOEXEC, 0));
  std::size_t from = 0;
  for (std::size_t slash; dir && (slash = path.find('/', from)) != std::string::npos; from = slash + 1)
    dir = plat::OpenFolderAt(dir.Get(), path.substr(from, slash - from));
  if (!dir) return std::nullopt;
  std::optional<plat::TCheckedFile> file = plat::OpenCheckedFile(dir.Get(), path.substr(from));
  if (!file) return std::nullopt;
  return std::move(file->Sha256);
}

// What this installation staged before and can still vouch for: of a ~VDRUPD.SUM sealed for
// this user and program folder, the entries whose every file is still there with its listed
// hash. Nothing of a list that is missing or was not sealed here.
std::vector<TStagedEntry> StillStagedEntries(const fs::path& stage, const fs::path& realRoot) {
  std::vector<TStagedEntry> kept;
  const plat::TFd stageFd = plat::OpenFolderAt(AT_FDCWD, stage.string());
  if (!stageFd) return kept;
  const std::optional<std::string> text = plat::ReadWholeFile(stage / kStagedManifestFile);
  if (!text) return kept;
  const std::optional<std::vector<TStagedEntry>> listed = OpenSealedStagedManifest(*text, realRoot);
  if (!listed) return kept;
  for (const TStagedEntry& entry : *listed) {
    const bool holds = std::all_of(entry.begin(), entry.end(), [&](const TStagedFile& file) {
      const std::optional<std::string> hash = StagedFileHash(stageFd.Get(), file.Path);
      return hash && *hash == file.Sha256;
    });
    if (holds) kept.push_back(entry);
  }
  return kept;
}

}  // namespace

std::map<std::string, std::string> TUpdateList::ReadStagedList() const {
  std::map<std::string, std::string> staged;
  const std::optional<fs::path> stage = FFolder.StageFolder();
  if (!stage) return staged;
  for (const TStagedEntry& entry : StillStagedEntries(*stage, FFolder.RealRoot()))
    for (const TStagedFile& file : entry) staged[file.Path] = file.Sha256;
  return staged;
}

bool TUpdateList::FileOlder(const fs::path& file, std::optional<int> entryDate) const {
  if (!entryDate) return true;
  const TDateTime date = FileDateTimeAt(file);
  return date == 0 || DateKey(date) < *entryDate;  // 0: no regular file there
}

bool TUpdateList::OpHasWork(const UpdateOp& op, std::optional<int> entryDate) const {
  // The paths are refused by the look-ups below; what is left to refuse is the server name.
  if ((op.Action == '$' || op.Action == '+') && !UsableServerName(op.Argument)) return false;
  std::error_code ec;
  switch (op.Action) {
    case '#': {
      const auto folder = FFolder.Resolve(UpdateOpTarget(op));
      return folder && !fs::is_directory(*folder, ec);
    }
    case '$': {
      const auto local = FFolder.Resolve(op.Path);
      if (!local || !FileOlder(*local, entryDate)) return false;
      const auto staged = FFolder.ResolveStaged(op.Path);
      if (!staged) return false;
      // Staged means: there, and listed as verified - for a trusted list, as the very file
      // it offers now.
      const auto stage = FFolder.StageFolder();
      const auto listed = stage ? FStaged.find(staged->lexically_relative(*stage).generic_string()) : FStaged.end();
      if (listed == FStaged.end() || !fs::is_regular_file(*staged, ec)) return true;
      const TSignedFile* offered = Trusted() ? FTrust.Manifest.Find(op.Argument) : nullptr;
      return offered != nullptr && offered->Sha256 != listed->second;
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

// ---------------------------------------------------------------------------------------
// Carrying out

namespace {

// Why the downloaded file may not be used, empty when it is the one the publisher signed;
// the file stays open in *checked, so what was checked is what is put in place.
std::string CheckDownloaded(const TUpdateManifest& manifest, const std::string& name, int folderFd,
                            const std::string& file, std::optional<plat::TCheckedFile>* checked) {
  const TSignedFile* signedFile = manifest.Find(name);
  if (signedFile == nullptr) return W1251("файл \"") + name + W1251("\" не подписан издателем");
  *checked = plat::OpenCheckedFile(folderFd, file);
  if (!*checked || (*checked)->Size != signedFile->Size || (*checked)->Sha256 != signedFile->Sha256)
    return W1251("файл \"") + name + W1251("\" не тот, что подписал издатель");
  return {};
}

// A download that arrives writable by others is made the owner's alone to change.
constexpr mode_t kProtectedBits = 0755;

// The folder of a path as the update's checks left it: a link inside the program folder is
// allowed on the way there.
plat::TFd OpenFolderOf(const fs::path& file) {
  return plat::TFd(::open(file.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
}

// Clears from a folder of the staging folder whatever is not one of `ours` (paths below the
// staging folder); whether anything of ours is left in it.
bool DropForeignStaged(const fs::path& folder, const std::string& rel, const std::set<std::string>& ours,
                       int depth) {
  std::error_code ec;
  std::vector<fs::path> entries;
  for (auto it = fs::directory_iterator(folder, ec); !ec && it != fs::directory_iterator(); it.increment(ec))
    entries.push_back(it->path());
  bool kept = false;
  for (const fs::path& entry : entries) {
    const std::string name = entry.filename().string();
    if (depth == 0 && name == kStagedManifestFile) continue;
    const std::string path = rel.empty() ? name : rel + "/" + name;
    const fs::file_status st = fs::symlink_status(entry, ec);
    if (fs::is_directory(st) && depth < kStagedMaxDepth && DropForeignStaged(entry, path, ours, depth + 1)) {
      kept = true;
    } else if (fs::is_regular_file(st) && ours.count(path) != 0) {
      kept = true;
    } else {
      fs::remove_all(entry, ec);
    }
  }
  return kept;
}

}  // namespace

struct TUpdateRun::TPending {
  plat::TCheckedFile file;
  std::string name;  // in the waiting folder
  fs::path staged;
};

std::string TUpdateRun::Stage(std::vector<TPending>& pending, int waitingFd) {
  std::string why;
  const std::optional<fs::path> stage = FList.Folder().StageFolder(&why);
  if (!stage) return W1251("нельзя использовать папку ") + std::string(kUpdateStageFolder) + ": " + why;
  std::error_code ec;
  if (!fs::is_directory(fs::symlink_status(*stage, ec))) fs::create_directory(*stage, ec);
  const plat::TFd stageFd = plat::OpenFolderAt(AT_FDCWD, stage->string());
  if (!stageFd) return W1251("не удалось создать папку ") + std::string(kUpdateStageFolder);

  // What an earlier run of this installation staged stays when it still holds; nothing else
  // that this run did not stage goes to the updater with it.
  if (!FEarlierKept) {
    FEarlierKept = true;
    for (const TStagedEntry& entry : StillStagedEntries(*stage, FList.Folder().RealRoot())) {
      std::map<std::string, std::string>& kept = FStaged.emplace_back();
      for (const TStagedFile& file : entry) kept[file.Path] = file.Sha256;
    }
  }
  std::set<std::string> ours;
  for (const auto& entry : FStaged)
    for (const auto& file : entry) ours.insert(file.first);
  if (FStaged.empty()) fs::remove_all(*stage / kStagedManifestFile, ec);
  DropForeignStaged(*stage, std::string(), ours, 0);

  std::vector<plat::TFd> folders;  // the placements borrow them until they are kept or undone
  std::vector<plat::TPlacement> placed;
  std::map<std::string, std::string> files;
  const auto undo = [&placed](const std::string& reason) {
    for (auto it = placed.rbegin(); it != placed.rend(); ++it) plat::UndoPlacement(*it);
    return reason;
  };
  for (TPending& file : pending) {
    const std::string rel = file.staged.lexically_relative(*stage).generic_string();
    fs::create_directories(file.staged.parent_path(), ec);
    plat::TFd folder = plat::OpenFolderAt(AT_FDCWD, file.staged.parent_path().string());
    if (!folder)
      return undo(W1251("не удалось создать папку ") +
                  plat::FromFsPath(file.staged.parent_path().lexically_relative(stage->parent_path())));
    plat::SetCheckedMode(file.file, file.file.Mode & kProtectedBits);
    plat::TPlacement placement;
    const plat::TPlaceResult result = plat::PlaceCheckedFile(file.file, waitingFd, file.name, folder.Get(),
                                                             file.staged.filename().string(), &placement);
    if (result == plat::TPlaceResult::NotThatFile)
      return undo(W1251("файл ") + plat::FromFsPath(rel) + W1251(" подменён, пока его готовили к установке"));
    if (result != plat::TPlaceResult::Placed)
      return undo(W1251("не удалось поместить файл в ") + std::string(kUpdateStageFolder) + "/" +
                  plat::FromFsPath(rel));
    folders.push_back(std::move(folder));
    placed.push_back(placement);
    files[rel] = file.file.Sha256;
  }

  // An earlier entry of the run that staged one of the same files now goes in with this one.
  std::vector<std::map<std::string, std::string>> entries;
  std::map<std::string, std::string> joined = files;
  for (const auto& entry : FStaged) {
    const bool shares = std::any_of(entry.begin(), entry.end(), [&files](const auto& f) { return files.count(f.first) != 0; });
    if (!shares) {
      entries.push_back(entry);
      continue;
    }
    for (const auto& file : entry) joined.emplace(file);  // the file staged now keeps its hash
  }
  entries.push_back(std::move(joined));
  std::vector<TStagedEntry> listed;
  for (const auto& entry : entries) {
    TStagedEntry& staged = listed.emplace_back();
    for (const auto& [path, sha256] : entry) staged.push_back({path, sha256});
  }
  const std::string listName = std::string(kUpdateStageFolder) + "/" + std::string(kStagedManifestFile);
  const std::optional<std::string> sealed = SealStagedManifest(listed, FList.Folder().RealRoot());
  if (!sealed)
    return undo(W1251("не удалось заверить список проверенных файлов ") + listName +
                W1251(": ключ пользователя недоступен"));
  if (!plat::WriteFileAtomic(*stage / kStagedManifestFile, *sealed))
    return undo(W1251("не удалось записать список проверенных файлов ") + listName);
  for (const plat::TPlacement& placement : placed) plat::KeepPlacement(placement);
  FStaged = std::move(entries);
  FStagedNow = true;
  return {};
}

TUpdateRunResult TUpdateRun::CarryOut(const UpdateEntry& entry) {
  TUpdateRunResult result;
  const TUpdateFolder& folder = FList.Folder();
  if (!FList.Trusted()) {
    result.Failed = true;
    result.Why = FList.TrustProblem();
    FActions.Refuse(entry.Key + ": " + result.Why);
    return result;
  }
  for (const UpdateOp& op : entry.Ops) {
    const std::string refused = RefuseUpdateOp(folder, op);
    if (!refused.empty()) {
      FActions.Refuse(entry.Key + ": " + refused);
      return result;
    }
  }

  // Downloads wait in a folder of their own until their signature is checked; whatever
  // stands under that name is cleared first, and nothing is left there afterwards.
  const fs::path waiting = plat::ToFsPath(folder.ProgramDir() + std::string(kUpdateQuarantineFolder));
  std::error_code ec;
  fs::remove_all(waiting, ec);
  struct TClearWaiting {
    const fs::path& folder;
    ~TClearWaiting() {
      std::error_code ignored;
      fs::remove_all(folder, ignored);
    }
  } clearWaiting{waiting};
  plat::TFd waitingFd;
  int downloads = 0;
  std::vector<TPending> pending;
  // A "$" or "+" path that passed the check above and is refused now: the folder changed on
  // the way, and the entry is no longer the one that was checked.
  const auto refusedOnTheWay = [&](const UpdateOp& op, const std::string& why) {
    FActions.Refuse(entry.Key + ": \"" + UpdateOpText(op) + "\": " + why);
    result.Failed = true;
    result.Why = W1251("папка программы изменилась во время обновления: путь \"") + op.Path +
                 W1251("\" больше нельзя использовать");
    return result;
  };
  // Fetches a file into the waiting folder and checks it; the file, open, with its name
  // there, or nothing with the run ended.
  const auto fetch = [&](const UpdateOp& op) -> std::optional<TPending> {
    if (!waitingFd) {
      std::error_code made;
      if (!fs::is_directory(fs::symlink_status(waiting, made))) fs::create_directory(waiting, made);
      waitingFd = plat::OpenFolderAt(AT_FDCWD, waiting.string());
    }
    if (!waitingFd) {
      result.Failed = true;
      result.Why = W1251("не удалось создать папку ") + std::string(kUpdateQuarantineFolder);
      return std::nullopt;
    }
    const std::string name = std::to_string(++downloads);
    if (!FActions.Download(op.Argument, waiting / name)) {
      result.Failed = true;
      return std::nullopt;
    }
    std::optional<plat::TCheckedFile> checked;
    const std::string why = CheckDownloaded(FList.Trust().Manifest, op.Argument, waitingFd.Get(), name, &checked);
    if (!why.empty()) {
      result.Failed = true;
      result.Why = why;
      FActions.Refuse(entry.Key + ": " + why);
      return std::nullopt;
    }
    return TPending{std::move(*checked), name, {}};
  };

  for (const UpdateOp& op : entry.Ops) {
    std::string why;
    switch (op.Action) {
      case '#': {
        const auto made = folder.Resolve(UpdateOpTarget(op), &why);
        if (!made) break;
        if (!fs::is_directory(*made, ec)) fs::create_directories(*made, ec);  // a failure is passed over
        break;
      }
      case '$': {
        const auto staged = folder.ResolveStaged(op.Path, &why);
        if (!staged || !folder.StageFolder(&why)) return refusedOnTheWay(op, why);
        std::optional<TPending> file = fetch(op);
        if (!file) return result;
        file->staged = *staged;
        pending.push_back(std::move(*file));
        break;
      }
      case '+': {
        const auto local = folder.Resolve(op.Path, &why);
        if (!local) return refusedOnTheWay(op, why);
        if (!FList.FileOlder(*local, entry.Date)) break;
        struct stat old {};
        const bool replaces = ::stat(local->c_str(), &old) == 0 && S_ISREG(old.st_mode);
        std::optional<TPending> file = fetch(op);
        if (!file) return result;
        // A download arrives without any execute bit: a program stays a program.
        plat::SetCheckedMode(file->file, replaces ? old.st_mode : file->file.Mode & kProtectedBits);
        // One rename: a link at the target is replaced, never written through.
        const plat::TFd target = OpenFolderOf(*local);
        plat::TPlacement placement;
        const plat::TPlaceResult placed =
            target ? plat::PlaceCheckedFile(file->file, waitingFd.Get(), file->name, target.Get(),
                                            local->filename().string(), &placement)
                   : plat::TPlaceResult::Failed;
        if (placed != plat::TPlaceResult::Placed) {
          result.Failed = true;
          result.Why = placed == plat::TPlaceResult::NotThatFile
                           ? W1251("файл ") + op.Path + W1251(" подменён, пока его устанавливали")
                           : W1251("не удалось записать ") + op.Path;
          return result;
        }
        plat::KeepPlacement(placement);
        break;
      }
      case '-': {
        const auto file = folder.Resolve(op.Argument, &why);
        struct stat st {};
        // A link goes as a link; a folder is not a file and stays. A failure is passed over.
        if (file && EntryExists(*file, st) && !S_ISDIR(st.st_mode)) ::unlink(file->c_str());
        break;
      }
      case '@': {
        if (IsUpdateWebAddress(op.Argument)) {
          FActions.OpenAddress(StartsWithNoCase(op.Argument, "www.") ? "http://" + op.Argument : op.Argument);
          break;
        }
        const auto target = folder.Resolve(op.Argument, &why);
        if (!target) break;
        struct stat st {};
        if (::stat(target->c_str(), &st) != 0) {
          FActions.Refuse(entry.Key + ": \"" + UpdateOpText(op) + "\": names nothing");
        } else if (S_ISREG(st.st_mode) && ::access(target->c_str(), X_OK) == 0) {
          FActions.StartProgram(*target, op.Path);
        } else {
          FActions.OpenDocument(*target);
        }
        break;
      }
      default:
        break;
    }
    if (!why.empty()) FActions.Refuse(entry.Key + ": \"" + UpdateOpText(op) + "\": " + why);
    if (FActions.Stopped()) {
      result.Failed = true;
      return result;
    }
  }
  if (pending.empty()) return result;
  // The program files fetched for the entry are staged and listed for the updater as one
  // entry; a failure on the way takes out again what of them was staged.
  const std::string why = Stage(pending, waitingFd.Get());
  if (!why.empty()) {
    result.Failed = true;
    result.Why = why;
    FActions.Refuse(entry.Key + ": " + why);
    return result;
  }
  result.Staged = true;
  return result;
}

bool TUpdateRun::End() {
  const bool staged = FStagedNow;
  if (staged && !FEnded) FActions.RegisterUpdater();
  FEnded = true;
  return staged;
}

TUpdateRunResult TUpdateList::CarryOut(const UpdateEntry& entry, IUpdateActions& actions) const {
  TUpdateRun run(*this, actions);
  const TUpdateRunResult result = run.CarryOut(entry);
  run.End();
  return result;
}

TUpdateListRead ReadUpdateListWithWork(const std::string& programDir, const std::string& publicKey,
                                       std::optional<std::uint64_t> acceptedSerial, const std::atomic<bool>* cancel,
                                       TAcceptedSerialProblem unknownWhy) {
  TUpdateListRead read(programDir);
  read.List.SetPublisher(publicKey, acceptedSerial, unknownWhy);
  read.FileDate = FileDateTime(read.List.Folder().File(kUpdateListFile));
  // A list may name thousands of files, most of them in a few folders: each folder is
  // listed once for the whole reading rather than once a name.
  plat::TFolderListings listings;
  read.List.LookUpNamesIn(&listings);
  read.List.Read(cancel);
  const std::vector<UpdateEntry>& entries = read.List.Entries();
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (cancel != nullptr && cancel->load(std::memory_order_relaxed)) break;
    if (read.List.HasWork(entries[i])) read.Rows.push_back(i);
  }
  read.List.LookUpNamesIn(nullptr);
  return read;
}
