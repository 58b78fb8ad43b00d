/*
 * Exercises the file and folder routines on real files: searching, listing, deleting, copying,
 * path texts, time stamps and the checksums kept in a folder's dir.crc. Tests that need files
 * build a small tree through dir_, whose "work" folder is the current folder, so "work/week" there
 * is plain "week" to the routines. Many cases plant links, pipes, dot names or names in another
 * letter case, because the routines must neither follow, block on nor miss them. The checksum
 * tests build on one another: first the bare CRC, then that of a file, then the list written by
 * WriteDirCRC, and last its comparison by CheckDirCRC.
 */
#include "Folders.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>
#include <filesystem>
#include <future>

#include <gtest/gtest.h>

#include "Canary.h"
#include "Encoding.h"
#include "HangGuard.h"
#include "Settings.h"
#include "Paths.h"
#include "TempDir.h"

namespace fs = std::filesystem;

namespace {

// Supplies dir_ and the current folder that the relative paths below depend on; the tests that
// touch no files use plain TEST instead.
class FoldersTest : public IsolatedTest {};

// Lists everything below the folder, dot names included, with a "/" after real folders. A link to
// a folder gets no "/" and is not entered, so a copied link would show. Sorting is needed because
// the iteration order is unspecified.
std::vector<std::string> Tree(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& e : fs::recursive_directory_iterator(folder))
    names.push_back(e.path().lexically_relative(folder).string() + (e.is_directory() && !e.is_symlink() ? "/" : ""));
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace

TEST_F(FoldersTest, FindFilesListsOwnFilesFirstAndSkipsDotNames) {
  dir_.Write("work/Data/Default/b.vdc", "");
  dir_.Write("work/Data/Default/A.Vdc", "");
  dir_.Write("work/Data/Default/.hidden.vdc", "");
  dir_.Write("work/Data/Default/notes.txt", "");
  dir_.Write("work/Data/Default/aa/Second.VDC", "");
  dir_.Write("work/Data/Default/aa/old.vdc.bak", "");  // the extension followed by more: no module
  dir_.Write("work/Data/Default/aa/edited.VDC~", "");
  dir_.Write("work/Data/Default/aa/vdc", "");
  dir_.Write("work/Data/Default/aa/x.vdcx", "");
  dir_.Write("work/Data/Default/aa/tail.vd", "");
  dir_.Write("work/Data/Default/.cache/c.vdc", "");
  dir_.Write("work/Data/Default/zz/deep/d.vdc", "");
  dir_.Write("work/outside/loop.vdc", "");
  // A link to a folder is not entered, which also avoids endless loops, but a link to a file
  // counts as a file: linked.vdc is expected below and link\loop.vdc is not.
  fs::create_directory_symlink(fs::absolute("outside"), "Data/Default/link");
  fs::create_symlink(fs::absolute("outside/loop.vdc"), "Data/Default/linked.vdc");
  // A pipe has a matching name but is not a regular file, so it must be left out.
  ASSERT_EQ(::mkfifo("Data/Default/pipe.vdc", 0600), 0);

  // The entry "kept" shows that results are appended and the list is not cleared first.
  std::vector<std::string> list{"kept"};
  FindFiles("Data\\Default\\", ".vdc", list);
  // Files of the folder itself come before those of its sub-folders, although "aa" would sort
  // between A.Vdc and b.vdc. Names sort without regard to case, and the extension matches in any
  // case but only at the very end.
  EXPECT_EQ(list, (std::vector<std::string>{"kept", "Data\\Default\\A.Vdc", "Data\\Default\\b.vdc",
                                            "Data\\Default\\linked.vdc", "Data\\Default\\aa\\Second.VDC",
                                            "Data\\Default\\zz\\deep\\d.vdc"}));

  list.clear();
  FindFiles("Data/Default/zz/", ".VDC", list);
  // The delimiters of the result follow the argument: given with "/", the paths come back with
  // "/".
  EXPECT_EQ(list, std::vector<std::string>{"Data/Default/zz/deep/d.vdc"});
  list.clear();
  FindFiles("no such folder\\", ".vdc", list);
  EXPECT_TRUE(list.empty());
}

TEST_F(FoldersTest, ListFolderByFlags) {
  dir_.Write("work/pkg/b.vdg", "");
  dir_.Write("work/pkg/A.vdg", "");
  dir_.Write("work/pkg/.hidden", "");
  dir_.Write("work/pkg/Week/x", "");
  fs::create_directory("pkg/.git");
  fs::create_directory("elsewhere");
  fs::create_directory_symlink(fs::absolute("elsewhere"), "pkg/Linked");

  // Folders come after files and end in a backslash. Unlike FindFiles, this treats a link to a
  // folder as a folder, and it does not descend, so Week\x never appears. With no flag set the
  // list stays empty.
  struct Case {
    int flags;
    std::vector<std::string> names;
  } const cases[] = {
      {lfFiles, {"A.vdg", "b.vdg"}},
      {lfFolders, {"Linked\\", "Week\\"}},
      {lfFiles | lfFolders, {"A.vdg", "b.vdg", "Linked\\", "Week\\"}},
      {0, {}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> list;
    ListFolder("pkg\\", c.flags, list);
    EXPECT_EQ(list, c.names) << c.flags;
  }
  std::vector<std::string> list;
  ListFolder("PKG", lfFiles, list);  // no final delimiter, another case
  EXPECT_EQ(list, (std::vector<std::string>{"A.vdg", "b.vdg"}));
}

TEST_F(FoldersTest, DeleteFolderNeverFollowsLinks) {
  dir_.Write("work/keep/precious.txt", "mine");
  dir_.Write("work/week/a.vdg", "");
  dir_.Write("work/week/sub/b.vdg", "");
  fs::create_directory_symlink(fs::absolute("keep"), "week/sub/to-folder");
  fs::create_symlink(fs::absolute("keep/precious.txt"), "week/to-file");
  fs::create_symlink(fs::absolute("nowhere"), "week/dangling");

  EXPECT_TRUE(DeleteFolder("week\\", true));
  // symlink_status looks at the entry itself. Plain exists would follow a link and report a
  // dangling one as missing even if it were left behind.
  EXPECT_FALSE(fs::exists(fs::symlink_status("week")));
  EXPECT_EQ(dir_.Read("work/keep/precious.txt"), "mine");

  // A folder that is itself a link: the link goes, what it names stays.
  fs::create_directory_symlink(fs::absolute("keep"), "pkg");
  // With false only the contents would go, and for a link that means nothing at all. The link is
  // still there afterwards: the next call succeeds, whereas removing a missing folder returns
  // false.
  EXPECT_TRUE(DeleteFolder("pkg", false));
  EXPECT_TRUE(fs::exists("keep/precious.txt"));
  EXPECT_TRUE(DeleteFolder("pkg", true));
  EXPECT_FALSE(fs::exists(fs::symlink_status("pkg")));
  EXPECT_TRUE(fs::exists("keep/precious.txt"));
}

TEST_F(FoldersTest, DeleteFolderResults) {
  // A missing folder counts as already empty, so clearing it succeeds, but it cannot be removed.
  EXPECT_TRUE(DeleteFolder("missing", false));
  EXPECT_FALSE(DeleteFolder("missing", true));
  EXPECT_FALSE(DeleteFolder("", false));  // would name the current folder

  dir_.Write("work/week/a.vdg", "");
  dir_.Write("work/week/Sub/b.vdg", "");
  // The folder is found in any letter case, and its sub-folders go along with its files.
  EXPECT_TRUE(DeleteFolder("WEEK", false));  // contents only
  EXPECT_TRUE(fs::is_directory("week"));
  EXPECT_TRUE(fs::is_empty("week"));

  // Dot-files (a stray temporary file of an interrupted write) must not keep a week alive.
  dir_.Write("work/week/.c.vdg.~1234abcd", "");
  dir_.Write("work/week/.hidden/d.vdg", "");
  dir_.Write("work/week/c.vdg", "");
  EXPECT_TRUE(DeleteFolder("week", true));
  EXPECT_FALSE(fs::exists("week"));
}

TEST_F(FoldersTest, CopyFolderCreatesTheTargetAndReportsEachFile) {
  dir_.Write("work/Data/Default/channel.chl", "channels");
  dir_.Write("work/Data/Default/06.01.2003/ch1.vdg", "week");
  dir_.Write("work/Data/Default/.hidden", "");
  fs::create_directory("elsewhere");
  fs::create_directory_symlink(fs::absolute("elsewhere"), "Data/Default/link");
  // A fixed time long past, for last access and last write. If the copy did not take over the
  // source's time, it would carry the present one and the comparison below would fail.
  const struct timespec times[2] = {{1000000000, 0}, {1000000000, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, "Data/Default/channel.chl", times, 0), 0);

  std::vector<std::string> messages;
  EXPECT_TRUE(CopyFolder("Data\\Default\\", "Data\\New\\Deep\\Pkg\\",
                         [&](const std::string& m) { messages.push_back(m); }));
  // The missing parents New and Deep are created too. The dot-file and the link to a folder are
  // not copied in any form.
  EXPECT_EQ(Tree("Data/New/Deep/Pkg"), (std::vector<std::string>{"06.01.2003/", "06.01.2003/ch1.vdg", "channel.chl"}));
  EXPECT_EQ(dir_.Read("work/Data/New/Deep/Pkg/06.01.2003/ch1.vdg"), "week");
  // One message per file, none for folders. The files of the folder itself are reported before
  // those of its sub-folders, and the paths show backslashes.
  EXPECT_EQ(messages, (std::vector<std::string>{
                          W1251("Копирование Data\\Default\\channel.chl в Data\\New\\Deep\\Pkg\\channel.chl"),
                          W1251("Копирование Data\\Default\\06.01.2003\\ch1.vdg в Data\\New\\Deep\\Pkg\\06.01.2003\\ch1.vdg"),
                      }));
  EXPECT_EQ(FileDateTime("Data\\New\\Deep\\Pkg\\channel.chl"), FileDateTime("Data\\Default\\channel.chl"));

  // Copying again overwrites; without a progress procedure too.
  dir_.Write("work/Data/Default/channel.chl", "changed");
  EXPECT_TRUE(CopyFolder("Data/Default", "Data/New/Deep/Pkg", nullptr));
  EXPECT_EQ(dir_.Read("work/Data/New/Deep/Pkg/channel.chl"), "changed");
}

TEST_F(FoldersTest, CopyFolderFailingOnOneFileStillCopiesTheOthers) {
  dir_.Write("work/src/a.vdg", "a");
  dir_.Write("work/src/b.vdg", "b");
  dir_.Write("work/src/c.vdg", "c");
  dir_.Write("work/src/sub/d.vdg", "d");
  dir_.Write("work/dst/b.vdg/occupied", "");  // a folder where b.vdg should go

  // a.vdg comes before the blocked b.vdg and c.vdg after it, so both being there shows that the
  // loop went on past the failure while the result still reports it.
  EXPECT_FALSE(CopyFolder("src", "dst", nullptr));
  EXPECT_EQ(dir_.Read("work/dst/a.vdg"), "a");
  EXPECT_EQ(dir_.Read("work/dst/c.vdg"), "c");  // after the failure
  EXPECT_TRUE(fs::is_directory("dst/b.vdg"));
  EXPECT_FALSE(fs::exists("dst/sub"));  // sub-folders are not copied after a failure
}

TEST(FoldersNames, FileNameNoExtAndDelimiters) {
  // Only the last extension is taken, and a dot in a folder name is not one. For ".hidden" the
  // whole name is the extension, so nothing remains.
  struct Case {
    std::string path, expected;
  } const names[] = {
      {"Data\\Default\\Zelvona.vdc", "Zelvona"},
      {"/opt/v/name.tar.gz", "name.tar"},
      {"noext", "noext"},
      {"a.vdc.x.vdc", "a.x.vdc"},  // the first occurrence of the extension goes
      {".hidden", ""},
      {"dir.d\\file", "file"},
      {"", ""},
  };
  for (const Case& c : names) EXPECT_EQ(FileNameNoExt(c.path), c.expected) << c.path;

  // Kind 0 adds "/" and kind 1 adds a backslash, but for kind 1 either character already counts as
  // a delimiter, so "a/" stays as it is. DelPathDelimiter takes no kind and removes either one. An
  // empty text stays empty, and a lone "/" is kept because without it the root would be lost.
  struct Delim {
    std::string text;
    int kind;
    std::string added, removed;
  } const delims[] = {
      {"", 0, "", ""},
      {"", 1, "", ""},
      {"a", 0, "a/", "a"},
      {"a", 1, "a\\", "a"},
      {"a\\", 1, "a\\", "a"},
      {"a/", 0, "a/", "a"},
      {"http://host/dir\\", 0, "http://host/dir\\/", "http://host/dir"},  // only "/" ends an address
      {"a/", 1, "a/", "a"},
      {"a\\\\", 1, "a\\\\", "a\\"},  // only one is removed
      {"/", 1, "/", "/"},
  };
  for (const Delim& d : delims) {
    std::string added = d.text;
    AddPathDelimiter(added, d.kind);
    EXPECT_EQ(added, d.added) << d.text << " " << d.kind;
    std::string removed = d.text;
    DelPathDelimiter(removed);
    EXPECT_EQ(removed, d.removed) << d.text;
  }
}

TEST(FoldersNames, MakeRelativePathCutsTheProgramFolder) {
  // ProgramDir is a global that other tests read as well, so it is put back at the end. The checks
  // use EXPECT, which does not leave the function on failure, so that line is reached.
  const std::string saved = ProgramDir;
  ProgramDir = "/opt/Vidorra/";
  // Surrounding quotes are dropped even when nothing is cut. The program folder matches in any
  // letter case, and a sub-folder given with backslashes matches a path with "/". A file outside
  // the wanted sub-folder keeps its full path rather than being cut halfway.
  struct Case {
    std::string path, sub, expected;
  } const cases[] = {
      {"\"/opt/Vidorra/Sounds/ding.wav\"", "", "Sounds/ding.wav"},
      {"/OPT/vidorra/Tools/run.sh", "", "Tools/run.sh"},
      {"/opt/Vidorra/Data/Default/logos/a.bmp", "Data\\Default\\", "logos/a.bmp"},
      {"/opt/Vidorra/Data/Other/a.bmp", "Data\\Default\\", "/opt/Vidorra/Data/Other/a.bmp"},
      {"\"/home/user/ding.wav\"", "", "/home/user/ding.wav"},
      {"/opt/Vidorr", "", "/opt/Vidorr"},
  };
  for (const Case& c : cases) EXPECT_EQ(MakeRelativePath(c.path, c.sub), c.expected) << c.path;
  ProgramDir = saved;
}

// A program folder the code page cannot spell is "./" in the program's texts, while a dialog
// gives its files by the absolute path (spelled with "?" where the code page has no letter).
TEST_F(FoldersTest, MakeRelativePathCutsAProgramFolderNamedByTheCurrentFolder) {
  const std::string saved = ProgramDir;
  ProgramDir = "./";
  const std::filesystem::path folder = dir_.path() / "Café";
  std::filesystem::create_directories(folder);
  // "./" means the current folder, so the absolute path can only be recognised once this folder is
  // current. The chosen file need not exist; only its text is handled.
  std::filesystem::current_path(folder);
  const std::string chosen = plat::FromFsPath(folder / "Data" / "Default" / "logos" / "a.bmp");
  EXPECT_EQ(MakeRelativePath(chosen, "Data\\Default\\"), "logos/a.bmp") << chosen;
  EXPECT_EQ(MakeRelativePath("./Sounds/ding.wav", ""), "Sounds/ding.wav");
  EXPECT_EQ(MakeRelativePath("/elsewhere/ding.wav", ""), "/elsewhere/ding.wav");
  ProgramDir = saved;
}

TEST_F(FoldersTest, FileDateTimeIsTheLocalLastWriteTime) {
  dir_.Write("work/f.txt", "");
  std::tm tm{};
  tm.tm_year = 2003 - 1900;
  tm.tm_mon = 0;
  tm.tm_mday = 6;
  tm.tm_hour = 21;
  tm.tm_min = 30;
  tm.tm_sec = 15;
  // A negative value lets mktime work out whether daylight saving time applies, so the test holds
  // in any time zone.
  tm.tm_isdst = -1;
  const std::time_t t = std::mktime(&tm);
  // The second entry is the last write time. Its half second must be dropped, since the expected
  // value has whole seconds.
  const struct timespec times[2] = {{t, 0}, {t, 500000000}};
  ASSERT_EQ(::utimensat(AT_FDCWD, "f.txt", times, 0), 0);

  EXPECT_DOUBLE_EQ(FileDateTime("F.TXT"), plat::EncodeDate(2003, 1, 6) + plat::EncodeTime(21, 30, 15));
  // Zero stands for "no such file", and a folder gives the same answer.
  EXPECT_EQ(FileDateTime("missing.txt"), 0);
  fs::create_directory("folder");
  EXPECT_EQ(FileDateTime("folder"), 0);
}

TEST(FoldersCrc, TableAndTextForm) {
  // The table is the standard one: with the usual seed and final inversion it gives the
  // well-known check value.
  const char* check = "123456789";
  // UpdateCRC32 does not invert anything itself; the caller supplies the seed and the final
  // inversion.
  EXPECT_EQ(UpdateCRC32(0xFFFFFFFFu, check, 9) ^ 0xFFFFFFFFu, 0xCBF43926u);
  EXPECT_EQ(UpdateCRC32(0x12345678u, check, 0), 0x12345678u);
  // Feeding 4 bytes and then 5 equals feeding all 9, so data can be processed in pieces. No bytes
  // at all leave the value unchanged.
  EXPECT_EQ(UpdateCRC32(UpdateCRC32(kFileCRCSeed, check, 4), check + 4, 5), UpdateCRC32(kFileCRCSeed, check, 9));

  struct Case {
    std::uint32_t crc;
    const char* text;
  } const cases[] = {
      {0x00001234u, "1234"}, {0x00ABCDEFu, "ABCDEF"}, {0, "0000"}, {0xFu, "000F"},
      {0x19514724u, "19514724"}, {0xFFFFFFFFu, "FFFFFFFF"},
  };
  for (const Case& c : cases) EXPECT_EQ(CRCText(c.crc), c.text);
}

TEST_F(FoldersTest, FileCrcReadsTheFirst2048BytesOnly) {
  dir_.Write("work/empty", "");
  // An empty file has a checksum other than zero, so it can be told from a missing file or a
  // folder, which give 0.
  EXPECT_EQ(FileCRC("empty"), 0x19514724u);
  EXPECT_EQ(CRCText(FileCRC("empty")), "19514724");
  EXPECT_EQ(FileCRC("missing"), 0u);
  fs::create_directory("folder");
  EXPECT_EQ(FileCRC("folder"), 0u);
  ASSERT_EQ(::mkfifo("fifo", 0600), 0);
  // Opening a pipe for reading blocks until a writer comes, so the call runs on its own thread
  // with a time limit.
  auto fifo = std::async(std::launch::async, [] { return FileCRC("fifo"); });
  if (fifo.wait_for(kHangLimit) != std::future_status::ready) {
    std::fprintf(stderr, "FileCRC blocked on a FIFO\n");
    // The destructor of a future from std::async waits for its thread, so returning from the test
    // would hang as well. Ending the process at once is the only way out.
    std::_Exit(1);
  }
  EXPECT_EQ(fifo.get(), 0u);

  const std::string base(4000, 'x');
  std::string after = base;
  after[2048] = 'y';  // the 2049th byte
  std::string within = base;
  within[2047] = 'y';  // the 2048th byte
  dir_.Write("work/base", base);
  dir_.Write("work/after", after);
  dir_.Write("work/within", within);
  dir_.Write("work/short", base.substr(0, 2048));
  EXPECT_EQ(FileCRC("base"), UpdateCRC32(kFileCRCSeed, base.data(), 2048));
  EXPECT_EQ(FileCRC("after"), FileCRC("base"));
  EXPECT_EQ(FileCRC("short"), FileCRC("base"));
  EXPECT_NE(FileCRC("within"), FileCRC("base"));
}

TEST_F(FoldersTest, WriteDirCrcListsEveryFileOfTheFolder) {
  dir_.Write("work/week/b.vdg", "bbb");
  dir_.Write("work/week/A.vdg", "a");
  dir_.Write("work/week/.hidden", "");
  dir_.Write("work/week/dir.crc", "[FILES]\r\nold.vdg=0000\r\n");
  fs::create_directory("week/sub");

  // Both sections list the files in the same order; [CONTENT] adds the size. These files are
  // shorter than 2048 bytes, so the whole checksum equals FileCRC. The old dir.crc is replaced,
  // not extended, so the row for old.vdg is gone, and dot-files and sub-folders are left out.
  WriteDirCRC("week", true);
  // The checksums older versions read, then each file's size and whole checksum.
  EXPECT_EQ(dir_.Read("work/week/dir.crc"),
            "[FILES]\r\nA.vdg=" + CRCText(FileCRC("week/A.vdg")) + "\r\nb.vdg=" + CRCText(FileCRC("week/b.vdg")) +
                "\r\n[CONTENT]\r\nA.vdg=1," + CRCText(FileCRC("week/A.vdg")) + "\r\nb.vdg=3," +
                CRCText(FileCRC("week/b.vdg")) + "\r\n");
  WriteDirCRC("week\\", true);  // its own dir.crc is not listed the second time either
  EXPECT_EQ(dir_.Read("work/week/dir.crc").find("dir.crc"), std::string::npos);

  WriteDirCRC("week", false);
  EXPECT_FALSE(fs::exists("week/dir.crc"));
  EXPECT_TRUE(fs::exists("week/A.vdg"));

  dir_.Write("work/empty/dir.crc", "[FILES]\r\n");
  fs::create_directory("empty/sub");
  // With no files to list, the old dir.crc is removed and no new one is written. A missing folder,
  // further down, is not created.
  WriteDirCRC("empty", true);
  EXPECT_EQ(Tree("empty"), std::vector<std::string>{"sub/"});

  WriteDirCRC("missing", true);
  EXPECT_FALSE(fs::exists("missing"));
}

// The checksum file and the copies of a week replace links in their places: a week folder
// that came with links to the user's files leaves those files as they were.
TEST_F(FoldersTest, ChecksumsAndCopiesReplaceLinksInTheirPlaces) {
  const TCanary canary(dir_ / "home");
  dir_.Write("work/received/ch1.vdg", "listing");
  dir_.Write("work/received/ch2.vdg", "other listing");
  fs::create_directory("week");
  // Writing straight through these links would change the file they point to. The checks below
  // expect regular files in their places and that file unchanged.
  canary.LinkFrom("week/ch1.vdg");
  canary.LinkFrom("week/dir.crc");

  EXPECT_TRUE(CopyFolder("received", "week", nullptr));
  EXPECT_TRUE(RegularFileHolds("week/ch1.vdg", "listing"));
  WriteDirCRC("week", true);
  EXPECT_TRUE(IsRegularFile("week/dir.crc"));
  EXPECT_NE(dir_.Read("work/week/dir.crc").find("ch2.vdg="), std::string::npos);
  EXPECT_TRUE(canary.Unchanged());
}

// Every received file must be named and equal: the stored week's other files do not count.
TEST_F(FoldersTest, CheckDirCrcVouchesForEveryReceivedFile) {
  dir_.Write("work/stored/a.vdg", "alpha");
  dir_.Write("work/stored/b.vdg", "beta");
  WriteDirCRC("stored", true);

  // Files are matched by name, so c.vdg fails even with the content of a.vdg. A stored file that
  // was not received does no harm, but receiving nothing at all is not a match.
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, std::string>> received;
    bool equal;
  } const cases[] = {
      {"the same files", {{"a.vdg", "alpha"}, {"b.vdg", "beta"}}, true},
      {"one missing, the other equal", {{"a.vdg", "alpha"}}, true},
      {"an extra file not named", {{"a.vdg", "alpha"}, {"c.vdg", "other"}}, false},
      {"one differs", {{"a.vdg", "alpha"}, {"b.vdg", "BETA"}}, false},
      {"none of the stored files", {{"c.vdg", "alpha"}}, false},
      {"empty", {}, false},
  };
  for (const Case& c : cases) {
    TempDir received;
    for (const auto& [name, content] : c.received) received.Write(name, content);
    EXPECT_EQ(CheckDirCRC("stored", received.str()), c.equal) << c.what;
  }

  EXPECT_FALSE(CheckDirCRC("no dir.crc here", "stored"));

  // The stored text is compared exactly: the same checksum in lower case does not match.
  std::string content = "x";
  // A checksum made of digits alone looks the same in lower case, so the file grows by one letter
  // at a time until its checksum contains a letter from A to F.
  while (CRCText(FileCRC("stored/a.vdg")).find_first_of("ABCDEF") == std::string::npos) {
    content += "x";
    dir_.Write("work/stored/a.vdg", content);
  }
  std::string text = CRCText(FileCRC("stored/a.vdg"));
  const std::string b = "b.vdg=" + CRCText(FileCRC("stored/b.vdg")) + "\r\n";
  // This list has only the [FILES] section, and that is enough for a match. The dir.crc lying in
  // "stored" is named by neither list and is not counted as an extra file.
  dir_.Write("work/upper/dir.crc", "[FILES]\r\na.vdg=" + text + "\r\n" + b);
  for (char& ch : text) ch = plat::LoCase1251(static_cast<unsigned char>(ch));
  // The row for b.vdg is the same in both lists, so only the letter case of the first checksum
  // decides the result.
  dir_.Write("work/lower/dir.crc", "[FILES]\r\na.vdg=" + text + "\r\n" + b);
  EXPECT_TRUE(CheckDirCRC("upper", "stored"));
  EXPECT_FALSE(CheckDirCRC("lower", "stored"));
}
