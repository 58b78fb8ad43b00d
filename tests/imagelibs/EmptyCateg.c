/* Offers category pictures but counts none, although it holds a bitmap. */
#include "NameTable.h"

static const char* const kCateg[] = {"News"};

VD_EXPORT int32_t VD_CALL GetCountCategImages(void) { return 0; }
VD_EXPORT void VD_CALL GetCategImage(VdShortString* Result, int32_t ID) { PutName(Result, kCateg, 0, ID); }
