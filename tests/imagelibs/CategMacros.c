/* Category and macro pictures. "Ghost" has no bitmap and "Broken" an unreadable one: pickers
 * leave both out. */
#include "NameTable.h"

static const char* const kCateg[] = {"News", "Ghost", "Film", "Broken"};
static const char* const kMacros[] = {"M1"};

VD_EXPORT int32_t VD_CALL GetCountCategImages(void) { return 4; }
VD_EXPORT void VD_CALL GetCategImage(VdShortString* Result, int32_t ID) { PutName(Result, kCateg, 4, ID); }
VD_EXPORT int32_t VD_CALL GetCountMacrosImages(void) { return 1; }
VD_EXPORT void VD_CALL GetMacrosImage(VdShortString* Result, int32_t ID) { PutName(Result, kMacros, 1, ID); }
