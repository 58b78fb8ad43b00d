#include "IdleTrim.h"

#include <cstdlib>
#include <utility>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

TIdleTrim::TIdleTrim(std::chrono::milliseconds quiet, TTrim trim) : FQuiet(quiet), FTrim(std::move(trim)) {
  FTimer.setSingleShot(true);
  QObject::connect(&FTimer, &QTimer::timeout, [this] { Tick(); });
}

void TIdleTrim::Postpone() {
  FDue = std::chrono::steady_clock::now() + FQuiet;
  // A switch a second costs no timer call: the running timer looks at FDue when it ends.
  if (!FTimer.isActive()) FTimer.start(FQuiet);
}

void TIdleTrim::Set(std::chrono::milliseconds quiet, TTrim trim) {
  FQuiet = quiet;
  FTrim = std::move(trim);
  if (Pending()) {
    FTimer.stop();
    Postpone();
  }
}

void TIdleTrim::Tick() {
  const auto now = std::chrono::steady_clock::now();
  if (now < FDue) {
    FTimer.start(std::chrono::ceil<std::chrono::milliseconds>(FDue - now));
    return;
  }
  ++FTrims;
  if (FTrim) FTrim();
}

void TIdleTrim::ReleaseFreeHeap() {
#if defined(__GLIBC__)
  // Every heap, not only the main one: the threads that read ahead left heaps of their own.
  malloc_trim(0);
#endif
}
