// The update installer run as a program: a copy of it in a temporary program folder, started
// from another current folder, moves what ~VDRUPD.TMP holds into its own folder. Where a test
// needs a file system that cannot swap two names, the installer runs inside the test.
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <string>

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "Autostart.h"
#include "NoNameSwaps.h"
#include "PlaceFile.h"
#include "RunProgram.h"
#include "SecretBox.h"
#include "Signature.h"
#include "TempDir.h"
#include "UpdateManifest.h"
#include "Updater.h"

namespace fs = std::filesystem;

namespace {

class UpdaterTest : public IsolatedTest {
 protected:
  void SetUp() override {
    IsolatedTest::SetUp();
    program_ = dir_.path() / "Vidorra";
    stage_ = program_ / "~VDRUPD.TMP";
    elsewhere_ = dir_.path() / "elsewhere";
    fs::create_directories(program_);
    fs::create_directories(elsewhere_);
    fs::copy_file(VIDORRA_UPDATER_EXE, program_ / "updater");
    fs::permissions(program_ / "updater", fs::perms::owner_all, fs::perm_options::add);
    // The registration the update window leaves behind.
    ASSERT_TRUE(plat::WriteAutostart(plat::AutostartKind::RunOnce, (program_ / "updater").string()));
  }

  // The update window's list of what it verified, sealed for this user and program folder:
  // the entries given, or every regular file staged now as an entry of its own.
  std::string Sealed(const std::vector<TStagedEntry>& entries) const {
    const std::optional<std::string> sealed = SealStagedManifest(entries, fs::canonical(program_));
    EXPECT_TRUE(sealed.has_value());
    return sealed.value_or(std::string());
  }
  void Vouch(const std::vector<TStagedEntry>& entries) const { WriteBytes(stage_ / "~VDRUPD.SUM", Sealed(entries)); }
  void VouchForEverything() const {
    std::vector<TStagedEntry> entries;
    for (auto it = fs::recursive_directory_iterator(stage_); it != fs::recursive_directory_iterator(); ++it)
      if (it->is_regular_file() && !it->is_symlink())
        entries.push_back(
            {{it->path().lexically_relative(stage_).generic_string(), plat::Sha256Hex(ReadBytes(it->path()))}});
    Vouch(entries);
  }

  // Runs the updater from a current folder that has a ~VDRUPD.TMP of its own, which must
  // stay untouched; by default every file staged so far counts as verified.
  TRunResult RunUpdater(bool vouch = true) {
    if (vouch && fs::is_directory(fs::symlink_status(stage_))) VouchForEverything();
    WriteBytes(elsewhere_ / "~VDRUPD.TMP" / "decoy.txt", "decoy");
    const TRunResult r = RunProgram(program_ / "updater", {}, elsewhere_);
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(ReadBytes(elsewhere_ / "~VDRUPD.TMP" / "decoy.txt"), "decoy");
    EXPECT_FALSE(plat::ReadAutostart(plat::AutostartKind::RunOnce).has_value());
    EXPECT_FALSE(fs::exists(plat::AutostartFile(plat::AutostartKind::RunOnce)));
    return r;
  }

  // The installer's work inside this process, where a test can stand in for the file system;
  // what it says on standard error.
  std::string InstallHere() const {
    const plat::TFd programFd = plat::OpenFolderAt(AT_FDCWD, program_.string());
    EXPECT_TRUE(programFd);
    char* text = nullptr;
    std::size_t size = 0;
    std::FILE* report = ::open_memstream(&text, &size);
    updater::InstallStaged(programFd.Get(), report);
    std::fclose(report);
    const std::string said(text, size);
    std::free(text);
    return said;
  }

  static std::set<std::string> Names(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) names.insert(e.path().filename().string());
    return names;
  }

  fs::path program_, stage_, elsewhere_;
};

TEST_F(UpdaterTest, AnEmptyStageFolderIsRemovedAndNothingElseChanges) {
  WriteBytes(program_ / "vidorra.dat", "keep");
  fs::create_directories(stage_);
  RunUpdater();
  EXPECT_FALSE(fs::exists(stage_));
  EXPECT_EQ(Names(program_), (std::set<std::string>{"updater", "vidorra.dat"}));
  EXPECT_EQ(ReadBytes(program_ / "vidorra.dat"), "keep");
}

TEST_F(UpdaterTest, WithoutAStageFolderNothingHappensButTheRegistrationIsGone) {
  WriteBytes(program_ / "vidorra.dat", "keep");
  RunUpdater();
  EXPECT_EQ(Names(program_), (std::set<std::string>{"updater", "vidorra.dat"}));
}

TEST_F(UpdaterTest, ReplacesAndAddsFilesKeepingTheStagedDates) {
  WriteBytes(program_ / "vidorra", "old program");
  WriteBytes(program_ / "Data" / "Default" / "default.vdl", "old library");
  WriteBytes(stage_ / "vidorra", "new program");
  WriteBytes(stage_ / ".hidden", "new hidden file");
  WriteBytes(stage_ / "hosts.lst", "new hosts");
  // The program is a program; its download is not yet.
  fs::permissions(program_ / "vidorra", fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
  fs::permissions(stage_ / "vidorra", fs::perms::owner_read | fs::perms::owner_write);
  // Whole minutes: a file system that keeps whole (or even) seconds keeps this time as it is.
  const auto staged =
      std::chrono::floor<std::chrono::minutes>(fs::file_time_type::clock::now() - std::chrono::hours(24 * 400));
  fs::last_write_time(stage_ / "vidorra", staged);
  fs::last_write_time(stage_ / "hosts.lst", staged);

  EXPECT_EQ(RunUpdater().err, "");
  EXPECT_EQ(ReadBytes(program_ / "vidorra"), "new program");
  EXPECT_EQ(fs::last_write_time(program_ / "vidorra"), staged);
  EXPECT_EQ(fs::status(program_ / "vidorra").permissions(),
            fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
  EXPECT_EQ(ReadBytes(program_ / "hosts.lst"), "new hosts");
  EXPECT_EQ(fs::last_write_time(program_ / "hosts.lst"), staged);
  EXPECT_EQ(ReadBytes(program_ / ".hidden"), "new hidden file");
  EXPECT_EQ(ReadBytes(program_ / "Data" / "Default" / "default.vdl"), "old library");
  EXPECT_FALSE(fs::exists(stage_));
}

// Staged folders are merged into the folders of their names file by file, new folders are
// made, and whatever cannot go in stays staged and is named on standard error: a file where
// a folder stands, a folder where a file stands.
TEST_F(UpdaterTest, StagedFoldersAreMergedFileByFile) {
  WriteBytes(program_ / "Data" / "Default" / "channel.chl", "old channels");
  WriteBytes(program_ / "Data" / "Default" / "macros.mcl", "untouched macros");
  fs::create_directories(program_ / "Sounds");
  fs::create_directories(program_ / "Backup");
  WriteBytes(program_ / "Docs", "a file named like a folder");
  WriteBytes(stage_ / "Backup" / "week.zip", "staged backup");
  WriteBytes(stage_ / "Data" / "Default" / "channel.chl", "new channels");
  WriteBytes(stage_ / "Data" / "Extra" / "Deep" / "region.vdl", "new library");
  WriteBytes(stage_ / "Plugins" / "Export.vdp", "new plug-in");
  WriteBytes(stage_ / "Sounds", "a staged file named like a folder");
  WriteBytes(stage_ / "Docs" / "readme.txt", "staged readme");
  WriteBytes(stage_ / "vidorra", "new program");

  const TRunResult r = RunUpdater();
  EXPECT_EQ(ReadBytes(program_ / "Data" / "Default" / "channel.chl"), "new channels");
  EXPECT_EQ(ReadBytes(program_ / "Data" / "Default" / "macros.mcl"), "untouched macros");
  EXPECT_EQ(ReadBytes(program_ / "Data" / "Extra" / "Deep" / "region.vdl"), "new library");
  EXPECT_EQ(ReadBytes(program_ / "Plugins" / "Export.vdp"), "new plug-in");
  EXPECT_EQ(ReadBytes(program_ / "Backup" / "week.zip"), "staged backup");
  EXPECT_EQ(ReadBytes(program_ / "vidorra"), "new program");
  EXPECT_TRUE(fs::is_directory(program_ / "Sounds"));
  EXPECT_TRUE(fs::is_empty(program_ / "Sounds"));
  EXPECT_EQ(ReadBytes(program_ / "Docs"), "a file named like a folder");

  EXPECT_EQ(Names(stage_), (std::set<std::string>{"Docs", "Sounds", "~VDRUPD.SUM"}));
  EXPECT_EQ(Names(stage_ / "Docs"), (std::set<std::string>{"readme.txt"}));
  EXPECT_NE(r.err.find("a folder stands where the file goes, left in ~VDRUPD.TMP/Sounds\n"), std::string::npos)
      << r.err;
  EXPECT_NE(r.err.find("a file stands where the folder goes, left in ~VDRUPD.TMP/Docs/readme.txt\n"),
            std::string::npos) << r.err;
}

// A staged name finds the entry that differs from it only in letter case, as the program
// finds its files, instead of putting a second one beside it.
TEST_F(UpdaterTest, StagedNamesMatchExistingOnesIgnoringLetterCase) {
  WriteBytes(program_ / "Data" / "Default" / "Channel.chl", "old channels");
  WriteBytes(program_ / "Data" / "Default" / "Macros.mcl", "old macros");
  WriteBytes(stage_ / "DATA" / "default" / "CHANNEL.CHL", "new channels");
  WriteBytes(stage_ / "DATA" / "default" / "MACROS.MCL", "new macros");

  RunUpdater();
  EXPECT_EQ(Names(program_), (std::set<std::string>{"Data", "updater"}));
  // Every name of a folder finds its match, not only the first one looked up there.
  EXPECT_EQ(Names(program_ / "Data" / "Default"), (std::set<std::string>{"Channel.chl", "Macros.mcl"}));
  EXPECT_EQ(ReadBytes(program_ / "Data" / "Default" / "Channel.chl"), "new channels");
  EXPECT_EQ(ReadBytes(program_ / "Data" / "Default" / "Macros.mcl"), "new macros");
  EXPECT_FALSE(fs::exists(stage_));
}

// A file replaces its target by one rename: the installed file is the staged one itself,
// and a hard link to the old file keeps the old text (nothing wrote into the old file).
TEST_F(UpdaterTest, AFileIsReplacedByRenameNotRewritten) {
  WriteBytes(program_ / "vidorra", "old program");
  fs::create_hard_link(program_ / "vidorra", dir_.path() / "old-copy");
  WriteBytes(stage_ / "vidorra", "new program");
  struct stat staged {};
  ASSERT_EQ(::stat((stage_ / "vidorra").c_str(), &staged), 0);

  RunUpdater();
  struct stat installed {};
  ASSERT_EQ(::stat((program_ / "vidorra").c_str(), &installed), 0);
  EXPECT_EQ(installed.st_ino, staged.st_ino);
  EXPECT_EQ(ReadBytes(program_ / "vidorra"), "new program");
  EXPECT_EQ(ReadBytes(dir_.path() / "old-copy"), "old program");
}

// Links are never followed, neither in the program folder nor in the staging folder, and a
// staged link is not installed at all: only regular files and folders go in.
TEST_F(UpdaterTest, LinksAreNeverFollowedNorInstalled) {
  const fs::path outside = dir_.path() / "outside";
  WriteBytes(outside / "target.txt", "outside file");
  WriteBytes(outside / "Folder" / "kept.txt", "outside folder");
  WriteBytes(outside / "staged-elsewhere" / "evil", "from outside");

  // A link in the program folder where a staged file goes is replaced, not written through.
  fs::create_symlink(outside / "target.txt", program_ / "settings.txt");
  WriteBytes(stage_ / "settings.txt", "new settings");
  // A link in the program folder where a staged folder goes: the folder is not merged.
  fs::create_directory_symlink(outside / "Folder", program_ / "Skins");
  WriteBytes(stage_ / "Skins" / "kept.txt", "staged over a linked folder");
  // Staged links, at the top and inside a staged folder.
  fs::create_symlink(outside / "target.txt", stage_ / "link.txt");
  WriteBytes(stage_ / "Plugins" / "Export.vdp", "new plug-in");
  fs::create_directory_symlink(outside / "Folder", stage_ / "Plugins" / "linked");

  const TRunResult r = RunUpdater();
  EXPECT_FALSE(fs::is_symlink(program_ / "settings.txt"));
  EXPECT_EQ(ReadBytes(program_ / "settings.txt"), "new settings");
  EXPECT_EQ(ReadBytes(outside / "target.txt"), "outside file");
  EXPECT_TRUE(fs::is_symlink(program_ / "Skins"));
  EXPECT_EQ(ReadBytes(outside / "Folder" / "kept.txt"), "outside folder");
  EXPECT_EQ(ReadBytes(program_ / "Plugins" / "Export.vdp"), "new plug-in");
  EXPECT_FALSE(fs::exists(fs::symlink_status(program_ / "link.txt")));
  EXPECT_FALSE(fs::exists(fs::symlink_status(program_ / "Plugins" / "linked")));
  EXPECT_TRUE(fs::is_symlink(stage_ / "link.txt"));
  EXPECT_TRUE(fs::is_symlink(stage_ / "Plugins" / "linked"));
  EXPECT_EQ(ReadBytes(stage_ / "Skins" / "kept.txt"), "staged over a linked folder");
  for (const char* left : {"link.txt", "Plugins/linked", "Skins"})
    EXPECT_NE(r.err.find(left), std::string::npos) << left << "\n" << r.err;

  // A staging folder that is a link is not the program's staging folder.
  fs::remove_all(stage_);
  fs::create_directory_symlink(outside / "staged-elsewhere", stage_);
  ASSERT_TRUE(plat::WriteAutostart(plat::AutostartKind::RunOnce, (program_ / "updater").string()));
  RunUpdater();
  EXPECT_FALSE(fs::exists(program_ / "evil"));
  EXPECT_TRUE(fs::is_symlink(stage_));
  EXPECT_EQ(ReadBytes(outside / "staged-elsewhere" / "evil"), "from outside");
}

// Only what the update window verified goes in: a file it did not list, one whose bytes
// changed after it listed them, a folder holding neither, all stay staged and are named;
// without a usable list sealed by this user's program for this folder nothing goes in.
TEST_F(UpdaterTest, OnlyFilesTheUpdateWindowVerifiedAreInstalled) {
  WriteBytes(program_ / "vidorra", "old program");
  WriteBytes(program_ / "hosts.lst", "old hosts");
  WriteBytes(stage_ / "vidorra", "new program");
  WriteBytes(stage_ / "hosts.lst", "swapped hosts");
  WriteBytes(stage_ / "planted.so", "never verified");
  WriteBytes(stage_ / "Plugins" / "Evil.vdp", "never verified");
  Vouch({{{"vidorra", plat::Sha256Hex("new program")}}, {{"hosts.lst", plat::Sha256Hex("new hosts")}}});

  const TRunResult r = RunUpdater(false);
  EXPECT_EQ(ReadBytes(program_ / "vidorra"), "new program");
  EXPECT_EQ(ReadBytes(program_ / "hosts.lst"), "old hosts");
  EXPECT_EQ(Names(program_), (std::set<std::string>{"updater", "vidorra", "hosts.lst", "~VDRUPD.TMP"}));
  EXPECT_EQ(Names(stage_), (std::set<std::string>{"hosts.lst", "planted.so", "Plugins", "~VDRUPD.SUM"}));
  EXPECT_NE(r.err.find("changed since the update window verified it, left in ~VDRUPD.TMP/hosts.lst\n"),
            std::string::npos) << r.err;
  EXPECT_NE(r.err.find("not verified by the update window, left in ~VDRUPD.TMP/planted.so\n"), std::string::npos)
      << r.err;
  EXPECT_NE(r.err.find("not verified by the update window, left in ~VDRUPD.TMP/Plugins/Evil.vdp\n"),
            std::string::npos) << r.err;

  const std::vector<TStagedEntry> newer = {{{"vidorra", plat::Sha256Hex("newer")}}};
  const struct {
    const char* name;
    std::function<std::string()> list;  // nothing: no list at all
  } lists[] = {
      {"no list", nullptr},
      {"a list without a seal", [&] { return FormatStagedManifest(newer); }},
      {"a list of the earlier form", [] { return "vidorra-staged 2\nentry\n" + plat::Sha256Hex("newer") + " vidorra\n"; }},
      {"a line added after sealing",
       [&] {
         std::string text = Sealed({{{"hosts.lst", plat::Sha256Hex("new hosts")}}});
         return text.insert(text.rfind("seal "), plat::Sha256Hex("newer") + " vidorra\n");
       }},
      {"sealed for another program folder",
       [&] { return *SealStagedManifest(newer, fs::canonical(elsewhere_)); }},
      {"sealed with another user's key",
       [&] {
         const std::string text = Sealed(newer);
         fs::remove(plat::SecretKeyPath());
         return text;
       }},
      {"a path leading out",
       [&] { return Sealed({{{"vidorra", plat::Sha256Hex("newer")}, {"../outside", plat::Sha256Hex("x")}}}); }},
      // The update's own names are no place to install to, the staging folder above all.
      {"the staging folder's own name", [&] { return Sealed({{{"~VDRUPD.TMP/vidorra", plat::Sha256Hex("newer")}}}); }},
  };
  for (const auto& c : lists) {
    SCOPED_TRACE(c.name);
    fs::remove_all(stage_);
    WriteBytes(stage_ / "vidorra", "newer");
    WriteBytes(stage_ / "~VDRUPD.TMP" / "vidorra", "newer");
    if (c.list) WriteBytes(stage_ / "~VDRUPD.SUM", c.list());
    ASSERT_TRUE(plat::WriteAutostart(plat::AutostartKind::RunOnce, (program_ / "updater").string()));
    RunUpdater(false);
    EXPECT_EQ(ReadBytes(program_ / "vidorra"), "new program");
    EXPECT_EQ(ReadBytes(stage_ / "vidorra"), "newer");
    EXPECT_EQ(ReadBytes(stage_ / "~VDRUPD.TMP" / "vidorra"), "newer");
  }
}

// One file of an update changed after the window verified it, or one that cannot go to its
// place, holds back every file of its entry before any of them moves, and the old files stay
// as they were; the other entries go in.
TEST_F(UpdaterTest, OneSpoiledFileHoldsBackItsWholeEntry) {
  const struct {
    const char* name;
    std::function<void(const fs::path& stage, const fs::path& program)> spoil;
    const char* why;  // named for the file that holds the entry back
    const char* file;
  } cases[] = {
      {"a file changed after it was verified",
       [](const fs::path& stage, const fs::path&) { WriteBytes(stage / "Plugins" / "Export.vdp", "swapped plug-in"); },
       "changed since the update window verified it", "Plugins/Export.vdp"},
      {"a file gone",
       [](const fs::path& stage, const fs::path&) { fs::remove(stage / "Plugins" / "Export.vdp"); },
       "not the regular file the update window staged", "Plugins/Export.vdp"},
      {"a file made a link",
       [](const fs::path& stage, const fs::path& program) {
         fs::remove(stage / "Plugins" / "Export.vdp");
         fs::create_symlink(program / "hosts.lst", stage / "Plugins" / "Export.vdp");
       },
       "not the regular file the update window staged", "Plugins/Export.vdp"},
      {"a folder where a file goes",
       [](const fs::path&, const fs::path& program) {
         fs::remove(program / "Plugins" / "Export.vdp");
         fs::create_directories(program / "Plugins" / "Export.vdp");
       },
       "a folder stands where the file goes", "Plugins/Export.vdp"},
      {"a file where a folder goes",
       [](const fs::path&, const fs::path& program) {
         fs::remove_all(program / "Plugins");
         WriteBytes(program / "Plugins", "a file named like the folder");
       },
       "a file stands where the folder goes", "Plugins/Export.vdp"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(stage_);
    fs::remove_all(program_ / "Plugins");
    WriteBytes(program_ / "vidorra", "old program");
    WriteBytes(program_ / "Plugins" / "Export.vdp", "old plug-in");
    WriteBytes(program_ / "hosts.lst", "old hosts");
    WriteBytes(stage_ / "vidorra", "new program");
    WriteBytes(stage_ / "Plugins" / "Export.vdp", "new plug-in");
    WriteBytes(stage_ / "hosts.lst", "new hosts");
    Vouch({{{"vidorra", plat::Sha256Hex("new program")}, {"Plugins/Export.vdp", plat::Sha256Hex("new plug-in")}},
           {{"hosts.lst", plat::Sha256Hex("new hosts")}}});
    c.spoil(stage_, program_);
    ASSERT_TRUE(plat::WriteAutostart(plat::AutostartKind::RunOnce, (program_ / "updater").string()));

    const TRunResult r = RunUpdater(false);
    EXPECT_EQ(ReadBytes(program_ / "vidorra"), "old program");
    EXPECT_EQ(ReadBytes(stage_ / "vidorra"), "new program");
    EXPECT_EQ(ReadBytes(program_ / "hosts.lst"), "new hosts") << "another entry goes in";
    EXPECT_NE(r.err.find(std::string(c.why) + ", left in ~VDRUPD.TMP/" + c.file + "\n"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("held back with the other files of its update, left in ~VDRUPD.TMP/vidorra\n"),
              std::string::npos) << r.err;
  }
}

// Where the file system cannot swap two names (a program folder on vfat, NFS or CIFS), each
// old file is set aside beside its staged one before its name is taken: a later file of the
// entry that cannot be moved brings every old file back, and nothing is left aside.
TEST_F(UpdaterTest, WhereNamesCannotBeSwappedAnEntryStillGoesInWholeOrNotAtAll) {
  const struct {
    const char* name;
    bool oldSecond;  // an old zz.txt stands in the program folder
    TNoNameSwaps::Fails fails;
    bool installed;
  } cases[] = {
      {"every move made", true, nullptr, true},
      {"every move made, the second file new", false, nullptr, true},
      {"the second move fails", true,
       [](const std::string& from, const std::string& to) { return from == "zz.txt" && to == "zz.txt"; }, false},
      {"the second move fails, the second file new", false,
       [](const std::string& from, const std::string& to) { return from == "zz.txt" && to == "zz.txt"; }, false},
      {"the second old file cannot be set aside", true,
       [](const std::string&, const std::string& to) { return to == "zz.txt.~old"; }, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(stage_);
    fs::remove(program_ / "zz.txt");
    WriteBytes(program_ / "vidorra", "old program");
    if (c.oldSecond) WriteBytes(program_ / "zz.txt", "old text");
    WriteBytes(stage_ / "vidorra", "new program");
    WriteBytes(stage_ / "zz.txt", "new text");
    Vouch({{{"vidorra", plat::Sha256Hex("new program")}, {"zz.txt", plat::Sha256Hex("new text")}}});

    std::string said;
    {
      const TNoNameSwaps noSwaps(c.fails);
      said = InstallHere();
    }
    EXPECT_EQ(ReadBytes(program_ / "vidorra"), c.installed ? "new program" : "old program");
    if (c.installed || c.oldSecond) {
      EXPECT_EQ(ReadBytes(program_ / "zz.txt"), c.installed ? "new text" : "old text");
    } else {
      EXPECT_FALSE(fs::exists(program_ / "zz.txt"));
    }
    std::set<std::string> names = {"updater", "vidorra"};
    if (c.installed || c.oldSecond) names.insert("zz.txt");
    if (!c.installed) names.insert("~VDRUPD.TMP");
    EXPECT_EQ(Names(program_), names) << "nothing is left aside";
    if (c.installed) {
      EXPECT_EQ(said, "");
      EXPECT_FALSE(fs::exists(stage_));
    } else {
      EXPECT_EQ(Names(stage_), (std::set<std::string>{"vidorra", "zz.txt", "~VDRUPD.SUM"}));
      EXPECT_EQ(ReadBytes(stage_ / "vidorra"), "new program");
      EXPECT_EQ(ReadBytes(stage_ / "zz.txt"), "new text");
      EXPECT_NE(said.find("it could not be moved, left in ~VDRUPD.TMP/zz.txt\n"), std::string::npos) << said;
      EXPECT_NE(said.find("held back with the other files of its update, left in ~VDRUPD.TMP/vidorra\n"),
                std::string::npos) << said;
    }
    fs::remove_all(stage_);
  }
}

}  // namespace
