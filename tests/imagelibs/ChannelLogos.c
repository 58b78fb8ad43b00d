/* Channel logos only. */
#include "NameTable.h"

static const char* const kChannel[] = {"OKT", "ALV"};

VD_EXPORT int32_t VD_CALL GetCountChannelImages(void) { return 2; }
/* The count 2 must match kChannel, because PutName checks ID against nothing else. */
VD_EXPORT void VD_CALL GetChannelImage(VdShortString* Result, int32_t ID) { PutName(Result, kChannel, 2, ID); }
