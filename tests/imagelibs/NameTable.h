/* The name function of one picture kind: ID 1..count gives that name, any other the empty one. */
#ifndef VIDORRA_TEST_NAME_TABLE_H
#define VIDORRA_TEST_NAME_TABLE_H

#include "vidorra_sdk.h"

static inline void PutName(VdShortString* Result, const char* const* names, int32_t count, int32_t ID) {
  if (Result == NULL) return;
  if (ID >= 1 && ID <= count) {
    VD_SHORT_SET(*Result, names[ID - 1]);
  } else {
    Result->len = 0;
  }
}

#endif
