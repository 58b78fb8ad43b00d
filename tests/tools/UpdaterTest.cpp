// The update installer run as a program: a copy of it in a temporary program folder, started
// from another current folder, moves what ~VDRUPD.TMP holds into its own folder.
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "Autostart.h"
#include "Canary.h"
#include "RunProgram.h"
#include "TempDir.h"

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

  // Runs the updater from a current folder that has a ~VDRUPD.TMP of its own, which must
  // stay untouched. What it wrote to standard error.
  std::string RunUpdater() {
    Write(elsewhere_ / "~VDRUPD.TMP" / "decoy.txt", "decoy");
    const TRunResult r = RunProgram(program_ / "updater", {}, elsewhere_);
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(Read(elsewhere_ / "~VDRUPD.TMP" / "decoy.txt"), "decoy");
    EXPECT_FALSE(plat::ReadAutostart(plat::AutostartKind::RunOnce).has_value());
    EXPECT_FALSE(fs::exists(plat::AutostartFile(plat::AutostartKind::RunOnce)));
    return r.err;
  }

  static void Write(const fs::path& p, const std::string& text) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary | std::ios::trunc) << text;
  }
  static std::string Read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  static std::set<std::string> Names(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) names.insert(e.path().filename().string());
    return names;
  }

  fs::path program_, stage_, elsewhere_;
};

TEST_F(UpdaterTest, AnEmptyStageFolderIsRemovedAndNothingElseChanges) {
  Write(program_ / "vidorra.dat", "keep");
  fs::create_directories(stage_);
  EXPECT_EQ(RunUpdater(), "");
  EXPECT_FALSE(fs::exists(stage_));
  EXPECT_EQ(Names(program_), (std::set<std::string>{"updater", "vidorra.dat"}));
  EXPECT_EQ(Read(program_ / "vidorra.dat"), "keep");
}

TEST_F(UpdaterTest, WithoutAStageFolderNothingHappensButTheRegistrationIsGone) {
  Write(program_ / "vidorra.dat", "keep");
  EXPECT_EQ(RunUpdater(), "");
  EXPECT_EQ(Names(program_), (std::set<std::string>{"updater", "vidorra.dat"}));
}

TEST_F(UpdaterTest, ReplacesAndAddsFilesKeepingTheStagedDates) {
  Write(program_ / "vidorra", "old program");
  Write(program_ / "Data" / "Default" / "default.vdl", "old library");
  Write(stage_ / "vidorra", "new program");
  Write(stage_ / ".hidden", "new hidden file");
  Write(stage_ / "hosts.lst", "new hosts");
  const auto staged = fs::file_time_type::clock::now() - std::chrono::hours(24 * 400);
  fs::last_write_time(stage_ / "vidorra", staged);
  fs::last_write_time(stage_ / "hosts.lst", staged);

  EXPECT_EQ(RunUpdater(), "");
  EXPECT_EQ(Read(program_ / "vidorra"), "new program");
  EXPECT_EQ(fs::last_write_time(program_ / "vidorra"), staged);
  EXPECT_EQ(Read(program_ / "hosts.lst"), "new hosts");
  EXPECT_EQ(fs::last_write_time(program_ / "hosts.lst"), staged);
  EXPECT_EQ(Read(program_ / ".hidden"), "new hidden file");
  EXPECT_EQ(Read(program_ / "Data" / "Default" / "default.vdl"), "old library");
  EXPECT_FALSE(fs::exists(stage_));
}

// A staged folder moves in whole when its name is free, and is never merged into an existing
// folder: it stays staged, and so does the stage folder. The same holds for a staged file
// whose name an existing folder takes.
TEST_F(UpdaterTest, AStagedFolderIsNotMergedIntoAnExistingOne) {
  Write(program_ / "Data" / "Default" / "channel.chl", "old channels");
  fs::create_directories(program_ / "Sounds");
  fs::create_directories(program_ / "Backup");  // empty: a plain rename would replace it
  Write(stage_ / "Backup" / "week.zip", "staged backup");
  Write(stage_ / "Data" / "Default" / "channel.chl", "new channels");
  Write(stage_ / "Plugins" / "Export.vdp", "new plug-in");
  Write(stage_ / "Sounds", "a file named like a folder");
  Write(stage_ / "vidorra", "new program");

  EXPECT_EQ(RunUpdater(), "");
  EXPECT_EQ(Read(program_ / "Data" / "Default" / "channel.chl"), "old channels");
  EXPECT_EQ(Read(stage_ / "Data" / "Default" / "channel.chl"), "new channels");
  EXPECT_TRUE(fs::is_directory(program_ / "Sounds"));
  EXPECT_EQ(Read(stage_ / "Sounds"), "a file named like a folder");
  EXPECT_EQ(Read(program_ / "Plugins" / "Export.vdp"), "new plug-in");
  EXPECT_EQ(Read(program_ / "vidorra"), "new program");
  EXPECT_TRUE(fs::is_empty(program_ / "Backup"));
  EXPECT_EQ(Names(stage_), (std::set<std::string>{"Backup", "Data", "Sounds"}));
}

// A link already in the program folder is deleted as a link, and a staged link is not
// installed: nothing a link names outside the folder is touched.
TEST_F(UpdaterTest, LinksAreNeverFollowedNorInstalled) {
  const fs::path outside = dir_.path() / "outside";
  Write(outside / "target.txt", "outside file");
  Write(outside / "staged-elsewhere" / "evil", "from outside");

  fs::create_symlink(outside / "target.txt", program_ / "settings.txt");
  Write(stage_ / "settings.txt", "new settings");
  fs::create_symlink(outside / "target.txt", stage_ / "link.txt");

  const std::string err = RunUpdater();
  EXPECT_FALSE(fs::is_symlink(program_ / "settings.txt"));
  EXPECT_EQ(Read(program_ / "settings.txt"), "new settings");
  EXPECT_FALSE(fs::exists(fs::symlink_status(program_ / "link.txt")));
  EXPECT_TRUE(fs::is_symlink(stage_ / "link.txt"));
  EXPECT_NE(err.find("~VDRUPD.TMP/link.txt"), std::string::npos) << err;
  EXPECT_EQ(Read(outside / "target.txt"), "outside file");

  // A stage folder that is a link is not the program's stage folder.
  fs::remove_all(stage_);
  fs::create_symlink(outside / "staged-elsewhere", stage_);
  ASSERT_TRUE(plat::WriteAutostart(plat::AutostartKind::RunOnce, (program_ / "updater").string()));
  EXPECT_EQ(RunUpdater(), "");
  EXPECT_FALSE(fs::exists(program_ / "evil"));
  EXPECT_TRUE(fs::is_symlink(stage_));
  EXPECT_EQ(Read(outside / "staged-elsewhere" / "evil"), "from outside");
}

// Only regular files, and folders of nothing else, are installed. Whatever else was staged -
// the program itself as a link to a shell, a link to a folder, a FIFO, a folder hiding a
// link - stays staged with the stage folder, the old file stays in place, and each is named
// on standard error.
TEST_F(UpdaterTest, OnlyRegularFilesAndTheirFoldersAreInstalled) {
  const TCanary canary(dir_.path() / "home");
  Write(program_ / "vidorra", "old program");
  Write(program_ / "hosts.lst", "old hosts");
  struct Case {
    const char* name;
    std::function<void(const fs::path&)> stage;
    bool installed;
  } const cases[] = {
      {"vidorra", [](const fs::path& p) { fs::create_symlink("/bin/sh", p); }, false},
      {"hosts.lst", [&](const fs::path& p) { fs::create_symlink(canary.File(), p); }, false},
      {"Sounds", [&](const fs::path& p) { fs::create_directory_symlink(canary.File().parent_path(), p); }, false},
      {"dangling", [](const fs::path& p) { fs::create_symlink("/nowhere/at/all", p); }, false},
      {"pipe", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }, false},
      {"Plugins",
       [&](const fs::path& p) {
         Write(p / "Export.vdp", "new plug-in");
         fs::create_directories(p / "deep");
         fs::create_symlink(canary.File(), p / "deep" / "inner.vdp");
       },
       false},
      {"Data",
       [](const fs::path& p) {
         Write(p / "Default" / "default.vdl", "new library");
         Write(p / "Default" / "channel.chl", "new channels");
       },
       true},
      {"readme.txt", [](const fs::path& p) { Write(p, "new readme"); }, true},
  };
  std::set<std::string> staged;
  for (const Case& c : cases) {
    fs::create_directories(stage_);
    c.stage(stage_ / c.name);
    if (!c.installed) staged.insert(c.name);
  }

  const std::string err = RunUpdater();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string line = std::string("~VDRUPD.TMP/") + c.name + " not installed";
    EXPECT_EQ(err.find(line) != std::string::npos, !c.installed) << err;
  }
  EXPECT_EQ(Names(stage_), staged);
  EXPECT_TRUE(IsRegularFile(program_ / "vidorra"));
  EXPECT_EQ(Read(program_ / "vidorra"), "old program");
  EXPECT_TRUE(RegularFileHolds(program_ / "hosts.lst", "old hosts"));
  EXPECT_FALSE(fs::exists(fs::symlink_status(program_ / "Sounds")));
  EXPECT_FALSE(fs::exists(fs::symlink_status(program_ / "Plugins")));
  EXPECT_FALSE(fs::exists(fs::symlink_status(program_ / "pipe")));
  EXPECT_EQ(Read(program_ / "Data" / "Default" / "default.vdl"), "new library");
  EXPECT_EQ(Read(program_ / "readme.txt"), "new readme");
  EXPECT_TRUE(canary.Unchanged());
}

}  // namespace
