#pragma once
// A file system that cannot swap two names (vfat, NFS, CIFS), for as long as the object
// lives: every rename a placement (platform/PlaceFile) makes with a flag fails with EINVAL,
// as it does there. `fails`, when given, also fails the plain renames it picks, by the names
// they move from and to, with EIO.
#include <cerrno>
#include <functional>
#include <string>

#include "PlaceFile.h"

class TNoNameSwaps {
 public:
  using Fails = std::function<bool(const std::string& from, const std::string& to)>;
  explicit TNoNameSwaps(Fails fails = nullptr) {
    plat::SetPlaceRenameHook([fails = std::move(fails)](const std::string& from, const std::string& to, unsigned flags) {
      if (flags != 0) return EINVAL;
      return fails && fails(from, to) ? EIO : 0;
    });
  }
  ~TNoNameSwaps() { plat::SetPlaceRenameHook(nullptr); }
  TNoNameSwaps(const TNoNameSwaps&) = delete;
  TNoNameSwaps& operator=(const TNoNameSwaps&) = delete;
};
