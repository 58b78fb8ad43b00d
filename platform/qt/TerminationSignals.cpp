#include "TerminationSignals.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <array>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace plat {

namespace {

// The write end is all a signal handler may touch: writing one byte is async-signal-safe.
int g_pipe[2] = {-1, -1};
std::function<void()> g_onSignal;
bool g_fired = false;

void OnTerminationSignal(int) {
  const int saved = errno;
  const char byte = 1;
  [[maybe_unused]] const auto written = ::write(g_pipe[1], &byte, 1);
  errno = saved;
}

}  // namespace

void OnTerminationSignal(std::function<void()> onSignal) {
  g_onSignal = std::move(onSignal);
  // A new handler (a new run of the program's loop in the same process) takes signals again.
  g_fired = false;
  if (g_pipe[0] >= 0) return;
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, g_pipe) != 0) return;

  auto* notifier = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, QCoreApplication::instance());
  QObject::connect(notifier, &QSocketNotifier::activated, notifier, [] {
    std::array<char, 64> drain{};
    while (::read(g_pipe[0], drain.data(), drain.size()) > 0) {
    }
    if (g_fired || !g_onSignal) return;
    g_fired = true;
    g_onSignal();
  });

  struct sigaction action {};
  action.sa_handler = OnTerminationSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (const int sig : {SIGTERM, SIGHUP, SIGINT}) ::sigaction(sig, &action, nullptr);
}

}  // namespace plat
