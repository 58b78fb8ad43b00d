#pragma once
// What every kind of picture of an image library shares: a table of names, ID 1 first,
// each the name of one bitmap of the same module; its count; and its name function, which
// gives the empty name for any ID outside 1..count.
#include <cstddef>
#include <cstdint>

#include "vidorra_sdk.h"

template <std::size_t N>
constexpr int32_t CountOf(const char* const (&)[N]) {
  return static_cast<int32_t>(N);
}

inline void PutImageName(VdShortString* Result, const char* const* Names, int32_t Count, int32_t ID) {
  if (Result == nullptr) return;
  if (ID >= 1 && ID <= Count)
    VD_SHORT_SET(*Result, Names[ID - 1]);
  else
    Result->len = 0;
}
