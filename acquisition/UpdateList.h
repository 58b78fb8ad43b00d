#pragma once
// The update list updates.lst and what its entries do, without any window: reading the
// entries and their actions, the test of which entries still have work to do, the one way a
// path of the list becomes a file of the program folder, and carrying out an entry.
//
// updates.lst (Windows-1251, in the program folder) is an INI file with one section
// [Updates]; each line is "<date>:<description>=<action>;<action>;...", an action being one
// character, an argument, ":" and a path:
//   #name:parent    make the folder parent\name (name alone for an empty parent)
//   $file:local     download file into ~VDRUPD.TMP\local, for the updater to move in place
//   +file:local     download file straight to local, when local is missing or older
//   -local:         delete local
//   @target:params  open a document or web address, or start a program with params (a web
//                   address writes its ":" as "\:", or starts with "www.")
//
// The list comes from the network, so nothing in it is trusted: every local path is taken
// relative to the program folder (never the current folder) and must stay inside it - no
// absolute path, no drive, no ".." part, no link that leads out, nothing in the update's
// own ~VDRUPD.* names. An entry with such a path is refused as a whole, and the refusal is
// logged.
//
// Nor is the server trusted: the list is carried out only when updates.lst.sig beside it is
// the publisher's signed manifest for exactly these bytes, not older than the one accepted
// before (UpdateManifest.h), and every downloaded file must have the size and hash the
// manifest gives its name before it is put anywhere. Downloads land in ~VDRUPD.NEW first;
// the "$" files an entry fetched are staged together once every download of the entry has
// succeeded, or none of them is, and are listed as one entry with their hashes in
// ~VDRUPD.TMP/~VDRUPD.SUM, sealed for this user and program folder. The updater installs
// only what that list names, moving none of an entry's files unless all of them can go in;
// what neither the run nor an earlier one of this installation staged is cleared from
// ~VDRUPD.TMP before it stages (TUpdateRun).
#include <atomic>
#include <climits>
#include <map>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Paths.h"
#include "Settings.h"
#include "UpdateManifest.h"

inline constexpr std::string_view kUpdateSection = "Updates";
inline constexpr std::string_view kUpdateStageFolder = "~VDRUPD.TMP";
// Where downloads wait until their signature is checked.
inline constexpr std::string_view kUpdateQuarantineFolder = "~VDRUPD.NEW";
// The updater, registered to run once at the next logon; it lies beside the program.
inline constexpr std::string_view kUpdaterName = "updater";
// Bodies larger than these fail: the list is a few lines, a file at most a program.
inline constexpr std::int64_t kMaxUpdateListSize = std::int64_t{1} << 20;
inline constexpr std::int64_t kMaxUpdateFileSize = std::int64_t{64} << 20;

struct UpdateOp {
  char Action = 0;
  std::string Argument;
  std::string Path;
  friend bool operator==(const UpdateOp&, const UpdateOp&) = default;
};

struct UpdateEntry {
  std::string Key;  // as the file holds it
  std::string DateText;
  std::string Description;
  // The DateKey of the date; nothing when the date does not read. Such an entry is taken as
  // newer than every file, so it is shown and its files are fetched when ticked.
  std::optional<int> Date;
  std::vector<UpdateOp> Ops;
};

// A date "DD.MM.YYYY" (day and month of one or two digits), else "YYYY-MM-DD", as its
// DateKey; nothing for any other text or a day that does not exist.
std::optional<int> UpdateDateKey(std::string_view text);
// The actions of a value, in order: split at ";" ("\;" stands for ";"), each trimmed and
// cut at its first ":" without "\" in front; an action whose left part is empty is dropped.
std::vector<UpdateOp> SplitUpdateOps(std::string_view value);
// The one-line text of an action, for messages.
std::string UpdateOpText(const UpdateOp& op);

// The program folder as the only place an update list may act in.
class TUpdateFolder {
 public:
  // programDir: the program folder (Windows-1251, trailing "/"), as ProgramDir holds it. The
  // folder is looked up on disk here, once, as a list asks about every one of its paths.
  explicit TUpdateFolder(std::string programDir);

  const std::string& ProgramDir() const { return FProgramDir; }
  // The real path of the program folder (no link on it); empty when it was not found.
  const std::filesystem::path& RealRoot() const { return FRealRoot; }

  // The file-system path of a list path inside the program folder, letter case resolved as
  // everywhere in the program; nothing, with the reason in *why, for a path that is empty,
  // absolute, holds a drive, a stream name, a control character or a ".." part, lies in
  // ~VDRUPD.TMP, or runs through a link (at any depth, the last part too) that leads out of
  // the program folder or nowhere.
  std::optional<std::filesystem::path> Resolve(std::string_view path, std::string* why = nullptr) const;
  // Where a "$" action stages the file of that path: the same names below ~VDRUPD.TMP, so
  // the updater finds each staged file under its final name.
  std::optional<std::filesystem::path> ResolveStaged(std::string_view path, std::string* why = nullptr) const;
  // The staging folder itself.
  std::optional<std::filesystem::path> StageFolder(std::string* why = nullptr) const;
  // A fixed file of the program folder (updates.lst, the updater).
  std::string File(std::string_view name) const { return FProgramDir + std::string(name); }
  // While set, names are looked up in the folders as `listings` first listed them, not on
  // disk each time: for reading a list, which looks up every path and changes nothing.
  void LookUpNamesIn(plat::TFolderListings* listings) { FListings = listings; }

 private:
  std::optional<std::filesystem::path> ResolveInside(std::string_view path, bool stage, std::string* why) const;

  std::string FProgramDir;
  // The program folder as the file system names it, and its real path.
  std::filesystem::path FRoot, FRealRoot;
  plat::TFolderListings* FListings = nullptr;
};

// The local path an action works on: "#" parent\name (name alone without a parent), "$"
// and "+" the path, "-" and "@" the argument; empty for actions the list ignores.
std::string UpdateOpTarget(const UpdateOp& op);
// Whether "@" names a web address ("http://", "https://" or "www." in any letter case),
// which is opened as it is; any other target is a path of the program folder.
bool IsUpdateWebAddress(std::string_view target);
// Why the action may not be carried out; empty when it may. Actions the list ignores are
// never refused.
std::string RefuseUpdateOp(const TUpdateFolder& folder, const UpdateOp& op);

// What carrying out an entry needs from outside: downloads, the updater's registration,
// the desktop, and the log of refusals.
class IUpdateActions {
 public:
  virtual ~IUpdateActions() = default;
  // Downloads the server file `name` to `target`; false when it failed, in which case the
  // target is as it was before.
  virtual bool Download(const std::string& name, const std::filesystem::path& target) = 0;
  // The user asked to stop; the run ends after the action under way.
  virtual bool Stopped() const = 0;
  // Once at the end of a run that staged files.
  virtual void RegisterUpdater() = 0;
  virtual void OpenDocument(const std::filesystem::path& file) = 0;
  virtual void OpenAddress(const std::string& url) = 0;
  // A program of the program folder, with its parameter text split into arguments.
  virtual void StartProgram(const std::filesystem::path& program, const std::string& parameters) = 0;
  virtual void Refuse(const std::string& reason) = 0;
};

struct TUpdateRunResult {
  bool Failed = false;  // a download failed, a file or path was refused or not staged, or the run was stopped
  bool Staged = false;  // the entry's "$" files were staged
  std::string Why;      // what ended the run, when it was not a download (Windows-1251)
};

// The entries of updates.lst, the work each still has and the actions that do it.
class TUpdateList {
 public:
  explicit TUpdateList(std::string programDir) : FFolder(std::move(programDir)) {}

  // Reads updates.lst of the program folder: lines with a blank key or value are passed
  // over; entries with an action that is refused are left out and named in Refused(). Checks
  // updates.lst.sig against the very bytes read, and reads which files are staged already.
  // False when the folder holds no updates.lst (the list is then empty and untrusted).
  // `cancel`, when given and set meanwhile, ends the reading early with an empty list.
  bool Read(const std::atomic<bool>* cancel = nullptr);

  const TUpdateFolder& Folder() const { return FFolder; }
  // See TUpdateFolder::LookUpNamesIn.
  void LookUpNamesIn(plat::TFolderListings* listings) { FFolder.LookUpNamesIn(listings); }
  const std::vector<UpdateEntry>& Entries() const { return FEntries; }
  const std::vector<std::string>& Refused() const { return FRefused; }

  // The publisher's public key (base64, as the settings hold it; the built-in one until
  // then) and the serial of the list accepted last (nothing: it is not known, for the reason
  // `unknownWhy`, and no list is trusted), for Read to check the signature with.
  void SetPublisher(std::string publicKey, std::optional<std::uint64_t> acceptedSerial,
                    TAcceptedSerialProblem unknownWhy = TAcceptedSerialProblem::Unreadable);

  // What the signature check of the last Read found; only Ok lets entries be carried out.
  const TManifestResult& Trust() const { return FTrust; }
  bool Trusted() const { return FTrust.Check == TManifestCheck::Ok; }
  // Why nothing of the list may be carried out, for the user (Windows-1251); empty when
  // the list is trusted.
  std::string TrustProblem() const;

  // Whether the local file is missing or older than the entry's date, by DateKey, so a
  // file dated on the entry's day is up to date; an entry without a readable date is newer
  // than every file.
  bool FileOlder(const std::filesystem::path& file, std::optional<int> entryDate) const;
  // "#" a missing folder, "$" a missing or older file not yet staged (listed in a
  // ~VDRUPD.SUM sealed for this installation, with an entry whose every file is still there
  // with its listed hash, and with the hash the manifest gives it when the list is trusted),
  // "+" a missing or older file, "-" an existing file; never otherwise, nor for a refused
  // action.
  bool OpHasWork(const UpdateOp& op, std::optional<int> entryDate) const;
  bool HasWork(const UpdateEntry& entry) const;

  // Carries out one entry as a run of its own (TUpdateRun).
  TUpdateRunResult CarryOut(const UpdateEntry& entry, IUpdateActions& actions) const;

 private:
  std::map<std::string, std::string> ReadStagedList() const;

  TUpdateFolder FFolder;
  std::vector<UpdateEntry> FEntries;
  std::vector<std::string> FRefused;
  std::string FPublicKey = std::string(kDefaultUpdateKey);
  std::optional<std::uint64_t> FAcceptedSerial = 0;
  TAcceptedSerialProblem FSerialProblem = TAcceptedSerialProblem::None;
  TManifestResult FTrust;
  std::map<std::string, std::string> FStaged;  // ~VDRUPD.SUM: path below the stage -> hash
};

// One update run: entries of a list carried out one after another. The files it stages, and
// those an earlier run of this installation staged that are still as it staged them, are
// the only ones the updater finds: the run's first staging keeps the entries of a
// ~VDRUPD.SUM sealed for this installation whose every file is still there with its listed
// hash, and clears everything else from ~VDRUPD.TMP (files planted there, an entry with a
// file changed or gone, any list not sealed here); each staging lists exactly those entries
// and the run's own in ~VDRUPD.SUM, entry by entry. Two entries that stage the same file
// become one entry there, so neither goes in without the other.
class TUpdateRun {
 public:
  TUpdateRun(const TUpdateList& list, IUpdateActions& actions) : FList(list), FActions(actions) {}
  TUpdateRun(const TUpdateRun&) = delete;
  TUpdateRun& operator=(const TUpdateRun&) = delete;

  // Carries out the entry's actions in order. Nothing at all of an untrusted list. The
  // paths are checked again first, since the folder may have changed since the list was
  // read: an entry with a refused action is not touched at all. A failed download, a file
  // that is not the signed one, a stop, a "$" or "+" path refused on the way (the folder
  // changed meanwhile), or "$" files that cannot all be staged (a folder that cannot be
  // made, a move or the list of staged files that fails) end the run at once, and then none
  // of the entry's "$" files is staged.
  TUpdateRunResult CarryOut(const UpdateEntry& entry);
  // Ends the run: registers the updater, once, when the run staged anything; whether it did.
  bool End();

 private:
  struct TPending;
  // Stages the entry's "$" files together; why it could not, empty when it did.
  std::string Stage(std::vector<TPending>& pending, int waitingFd);

  const TUpdateList& FList;
  IUpdateActions& FActions;
  // The staged entries, path below the staging folder -> hash: from the run's first staging
  // on, those an earlier run left that still hold, then the run's own.
  std::vector<std::map<std::string, std::string>> FStaged;
  bool FEarlierKept = false;  // the earlier entries were looked at
  bool FStagedNow = false;    // the run staged an entry of its own
  bool FEnded = false;
};

// One reading of the program folder's update list as the window shows it, made off the
// window's thread: the list (its signature checked), the entries that still have work to
// do, and the date of updates.lst. `cancel` set meanwhile ends it early.
struct TUpdateListRead {
  explicit TUpdateListRead(std::string programDir) : List(std::move(programDir)) {}
  TUpdateList List;
  std::vector<std::size_t> Rows;  // indices into List.Entries()
  double FileDate = 0;            // TDateTime of updates.lst
};
// `unknownWhy`: why acceptedSerial is not known, as TUpdateList::SetPublisher takes it.
TUpdateListRead ReadUpdateListWithWork(const std::string& programDir, const std::string& publicKey,
                                       std::optional<std::uint64_t> acceptedSerial,
                                       const std::atomic<bool>* cancel = nullptr,
                                       TAcceptedSerialProblem unknownWhy = TAcceptedSerialProblem::Unreadable);
