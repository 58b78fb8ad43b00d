#pragma once
// Gives the heap that a run of day and week switches freed back to the system once the
// program has been quiet for a few seconds. glibc keeps what it freed for the next
// allocation, so a program that stays in the tray for days would otherwise keep resident
// whatever its busiest hour grew the heaps to, most of it free.
//
//   TIdleTrim trim;   // the heap given back kQuiet after the last Postpone
//   trim.Postpone();  // after each switch
//
// The trim runs from the event loop of the thread that made it, never before the quiet after
// the last Postpone has passed, so a user still switching never waits for it.
#include <QTimer>

#include <chrono>
#include <functional>

class TIdleTrim {
 public:
  using TTrim = std::function<void()>;
  // Long enough that a user reading the days one after the other is not taken for idle,
  // short enough that the memory goes back while the program sits in the tray.
  static constexpr std::chrono::milliseconds kQuiet{5000};

  explicit TIdleTrim(std::chrono::milliseconds quiet = kQuiet, TTrim trim = ReleaseFreeHeap);
  TIdleTrim(const TIdleTrim&) = delete;
  TIdleTrim& operator=(const TIdleTrim&) = delete;

  // Work that freed memory was just done: the trim comes once the program has been quiet
  // for the delay since the last call.
  void Postpone();
  // A trim waits for the quiet.
  bool Pending() const { return FTimer.isActive(); }
  // How many trims have run.
  int Trims() const { return FTrims; }
  // Another delay and trim (tests, the memory benchmark); a waiting trim waits anew.
  void Set(std::chrono::milliseconds quiet, TTrim trim);

  // What the program trims with: the free memory of glibc's heaps given back; nothing with a
  // C library that has no such call.
  static void ReleaseFreeHeap();

 private:
  void Tick();

  // Started by the first Postpone of a quiet spell only; when it ends before FDue (a later
  // Postpone moved it), it waits for the rest.
  QTimer FTimer;
  std::chrono::milliseconds FQuiet;
  TTrim FTrim;
  std::chrono::steady_clock::time_point FDue{};
  int FTrims = 0;
};
