#pragma once
// Waits until the store takes every file and folder under a folder for settled
// (StampUnsettled, store/ListingFile.h): no later write could then hide behind an unchanged
// stamp, so the store takes what a read-ahead read of them. How long that is depends on the
// step of the file system's times (a tenth of a second on most, two seconds where times are
// whole seconds); the wait follows the store's own rule instead of sleeping a guessed time,
// so it holds on either.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <thread>

#include "HangGuard.h"
#include "ListingFile.h"

// False when something under root is still unsettled after kHangLimit.
inline bool WaitUntilSettled(const std::filesystem::path& root) {
  const auto settled = [&root] {
    const std::int64_t now = FileClockNow();
    if (StampUnsettled(StampOf(root), now)) return false;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root))
      if (StampUnsettled(StampOf(entry.path()), now)) return false;
    return true;
  };
  const auto end = std::chrono::steady_clock::now() + kHangLimit;
  while (!settled()) {
    if (std::chrono::steady_clock::now() >= end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}
