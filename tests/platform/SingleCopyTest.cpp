/*
 * Checks a lock that admits one holder per name, between objects of one process as well as between
 * processes. Forked children hold the lock or outlive its release, and pipes tell the parent when
 * a child has reached the state under test. The lock file's folder comes from XDG_RUNTIME_DIR, or
 * is a private one under /tmp when that is unset.
 */
#include "SingleCopy.h"

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "TempDir.h"

namespace fs = std::filesystem;
using plat::SingleCopyLock;

namespace {

constexpr std::string_view kName = "Vidorra 2.1";

class SingleCopyTest : public IsolatedTest {};

// Reads one byte from a pipe; false at end of file (every writer gone).
bool ReadByte(int fd) {
  char c;
  ssize_t n;
  do {
    n = ::read(fd, &c, 1);
  } while (n < 0 && errno == EINTR);
  return n == 1;
}

TEST_F(SingleCopyTest, LockFileLivesInTheRuntimeFolder) {
  EXPECT_EQ(SingleCopyLock::LockPath(kName), dir_ / "runtime/Vidorra 2.1.lock");
  EXPECT_EQ(SingleCopyLock::LockPath("a/b").filename(), "a_b.lock");
}

TEST_F(SingleCopyTest, SecondHolderIsRefusedUntilTheFirstLetsGo) {
  SingleCopyLock first;
  SingleCopyLock second;
  ASSERT_TRUE(first.Acquire(kName));
  EXPECT_TRUE(first.Held());
  // Both objects live in one process, so a lock owned by the whole process, such as a classic
  // fcntl record lock, would wrongly let the second one in.
  EXPECT_FALSE(second.Acquire(kName));
  EXPECT_FALSE(second.Held());
  SingleCopyLock other;
  EXPECT_TRUE(other.Acquire("Another name"));
  first.Release();
  EXPECT_FALSE(first.Held());
  EXPECT_TRUE(second.Acquire(kName));
}

TEST_F(SingleCopyTest, LockOfAKilledHolderIsFreed) {
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::close(ready[0]);
    SingleCopyLock lock;
    // The result travels to the parent as a byte, because a failed expectation in the child would
    // not reach the parent's test result.
    const char ok = lock.Acquire(kName) ? 1 : 0;
    (void)!::write(ready[1], &ok, 1);
    for (;;) ::pause();
  }
  ::close(ready[1]);
  char acquired = 0;
  ASSERT_EQ(::read(ready[0], &acquired, 1), 1);
  ::close(ready[0]);
  ASSERT_EQ(acquired, 1);

  SingleCopyLock lock;
  EXPECT_FALSE(lock.Acquire(kName)) << "the child holds it";
  ::kill(child, SIGKILL);
  int status = 0;
  // kill returns before the child is necessarily gone; once it is reaped, its descriptors are
  // closed and the lock can be tried without a race.
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(lock.Acquire(kName));
}

TEST_F(SingleCopyTest, ProgramsStartedByTheHolderDoNotInheritTheLock) {
  SingleCopyLock lock;
  ASSERT_TRUE(lock.Acquire(kName));
  // The pipe's write end closes when the child's exec succeeds.
  int execd[2];
  ASSERT_EQ(::pipe2(execd, O_CLOEXEC), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::execl("/bin/sleep", "sleep", "30", static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(execd[1]);
  // Until its exec the child still has copies of the parent's descriptors, so trying the lock
  // before this end of file would be too early.
  EXPECT_FALSE(ReadByte(execd[0]));
  ::close(execd[0]);

  lock.Release();
  SingleCopyLock next;
  EXPECT_TRUE(next.Acquire(kName)) << "the started program must not keep the lock";
  ::kill(child, SIGKILL);
  ::waitpid(child, nullptr, 0);
}

TEST_F(SingleCopyTest, WithoutRuntimeFolderAPrivateFolderUnderTmpIsUsed) {
  unsetenv("XDG_RUNTIME_DIR");
  const fs::path folder = fs::path("/tmp") / ("vidorra-" + std::to_string(::getuid()));
  EXPECT_EQ(SingleCopyLock::LockPath(kName), folder / "Vidorra 2.1.lock");

  // Must be asked before Acquire, which makes the folder; the answer decides whether the test may
  // change and delete it.
  const bool existed = fs::exists(folder);
  const std::string name = "test-" + std::to_string(::getpid());
  {
    SingleCopyLock lock;
    ASSERT_TRUE(lock.Acquire(name));
    struct stat st {};
    ASSERT_EQ(::lstat(folder.c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_EQ(st.st_uid, ::getuid());
  }
  fs::remove(folder / (name + ".lock"));
  if (existed) return;  // a real folder of this user: leave its rights alone

  // A folder others can write into is not trusted.
  fs::permissions(folder, fs::perms(0777));
  SingleCopyLock lock;
  EXPECT_FALSE(lock.Acquire(name));
  fs::remove_all(folder);
}

}  // namespace
