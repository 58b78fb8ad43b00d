/*
 * Checks the path layer that lets the program use backslashes, any letter case and 1251 bytes on a
 * file system with slashes, exact case and UTF-8 names. Resolution is tested first, through
 * ToFsPath and ToFsPathBelow, and then the operations that take such paths: file tests, listing,
 * deletion, making folders and changing the current folder. The tests build their trees with
 * std::filesystem, so the expected spelling on disk does not depend on the code under test.
 */
#include "Paths.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include <gtest/gtest.h>

#include "Encoding.h"
#include "TempDir.h"
#include "TextFile.h"

namespace fs = std::filesystem;

namespace {

class PathsTest : public IsolatedTest {};

// Keeps the order of the entries, so a comparison checks the sorting of a listing as well as its
// content.
std::vector<std::string> Names(const std::vector<plat::DirEntry>& entries) {
  std::vector<std::string> names;
  for (const auto& e : entries) names.push_back(e.name);
  return names;
}

}  // namespace

TEST_F(PathsTest, ResolvesEachExistingComponentIgnoringCase) {
  fs::create_directories("data/Default");
  dir_.Write("work/data/Default/channel.chl", "x");
  fs::create_directories("Каналы/Первый");

  // asked is what the program passes, in 1251 bytes; expected is the UTF-8 name on disk. In
  // "DATA\\Default\\New\\sub\\x.vdg" the first two parts match folders and take their spelling,
  // then New is not found, so it and the rest stay as written and just the delimiters change.
  struct Case {
    std::string asked;
    std::string expected;
  } const cases[] = {
      {"Data\\DEFAULT\\Channel.CHL", "data/Default/channel.chl"},
      {"data/default/", "data/Default/"},                       // a final delimiter stays
      {"DATA\\Default\\New\\sub\\x.vdg", "data/Default/New/sub/x.vdg"},  // missing parts kept as written
      {W1251("КАНАЛЫ\\ПЕРВЫЙ"), "Каналы/Первый"},                 // Cyrillic, by the 1251 casing
      {"data//Default\\.\\CHANNEL.chl", "data/Default/./channel.chl"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(plat::ToFsPath(c.asked).native(), c.expected) << c.asked;

  // Below a folder already resolved, by disk or by the listings read once, the same names.
  const fs::path here = fs::current_path();
  // One object serves all the cases, so later ones can be answered from folders listed earlier.
  // That holds because the tree does not change during the loop.
  plat::TFolderListings listings;
  for (const Case& c : cases) {
    if (c.asked.empty()) continue;
    const std::string expected = here.native() + "/" + c.expected;
    EXPECT_EQ(plat::ToFsPathBelow(here, c.asked).native(), expected) << c.asked;
    EXPECT_EQ(plat::ToFsPathBelow(here, c.asked, &listings).native(), expected) << c.asked;
  }

  EXPECT_TRUE(plat::FileExists("Data\\DEFAULT\\Channel.CHL"));
  EXPECT_EQ(plat::ReadWholeFile(std::string_view("DATA\\default\\CHANNEL.chl")), "x");
  // The way back gives the spelling found on disk, not the one asked for, and returns it in 1251
  // bytes.
  EXPECT_EQ(plat::FromFsPath(plat::ToFsPath(W1251("каналы/первый"))), W1251("Каналы/Первый"));
}

TEST_F(PathsTest, ResolvesAbsolutePathsAndPrefersTheExactName) {
  // The two files differ just in case, so this test needs a file system that tells them apart;
  // elsewhere the second write would overwrite the first.
  dir_.Write("work/A.txt", "upper");
  dir_.Write("work/a.txt", "lower");
  const std::string root = plat::FromFsPath(fs::current_path());

  EXPECT_EQ(plat::ToFsPath("a.txt").native(), "a.txt");
  EXPECT_EQ(plat::ToFsPath("A.txt").native(), "A.txt");
  // Neither spelling as asked: the first of the two in listing order.
  EXPECT_EQ(plat::ToFsPath("a.TXT").native(), "A.txt");
  plat::TFolderListings listings;
  // The expected name is derived from ToFsPath, so a lookup through the listings must choose the
  // same file as a lookup on disk, also for "a.TXT", which matches neither name exactly.
  for (const char* asked : {"a.txt", "A.txt", "a.TXT"})
    EXPECT_EQ(plat::ToFsPathBelow(".", asked, &listings), plat::ToFsPath(asked).native() == "a.txt" ? "./a.txt" : "./A.txt") << asked;
  EXPECT_EQ(plat::ToFsPath(root + "\\A.TXT").native(), fs::current_path().native() + "/A.txt");
}

// A real folder whose name holds "\\" - a program folder unpacked under such a name - is
// kept as it is in an absolute path; the "\\" the program writes between its own names
// still separate, and a relative path never takes a "\\" for part of a name.
TEST_F(PathsTest, ABackslashInARealFolderNameIsKeptInAbsolutePaths) {
  // Here the backslashes are part of the names: "Apps\\2.1" is one folder. The file "Data\\Pack"
  // stands beside a real Data/Pack folder, so taking the wrong one of the two would show.
  fs::create_directories("Apps\\2.1/Vid\\orra/Plugins/sub");
  dir_.Write("work/Apps\\2.1/Vid\\orra/Plugins/sub/Tool.vdp", "t");
  fs::create_directories("Data/Pack");
  dir_.Write("work/Data\\Pack", "a file named like a path");
  const std::string root = plat::FromFsPath(fs::current_path());
  const std::string cwd = fs::current_path().native();

  // In the second case "Apps\\2.1" and "Vid\\orra" exist under exactly those names and are kept
  // whole. "Plugins\\SUB\\tool.vdp" is no such name, so it is split and its parts are matched
  // ignoring case.
  struct Case {
    std::string asked;
    std::string expected;
  } const cases[] = {
      {root + "/Apps\\2.1/Vid\\orra/", cwd + "/Apps\\2.1/Vid\\orra/"},
      {root + "/Apps\\2.1/Vid\\orra/Plugins\\SUB\\tool.vdp", cwd + "/Apps\\2.1/Vid\\orra/Plugins/sub/Tool.vdp"},
      {root + "/apps\\2.1/x", cwd + "/apps/2.1/x"},              // only the exact name is a name
      {root + "/Apps\\2.1/New\\Folder\\", cwd + "/Apps\\2.1/New/Folder/"},  // to be made: separators
      {"Data\\Pack", "Data/Pack"},                                // relative: always a separator
      {root + "\\Data\\Pack", cwd + "/Data/Pack"},
  };
  for (const Case& c : cases) EXPECT_EQ(plat::ToFsPath(c.asked).native(), c.expected) << c.asked;

  const std::string program = root + "/Apps\\2.1/Vid\\orra/";
  EXPECT_TRUE(plat::DirectoryExists(program + "Plugins\\"));
  EXPECT_TRUE(plat::FileExists(program + "Plugins\\sub\\Tool.vdp"));
  ASSERT_EQ(plat::ListDir(program + "Plugins\\sub\\").size(), 1u);
  ASSERT_TRUE(plat::SetCurrentDir(program));
  // GetCurrentDir ends its result with a slash, as program does, so the two compare equal without
  // trimming.
  EXPECT_EQ(plat::GetCurrentDir(), program);
}

TEST_F(PathsTest, ListDirSortsAsNtfsAndNeverFollowsLinks) {
  for (const char* name : {"b.txt", "A.txt", "C.txt", "_under", "~tilde"}) dir_.Write(std::string("work/list/") + name, "");
  dir_.Write(std::string("work/list/") + "\xD0\xB0.txt", "");  // Cyrillic а: after every Latin letter
  fs::create_directories("list/Sub");
  fs::create_directories("elsewhere/inner");
  fs::create_directory_symlink(fs::absolute("elsewhere"), "list/link");

  const auto entries = plat::ListDir("list\\");
  // Sorted by upper-cased names: '_' (0x5F) and '~' (0x7E) come after the S of "SUB", and the
  // Cyrillic name comes last. It was created with the UTF-8 bytes D0 B0 and is listed as the
  // single 1251 byte E0.
  EXPECT_EQ(Names(entries), (std::vector<std::string>{"A.txt", "b.txt", "C.txt", "link", "Sub", "_under", "~tilde",
                                                      "\xE0.txt"}));
  for (const auto& e : entries) {
    // The link points to a folder, yet isDir is false for it, so a walk that descends by isDir
    // does not leave the tree through a link.
    EXPECT_EQ(e.isDir, e.name == "Sub") << e.name;
    EXPECT_EQ(e.isSymlink, e.name == "link") << e.name;
  }
  EXPECT_TRUE(plat::ListDir("no such folder").empty());
  EXPECT_TRUE(plat::ListDir("list/b.txt").empty());
}

TEST(PathsOrder, NtfsOrderComparesUpperCasedUtf16) {
  EXPECT_TRUE(plat::NameLessNtfs("abc", "ABD"));
  EXPECT_FALSE(plat::NameLessNtfs("ABD", "abc"));
  // A name that is the beginning of another sorts before it.
  EXPECT_TRUE(plat::NameLessNtfs("ab", "abc"));
  EXPECT_TRUE(plat::NameLessNtfs("Z", "_"));                      // '_' (0x5F) follows 'Z'; 'z' would not
  EXPECT_TRUE(plat::NameLessNtfs("\xC0", "\x96"));                 // А (U+0410) before – (U+2013), unlike bytes
  EXPECT_TRUE(plat::NameLessNtfs("\xB8", "\xC0"));                 // ё upper-cases to Ё (U+0401)
}

TEST_F(PathsTest, FileAndFolderTestsFollowLinksButDeletionDoesNot) {
  dir_.Write("work/target.txt", "t");
  fs::create_directory("folder");
  fs::create_symlink(fs::absolute("target.txt"), "file-link");
  fs::create_directory_symlink(fs::absolute("folder"), "folder-link");
  // A FIFO exists but is not a regular file, so FileExists must say no.
  ASSERT_EQ(::mkfifo("fifo", 0600), 0);

  EXPECT_TRUE(plat::FileExists("file-link"));
  EXPECT_FALSE(plat::FileExists("folder"));
  EXPECT_FALSE(plat::FileExists("fifo"));
  EXPECT_TRUE(plat::DirectoryExists("FOLDER-LINK"));
  EXPECT_FALSE(plat::DirectoryExists("target.txt"));

  EXPECT_FALSE(plat::DeleteFileAt("folder"));
  EXPECT_TRUE(fs::is_directory("folder"));
  // The link itself is removed although it leads to a folder; the real folder was refused just
  // above and is still there afterwards.
  EXPECT_TRUE(plat::DeleteFileAt("folder-link"));
  EXPECT_TRUE(fs::is_directory("folder"));
  EXPECT_TRUE(plat::DeleteFileAt("File-Link"));
  EXPECT_TRUE(fs::exists("target.txt"));
  EXPECT_FALSE(plat::DeleteFileAt("missing"));
}

TEST_F(PathsTest, ForceDirectoriesAndCurrentFolder) {
  EXPECT_TRUE(plat::ForceDirectories("one\\Two\\three\\"));
  EXPECT_TRUE(fs::is_directory("one/Two/three"));
  EXPECT_TRUE(plat::ForceDirectories("ONE\\two"));  // exists already, in another case
  // Had the existing folder not been matched ignoring case, a second tree named ONE would now
  // stand beside "one".
  EXPECT_FALSE(fs::exists("ONE"));
  dir_.Write("work/plain", "");
  // A plain file stands where a parent folder is needed, so the call reports failure.
  EXPECT_FALSE(plat::ForceDirectories("plain\\sub"));

  const std::string before = plat::GetCurrentDir();
  EXPECT_EQ(before, plat::FromFsPath(fs::current_path()) + "/");
  EXPECT_TRUE(plat::SetCurrentDir("One\\TWO"));
  EXPECT_EQ(fs::current_path(), (dir_.path() / "work/one/Two"));
  EXPECT_FALSE(plat::SetCurrentDir("no such folder"));
  // The value from GetCurrentDir, with its final slash, can be passed straight back to return to
  // the earlier folder.
  EXPECT_TRUE(plat::SetCurrentDir(before));

  const std::string exe = plat::ExecutablePath();
  EXPECT_TRUE(plat::FileExists(exe)) << exe;
}
