#pragma once
// Starting a program as a process and timing it to its first painted list. The program
// prints "first-list <CLOCK_MONOTONIC ns> rows <n>" on its standard output once the list
// has reached the screen, and ends (the program itself when VIDORRA_REPORT_FIRST_LIST is
// set, the bare window always).
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "Settings.h"
#include "SyntheticPackage.h"

extern char** environ;

struct TLaunch {
  double seconds = 0;  // from just before the process was made to the painted list
  int rows = 0;
};

inline long long MonotonicNanoseconds() {
  timespec now{};
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

// Runs program to its end: what it wrote on its standard output and error. started, when
// given: the CLOCK_MONOTONIC nanoseconds just before the process was made.
inline std::string RunForOutput(const std::string& program, const std::vector<std::string>& args = {},
                                long long* started = nullptr) {
  int out[2];
  if (::pipe(out) != 0) std::abort();
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  // Its warnings are shown only when it fails to report.
  posix_spawn_file_actions_adddup2(&actions, out[1], STDERR_FILENO);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  std::vector<char*> argv{const_cast<char*>(program.c_str())};
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  if (started) *started = MonotonicNanoseconds();
  pid_t pid = 0;
  if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ) != 0) std::abort();
  posix_spawn_file_actions_destroy(&actions);
  ::close(out[1]);
  std::string text;
  char buffer[256];
  for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<std::size_t>(n));
  ::close(out[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  return text;
}

// Aborts when the program did not report: a benchmark without its figure has nothing to say.
inline TLaunch LaunchToFirstList(const std::string& program, const std::vector<std::string>& args = {}) {
  long long started = 0;
  const std::string text = RunForOutput(program, args, &started);
  long long painted = 0;
  TLaunch result;
  const std::size_t at = text.find("first-list ");
  if (at == std::string::npos || std::sscanf(text.c_str() + at, "first-list %lld rows %d", &painted, &result.rows) != 2) {
    std::fprintf(stderr, "%s did not report its first list:\n%s\n", program.c_str(), text.c_str());
    std::abort();
  }
  result.seconds = static_cast<double>(painted - started) / 1e9;
  return result;
}

// The programs started from now on keep their settings, lock and runtime files in root (the
// program folder of a benchmark), with default settings, the list on all channels.
inline void UseSettingsOf(const std::filesystem::path& root) {
  UseSettingsFolder(root);
  DefaultIni();
  Ini.Channel = 0;
  Ini.TimeFormat[2] = "%begin%-%end%";
  WriteIni();
}
