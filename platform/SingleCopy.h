#pragma once
// The per-user single-copy lock: flock on $XDG_RUNTIME_DIR/<name>.lock (a private folder under
// /tmp when XDG_RUNTIME_DIR is unset). The kernel releases it when the holder dies.
#include <filesystem>
#include <string>
#include <string_view>

namespace plat {

class SingleCopyLock {
 public:
  SingleCopyLock() = default;
  ~SingleCopyLock();
  SingleCopyLock(const SingleCopyLock&) = delete;
  SingleCopyLock& operator=(const SingleCopyLock&) = delete;

  // True when this process now holds the lock; false when another process holds it or the
  // lock file cannot be made.
  bool Acquire(std::string_view name);
  void Release();
  bool Held() const { return fd_ >= 0; }

  static std::filesystem::path LockPath(std::string_view name);

 private:
  int fd_ = -1;
};

}  // namespace plat
