/* An image library written by Glyphbind. Its bitmaps are bound to these names by the
   bitmap listing written with it (resrc.lst). */
#include "vidorra_sdk.h"

enum { CountMacros = 1 };
static const char* const ListMacros[CountMacros] = {
  "M2"};

VD_EXPORT int32_t VD_CALL GetCountMacrosImages(void) { return CountMacros; }

VD_EXPORT void VD_CALL GetMacrosImage(VdShortString* Result, int32_t ID) {
  if (Result == NULL) return;
  if (ID < 1 || ID > CountMacros) Result->len = 0;
  else VD_SHORT_SET(*Result, ListMacros[ID - 1]);
}
