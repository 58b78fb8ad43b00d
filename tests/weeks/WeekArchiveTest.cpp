// The file rules of the week archive: which names of a backup week may enter the data
// package, and when one folder counts as lying inside another.
#include <gtest/gtest.h>

#include <filesystem>

#include "TempDir.h"
#include "Text1251.h"
#include "WeekArchive.h"

namespace fs = std::filesystem;

TEST(WeekArchive, OnlyListingFileNamesMayEnterTheDataPackage) {
  struct Case {
    const char* name;
    bool allowed;
  } const cases[] = {
      {"orb.vdg", true},
      {"Канал 1.vdg", true},
      {"notes.txt", true},
      {"evil.vdc", false},
      {"EVIL.VDC", false},
      {"tool.Vdp", false},
      {"pics.vdl", false},
      {"a.vdc.vdg", false},
      {"dir.crc", false},
      {"DIR.CRC", false},
      {"old.dir.crc", true},
      {".hidden", false},
      {"..\\..\\escape.vdg", false},
      {"a/b.vdg", false},
      {"", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(IsWeekFileToOpen(W(c.name)), c.allowed);
  }
}

class WeekArchiveFolders : public IsolatedTest {};

TEST_F(WeekArchiveFolders, AFolderLiesWithinItselfAndItsSubFoldersOnly) {
  const fs::path root = dir_.path();
  fs::create_directories(root / "data" / "11.03.2024");
  fs::create_directories(root / "database");
  fs::create_symlink(root / "data", root / "alias");
  const std::string r = root.string();
  struct Case {
    std::string inner, outer;
    bool within;
  } const cases[] = {
      {r + "/data", r + "/data", true},
      {r + "/data/", r + "/data", true},
      {r + "/data\\11.03.2024", r + "/data/", true},
      {r + "/data/11.03.2024/new", r + "/data", true},  // not there yet
      {r + "/data/../data/11.03.2024", r + "/data", true},
      {r + "/alias/11.03.2024", r + "/data", true},     // through a link
      {r + "/database", r + "/data", false},            // a name that merely begins alike
      {r + "/data", r + "/data/11.03.2024", false},
      {r, r + "/data", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.inner + " in " + c.outer);
    EXPECT_EQ(FolderWithin(c.inner, c.outer), c.within);
  }
}
