/*
 * Starts a program with posix_spawn and follows it to its end by polling waitpid. The constructor
 * builds the environment and arguments, and a failed start leaves pid_ at -1, which the other
 * methods check through Started. An end is collected once, in Running or Kill; ended_ then keeps
 * later calls from waiting for or signalling a process number that may belong to another process.
 */
#include "ChildProcess.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstring>
#include <fstream>
#include <string>
#include <thread>

extern char** environ;

ChildProcess::ChildProcess(const std::filesystem::path& program, const std::vector<std::string>& args,
                           const std::vector<std::string>& extraEnv) {
  // The defaults come first, so an entry of extraEnv with the same name is the later one and
  // replaces them.
  std::vector<std::string> overrides{"ASAN_OPTIONS=detect_leaks=0", "QT_QPA_PLATFORM=offscreen"};
  overrides.insert(overrides.end(), extraEnv.begin(), extraEnv.end());
  const auto overridden = [&overrides](const char* entry) {
    for (const std::string& o : overrides) {
      // The compared length includes the '=', so "DISPLAY=" does not match "DISPLAY_X=".
      const std::size_t name = o.find('=') + 1;
      if (std::strncmp(entry, o.c_str(), name) == 0) return true;
    }
    return false;
  };
  std::vector<std::string> env;
  for (char** e = environ; *e != nullptr; ++e)
    if (!overridden(*e)) env.emplace_back(*e);
  // A later override of the same name wins.
  for (std::size_t i = 0; i < overrides.size(); ++i) {
    const std::size_t name = overrides[i].find('=') + 1;
    bool later = false;
    for (std::size_t j = i + 1; j < overrides.size() && !later; ++j)
      later = overrides[j].compare(0, name, overrides[i], 0, name) == 0;
    if (!later) env.push_back(overrides[i]);
  }
  std::vector<char*> envp;
  // These pointers lead into the strings of env, which must stay unchanged until the spawn.
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);

  std::string path = program.string();
  std::vector<std::string> argStrings{path};
  argStrings.insert(argStrings.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& a : argStrings) argv.push_back(a.data());
  argv.push_back(nullptr);

  pid_t pid = 0;
  if (::posix_spawn(&pid, path.c_str(), nullptr, nullptr, argv.data(), envp.data()) == 0) pid_ = pid;
}

ChildProcess::~ChildProcess() { Kill(); }

void ChildProcess::Collected(int status) {
  ended_ = true;
  // An exit code is taken as it is; an end by SIGKILL, signal 9, gives 137.
  code_ = WIFEXITED(status) ? WEXITSTATUS(status) : WIFSIGNALED(status) ? 128 + WTERMSIG(status) : -1;
}

bool ChildProcess::Running() {
  if (!Started() || ended_) return false;
  int status = 0;
  // WNOHANG returns 0 at once while the child still runs.
  const pid_t done = ::waitpid(pid_, &status, WNOHANG);
  if (done == 0) return true;
  if (done == pid_) {
    Collected(status);
  } else {
    ended_ = true;  // no longer ours to wait for
  }
  return false;
}

int ChildProcess::WaitForExit(std::chrono::milliseconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (Running()) {
    if (std::chrono::steady_clock::now() >= end) return -1;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return ended_ ? code_ : -1;
}

void ChildProcess::Kill() {
  if (!Running()) return;
  ::kill(pid_, SIGKILL);
  // This wait blocks until the kill has taken effect, so no zombie is left.
  int status = 0;
  ::waitpid(pid_, &status, 0);
  Collected(status);
}

bool ChildProcess::Catches(int sig) const {
  if (!Started()) return false;
  std::ifstream status("/proc/" + std::to_string(pid_) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("SigCgt:", 0) != 0) continue;
    // The mask is hexadecimal with signal 1 in the lowest bit: SIGTERM, 15, is bit 14, or 4000.
    const unsigned long long mask = std::stoull(line.substr(7), nullptr, 16);
    return (mask >> (sig - 1)) & 1u;
  }
  return false;
}

bool ChildProcess::WaitUntilCatches(int sig, std::chrono::milliseconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  // Running is asked each round so that a child that ends early stops the wait.
  while (Running() && !Catches(sig)) {
    if (std::chrono::steady_clock::now() >= end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return Running() && Catches(sig);
}
