/* An image library with two channel logos and nothing else. */
#include "vidorra_sdk.h"

static const char* const kChannelNames[] = {"Alpha", "Beta"};

VD_EXPORT int32_t VD_CALL GetCountChannelImages(void) { return 2; }

VD_EXPORT void VD_CALL GetChannelImage(VdShortString* Result, int32_t ID) {
  if (Result == NULL) return;
  if (ID >= 1 && ID <= 2) {
    VD_SHORT_SET(*Result, kChannelNames[ID - 1]);
  } else {
    Result->len = 0;
  }
}
