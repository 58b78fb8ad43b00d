#include "TextFile.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <future>

#include <gtest/gtest.h>

#include "Canary.h"
#include "HangGuard.h"
#include "Paths.h"
#include "TempDir.h"

namespace fs = std::filesystem;
using plat::ReadError;

namespace {

// Runs f on a thread; a read that blocks (the fault these tests look for) ends the whole
// program with a message instead of hanging the test run.
template <typename F>
auto WithoutBlocking(F f) {
  auto done = std::async(std::launch::async, f);
  if (done.wait_for(kHangLimit) != std::future_status::ready) {
    std::fprintf(stderr, "a file read blocked\n");
    std::_Exit(1);
  }
  return done.get();
}

std::vector<std::string> FolderNames(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

struct HookReset {
  ~HookReset() { plat::SetBeforeRenameHook(nullptr); }
};

class TextFileTest : public IsolatedTest {};

}  // namespace

TEST_F(TextFileTest, RefusesEverythingButRegularFilesWithoutBlocking) {
  ASSERT_EQ(::mkfifo("fifo", 0600), 0);
  fs::create_directory("folder");
  {
    // A 1 GB file that takes no room: the size alone must refuse it.
    FILE* f = std::fopen("huge", "wb");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    ASSERT_EQ(::truncate("huge", 1LL << 30), 0);
  }

  struct Case {
    fs::path file;
    ReadError expected;
  } const cases[] = {
      {"fifo", ReadError::NotRegular},
      {"/dev/zero", ReadError::NotRegular},
      {"folder", ReadError::NotRegular},
      {"huge", ReadError::TooLarge},
      {"missing", ReadError::NotFound},
      {"missing/below", ReadError::NotFound},
  };
  for (const Case& c : cases) {
    ReadError error = ReadError::None;
    const auto text = WithoutBlocking([&] { return plat::ReadWholeFile(c.file, &error); });
    EXPECT_FALSE(text.has_value()) << c.file;
    EXPECT_EQ(error, c.expected) << c.file;
    if (c.expected != ReadError::TooLarge) {
      error = ReadError::None;
      EXPECT_FALSE(WithoutBlocking([&] { return plat::ReadFileHead(c.file, 16, &error); }).has_value()) << c.file;
      EXPECT_EQ(error, c.expected) << c.file;
    }
  }
  // The head of the huge file is there at once: only what is asked for is read.
  EXPECT_EQ(plat::ReadFileHead("huge", 4), std::string(4, '\0'));
}

TEST_F(TextFileTest, ReadsRegularFilesLinksAndTheCapExactly) {
  dir_.Write("work/ten", "0123456789");
  fs::create_symlink(fs::absolute("ten"), "link");

  EXPECT_EQ(plat::ReadWholeFile(fs::path("link")), "0123456789");
  EXPECT_EQ(plat::ReadWholeFile(std::string_view("TEN")), "0123456789");  // program path, any case
  ReadError error = ReadError::IoError;
  EXPECT_EQ(plat::ReadWholeFile(fs::path("ten"), &error, 10), "0123456789");
  EXPECT_EQ(error, ReadError::None);
  EXPECT_FALSE(plat::ReadWholeFile(fs::path("ten"), &error, 9).has_value());
  EXPECT_EQ(error, ReadError::TooLarge);

  EXPECT_EQ(plat::ReadFileHead("ten", 4), "0123");
  EXPECT_EQ(plat::ReadFileHead("ten", 100), "0123456789");
  EXPECT_EQ(plat::ReadFileHead("ten", 0), "");
  dir_.Write("work/empty", "");
  EXPECT_EQ(plat::ReadWholeFile(fs::path("empty")), "");
}

TEST_F(TextFileTest, AtomicWriteCreatesAndReplacesKeepingPermissions) {
  const mode_t mask = ::umask(022);
  ASSERT_TRUE(plat::ForceDirectories("Data"));
  EXPECT_TRUE(plat::WriteFileAtomic(std::string_view("Data\\new.ini"), "first", 0600));
  EXPECT_EQ(dir_.Read("work/Data/new.ini"), "first");
  EXPECT_EQ(fs::status("Data/new.ini").permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);

  ASSERT_EQ(::chmod("Data/new.ini", 0640), 0);
  EXPECT_TRUE(plat::WriteFileAtomic(std::string_view("DATA\\NEW.INI"), "second"));  // the existing name, any case
  EXPECT_EQ(dir_.Read("work/Data/new.ini"), "second");
  EXPECT_EQ(fs::status("Data/new.ini").permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  EXPECT_EQ(FolderNames("Data"), std::vector<std::string>{"new.ini"});  // no temporary file left
  ::umask(mask);
}

TEST_F(TextFileTest, AtomicWriteTellsAFileNeverStartedFromAFailedOne) {
  fs::create_directories("Data/channel.chl");
  const struct {
    const char* path;
    plat::WriteError error;
  } cases[] = {
      {"no folder\\file.txt", plat::WriteError::NotCreated},  // nothing could be made
      {"", plat::WriteError::NotCreated},
      {"Data/channel.chl", plat::WriteError::Failed},  // a folder where the file belongs
      {"Data/fresh.chl", plat::WriteError::None},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    plat::WriteError error = plat::WriteError::Failed;
    EXPECT_EQ(plat::WriteFileAtomic(std::string_view(c.path), "x", 0644, &error), c.error == plat::WriteError::None);
    EXPECT_EQ(error, c.error);
  }
  EXPECT_FALSE(fs::exists("no folder"));
  EXPECT_TRUE(fs::is_directory("Data/channel.chl"));
  EXPECT_EQ(FolderNames("Data"), (std::vector<std::string>{"channel.chl", "fresh.chl"}));  // no temporary file
}

TEST_F(TextFileTest, FailedRenameLeavesTheOldFileAndNoTemporaryFile) {
  dir_.Write("work/desktop.cfg", "old");
  HookReset reset;
  fs::path seenTemp;
  std::string seenBytes;
  plat::SetBeforeRenameHook([&](const fs::path& temp, const fs::path& target) {
    seenTemp = temp;
    seenBytes = plat::ReadWholeFile(temp).value_or("");
    EXPECT_EQ(target, fs::path("desktop.cfg"));
    return false;
  });
  EXPECT_FALSE(plat::WriteFileAtomic(fs::path("desktop.cfg"), "new content"));
  EXPECT_EQ(seenBytes, "new content");  // complete before the rename would have come
  EXPECT_EQ(seenTemp.parent_path(), fs::path("."));        // beside the target
  EXPECT_EQ(seenTemp.filename().string().front(), '.');    // hidden from the program's listings
  EXPECT_EQ(dir_.Read("work/desktop.cfg"), "old");
  EXPECT_EQ(FolderNames("."), std::vector<std::string>{"desktop.cfg"});
}

TEST_F(TextFileTest, CrashBeforeRenameLeavesTheOldFileReadable) {
  dir_.Write("work/reminder.rml", "old");
  std::fflush(nullptr);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The program dies between writing the temporary file and renaming it.
    plat::SetBeforeRenameHook([](const fs::path&, const fs::path&) -> bool { ::_exit(0); });
    plat::WriteFileAtomic(fs::path("reminder.rml"), "new");
    ::_exit(1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

  const auto names = FolderNames(".");
  ASSERT_EQ(names.size(), 2u);  // the old file and the temporary file left by the crash
  EXPECT_EQ(names[0].rfind(".reminder.rml.~", 0), 0u) << names[0];
  EXPECT_EQ(dir_.Read("work/" + names[0]), "new");
  EXPECT_EQ(plat::ReadWholeFile(fs::path("reminder.rml")), "old");

  EXPECT_TRUE(plat::WriteFileAtomic(fs::path("reminder.rml"), "newer"));
  EXPECT_EQ(plat::ReadWholeFile(fs::path("reminder.rml")), "newer");
}

TEST_F(TextFileTest, WriteErrorLeavesTheOldFileAndNoTemporaryFile) {
  dir_.Write("work/week.vdg", "old");
  // A file size limit makes the write itself fail, as a full disk would.
  struct rlimit old {};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
  const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = old;
  small.rlim_cur = 4096;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  const bool written = plat::WriteFileAtomic(fs::path("week.vdg"), std::string(100000, 'x'));
  ::setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, oldHandler);

  EXPECT_FALSE(written);
  EXPECT_EQ(dir_.Read("work/week.vdg"), "old");
  EXPECT_EQ(FolderNames("."), std::vector<std::string>{"week.vdg"});
}

TEST_F(TextFileTest, NeverReplacesAFolderOrFifo) {
  fs::create_directories("folder/inside");
  ASSERT_EQ(::mkfifo("fifo", 0600), 0);
  EXPECT_FALSE(plat::WriteFileAtomic(fs::path("folder"), "x"));
  EXPECT_TRUE(fs::is_directory("folder/inside"));
  EXPECT_FALSE(plat::WriteFileAtomic(fs::path("fifo"), "x"));
  EXPECT_TRUE(fs::is_fifo("fifo"));
}

// A link in a file's place - to a file of the user's, to nothing, to a folder - is replaced
// by the new regular file; whatever it named stays as it was.
TEST_F(TextFileTest, WritesReplaceALinkInsteadOfWritingThroughIt) {
  const TCanary canary(dir_.path() / "home");
  fs::create_directories(dir_.path() / "home-folder/inside");
  struct Case {
    const char* name;
    fs::path target;
    bool copy;  // CopyFileAtomic instead of WriteFileAtomic
  } const cases[] = {
      {"desktop.cfg", canary.File(), false},
      {"favorit.fvl", canary.File(), true},
      {"dangling.ini", dir_.path() / "home/not-there.txt", false},
      {"folder.ini", dir_.path() / "home-folder", false},
      {"relative.ini", "../home/canary.txt", false},
  };
  dir_.Write("work/source.bin", "copied");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::create_symlink(c.target, c.name);
    const bool ok = c.copy ? plat::CopyFileAtomic("source.bin", c.name)
                           : plat::WriteFileAtomic(std::string_view(c.name), "new");
    EXPECT_TRUE(ok);
    EXPECT_TRUE(RegularFileHolds(c.name, c.copy ? "copied" : "new"));
  }
  EXPECT_TRUE(canary.Unchanged());
  EXPECT_FALSE(fs::exists(dir_.path() / "home/not-there.txt"));
  EXPECT_EQ(FolderNames(dir_.path() / "home-folder"), std::vector<std::string>{"inside"});
}

// The new file takes the link's place with the mode a new file gets, and a name given in
// another letter case finds the link as it finds a file.
TEST_F(TextFileTest, ALinkedFileIsReplacedByANewFileOfItsOwn) {
  // A link put where a data file belongs (a package may come from anyone) is replaced by
  // the new file; whatever it pointed to stays as it was.
  dir_.Write("work/real/data.ini", "old");
  ASSERT_EQ(::chmod("real/data.ini", 0600), 0);
  fs::create_symlink(fs::absolute("real/data.ini"), "data.ini");
  fs::create_symlink(fs::absolute("nowhere"), "dangling.ini");
  const mode_t mask = ::umask(022);
  EXPECT_TRUE(plat::WriteFileAtomic(fs::path("data.ini"), "new"));
  EXPECT_TRUE(plat::WriteFileAtomic(std::string_view("DANGLING.INI"), "new"));
  ::umask(mask);
  for (const char* name : {"data.ini", "dangling.ini"}) {
    EXPECT_FALSE(fs::is_symlink(name)) << name;
    EXPECT_EQ(dir_.Read(std::string("work/") + name), "new") << name;
    EXPECT_EQ(fs::status(name).permissions() & fs::perms::all, fs::perms(0644)) << name;
  }
  EXPECT_EQ(dir_.Read("work/real/data.ini"), "old");
  EXPECT_FALSE(fs::exists("nowhere"));
}

TEST_F(TextFileTest, CopyKeepsContentModeAndTime) {
  std::string content(200000, 'a');
  content[150000] = 'b';
  dir_.Write("work/src.bin", content);
  ASSERT_EQ(::chmod("src.bin", 0604), 0);
  const struct timespec times[2] = {{1000000000, 0}, {1100000000, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, "src.bin", times, 0), 0);
  dir_.Write("work/dst.bin", "old");

  ASSERT_TRUE(plat::CopyFileAtomic("src.bin", "dst.bin"));
  EXPECT_EQ(dir_.Read("work/dst.bin"), content);
  struct stat st {};
  ASSERT_EQ(::stat("dst.bin", &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0604u);
  EXPECT_EQ(st.st_mtim.tv_sec, 1100000000);

  ASSERT_EQ(::mkfifo("fifo", 0600), 0);
  fs::create_directory("folder");
  EXPECT_FALSE(WithoutBlocking([] { return plat::CopyFileAtomic("fifo", "copy"); }));
  EXPECT_FALSE(plat::CopyFileAtomic("missing", "copy"));
  EXPECT_FALSE(fs::exists("copy"));
  EXPECT_FALSE(plat::CopyFileAtomic("src.bin", "folder"));
  EXPECT_TRUE(fs::is_empty("folder"));
}

TEST(TextFileLines, SplitsAtEveryKindOfLineEnd) {
  struct Case {
    std::string text;
    std::vector<std::string> lines;
  } const cases[] = {
      {"", {}},
      {"a", {"a"}},
      {"a\r\n", {"a"}},
      {"a\r\nb", {"a", "b"}},
      {"a\nb\n", {"a", "b"}},
      {"a\rb\r", {"a", "b"}},
      {"a\r\n\r\nb", {"a", "", "b"}},
      {"\n", {""}},
      {"a\n\rb", {"a", "", "b"}},  // LF then a lone CR: two breaks
  };
  for (const Case& c : cases) EXPECT_EQ(plat::SplitLines(c.text), c.lines) << testing::PrintToString(c.text);
}
