#include "RunProgram.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

TRunResult RunProgram(const std::filesystem::path& program, const std::vector<std::string>& args,
                      const std::filesystem::path& currentDir) {
  TRunResult result;
  int pipeFds[2];
  if (::pipe(pipeFds) != 0) return result;
  // Standard error goes to a file, so neither stream can fill up while the other is read.
  std::FILE* errFile = std::tmpfile();
  if (errFile == nullptr) {
    ::close(pipeFds[0]);
    ::close(pipeFds[1]);
    return result;
  }

  std::vector<std::string> argStore;
  argStore.push_back(program.string());
  argStore.insert(argStore.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& a : argStore) argv.push_back(a.data());
  argv.push_back(nullptr);

  const pid_t pid = ::fork();
  if (pid < 0) {
    ::close(pipeFds[0]);
    ::close(pipeFds[1]);
    std::fclose(errFile);
    return result;
  }
  if (pid == 0) {
    ::dup2(pipeFds[1], STDOUT_FILENO);
    ::dup2(::fileno(errFile), STDERR_FILENO);
    ::close(pipeFds[0]);
    ::close(pipeFds[1]);
    if (::chdir(currentDir.c_str()) != 0) ::_exit(126);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  ::close(pipeFds[1]);
  char buffer[4096];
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
  if (WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
  std::rewind(errFile);
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, errFile)) > 0;) result.err.append(buffer, n);
  std::fclose(errFile);
  return result;
}
