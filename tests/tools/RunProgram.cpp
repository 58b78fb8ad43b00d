/*
 * Forks, changes to the requested folder and executes the program, then gathers its two output
 * streams one after the other. Standard output comes through a pipe that is read to its end before
 * the child is waited for, and standard error is read from an unlinked temporary file afterwards.
 * A failure up to and including the fork returns the default result, with both texts empty.
 */
#include "RunProgram.h"

#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

TRunResult RunProgram(const std::filesystem::path& program, const std::vector<std::string>& args,
                      const std::filesystem::path& currentDir) {
  TRunResult result;
  int pipeFds[2];
  if (::pipe(pipeFds) != 0) return result;
  // Standard error goes to a file, so neither pipe can fill while the other is read.
  char errName[] = "/tmp/vidorra-stderr-XXXXXX";
  const int errFd = ::mkstemp(errName);
  if (errFd < 0) {
    ::close(pipeFds[0]);
    ::close(pipeFds[1]);
    return result;
  }
  ::unlink(errName);

  std::vector<std::string> argStore;
  argStore.push_back(program.string());
  argStore.insert(argStore.end(), args.begin(), args.end());
  std::vector<char*> argv;
  // The pointers are taken once argStore is complete, because its growth could move the strings.
  for (std::string& a : argStore) argv.push_back(a.data());
  argv.push_back(nullptr);

  const pid_t pid = ::fork();
  if (pid < 0) {
    ::close(pipeFds[0]);
    ::close(pipeFds[1]);
    ::close(errFd);
    return result;
  }
  if (pid == 0) {
    ::dup2(pipeFds[1], STDOUT_FILENO);
    ::dup2(errFd, STDERR_FILENO);
    ::close(errFd);
    ::close(pipeFds[0]);
    ::close(pipeFds[1]);
    // The folder changes before execv, so a relative program path is resolved against currentDir.
    if (::chdir(currentDir.c_str()) != 0) ::_exit(126);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  ::close(pipeFds[1]);
  char buffer[4096];
  // End of file arrives only when every write end is closed, the parent's own copy included.
  for (;;) {
    const ssize_t n = ::read(pipeFds[0], buffer, sizeof buffer);
    if (n > 0) {
      result.out.append(buffer, static_cast<size_t>(n));
    } else if (n == 0 || errno != EINTR) {
      break;
    }
  }
  ::close(pipeFds[0]);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  // A child ended by a signal keeps the -1.
  if (WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
  ::lseek(errFd, 0, SEEK_SET);
  // The child wrote through a duplicate of errFd that shares its file offset, hence the rewind
  // before reading.
  for (;;) {
    const ssize_t n = ::read(errFd, buffer, sizeof buffer);
    if (n > 0) {
      result.err.append(buffer, static_cast<size_t>(n));
    } else if (n == 0 || errno != EINTR) {
      break;
    }
  }
  ::close(errFd);
  return result;
}
