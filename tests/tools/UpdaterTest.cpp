// The update installer run as a program: a copy of it in a temporary program folder, started
// from another current folder, moves what ~VDRUPD.TMP holds into its own folder.
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "Autostart.h"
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
  // stay untouched.
  void RunUpdater() {
    Write(elsewhere_ / "~VDRUPD.TMP" / "decoy.txt", "decoy");
    const TRunResult r = RunProgram(program_ / "updater", {}, elsewhere_);
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(Read(elsewhere_ / "~VDRUPD.TMP" / "decoy.txt"), "decoy");
    EXPECT_FALSE(plat::ReadAutostart(plat::AutostartKind::RunOnce).has_value());
    EXPECT_FALSE(fs::exists(plat::AutostartFile(plat::AutostartKind::RunOnce)));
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
  RunUpdater();
  EXPECT_FALSE(fs::exists(stage_));
  EXPECT_EQ(Names(program_), (std::set<std::string>{"updater", "vidorra.dat"}));
  EXPECT_EQ(Read(program_ / "vidorra.dat"), "keep");
}

TEST_F(UpdaterTest, WithoutAStageFolderNothingHappensButTheRegistrationIsGone) {
  Write(program_ / "vidorra.dat", "keep");
  RunUpdater();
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

  RunUpdater();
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

  RunUpdater();
  EXPECT_EQ(Read(program_ / "Data" / "Default" / "channel.chl"), "old channels");
  EXPECT_EQ(Read(stage_ / "Data" / "Default" / "channel.chl"), "new channels");
  EXPECT_TRUE(fs::is_directory(program_ / "Sounds"));
  EXPECT_EQ(Read(stage_ / "Sounds"), "a file named like a folder");
  EXPECT_EQ(Read(program_ / "Plugins" / "Export.vdp"), "new plug-in");
  EXPECT_EQ(Read(program_ / "vidorra"), "new program");
  EXPECT_TRUE(fs::is_empty(program_ / "Backup"));
  EXPECT_EQ(Names(stage_), (std::set<std::string>{"Backup", "Data", "Sounds"}));
}

// Links are moved and deleted as links: nothing they name outside the folder is touched.
TEST_F(UpdaterTest, LinksAreNeverFollowed) {
  const fs::path outside = dir_.path() / "outside";
  Write(outside / "target.txt", "outside file");
  Write(outside / "staged-elsewhere" / "evil", "from outside");

  fs::create_symlink(outside / "target.txt", program_ / "settings.txt");
  Write(stage_ / "settings.txt", "new settings");
  fs::create_symlink(outside / "target.txt", stage_ / "link.txt");

  RunUpdater();
  EXPECT_FALSE(fs::is_symlink(program_ / "settings.txt"));
  EXPECT_EQ(Read(program_ / "settings.txt"), "new settings");
  ASSERT_TRUE(fs::is_symlink(program_ / "link.txt"));
  EXPECT_EQ(fs::read_symlink(program_ / "link.txt"), outside / "target.txt");
  EXPECT_EQ(Read(outside / "target.txt"), "outside file");
  EXPECT_FALSE(fs::exists(stage_));

  // A stage folder that is a link is not the program's stage folder.
  fs::create_symlink(outside / "staged-elsewhere", stage_);
  ASSERT_TRUE(plat::WriteAutostart(plat::AutostartKind::RunOnce, (program_ / "updater").string()));
  RunUpdater();
  EXPECT_FALSE(fs::exists(program_ / "evil"));
  EXPECT_TRUE(fs::is_symlink(stage_));
  EXPECT_EQ(Read(outside / "staged-elsewhere" / "evil"), "from outside");
}

}  // namespace
