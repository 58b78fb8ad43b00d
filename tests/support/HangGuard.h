#pragma once
// How long a test waits for anything before it takes it for a hang, and a guard that ends the
// whole test program when a scope has not finished by then: a window that stopped answering
// fails the run instead of hanging it.
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

// The one bound of every wait for an event in the tests (a condition, a window, a child
// process, a request): it tells a hang from a slow run, it never measures speed. Steps that
// take a second or two alone in the sanitizer build take many times that when the suites run
// with twice as many jobs as cores beside other work, so it is far above any of them; and it
// is below the CTest time-out of a suite (TIMEOUT in cmake/VidorraHelpers.cmake), so a hang
// is reported by the wait that hung, and the processes a test started are ended by the test.
inline constexpr std::chrono::seconds kHangLimit{120};
// The same in milliseconds, for Qt's waits (QTest::qWaitFor, QProcess::waitForFinished ...).
inline constexpr int kHangLimitMs = static_cast<int>(std::chrono::milliseconds(kHangLimit).count());

class THangGuard {
 public:
  explicit THangGuard(std::string what, std::chrono::seconds limit = kHangLimit)
      : what_(std::move(what)), watcher_([this, limit] {
          std::unique_lock<std::mutex> lock(mutex_);
          if (!done_.wait_for(lock, limit, [this] { return finished_; })) {
            std::fprintf(stderr, "%s did not answer within %lld s\n", what_.c_str(),
                         static_cast<long long>(limit.count()));
            std::fflush(stderr);
            std::_Exit(1);
          }
        }) {}
  ~THangGuard() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      finished_ = true;
    }
    done_.notify_one();
    watcher_.join();
  }
  THangGuard(const THangGuard&) = delete;
  THangGuard& operator=(const THangGuard&) = delete;

 private:
  std::string what_;
  std::mutex mutex_;
  std::condition_variable done_;
  bool finished_ = false;
  std::thread watcher_;
};
