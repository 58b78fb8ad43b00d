/* An image library written by Glyphbind. Its bitmaps are bound to these names by the
   bitmap listing written with it (resrc.lst). */
#include "vidorra_sdk.h"

enum { CountCategories = 2 };
static const char* const ListCategories[CountCategories] = {
  "art",
  "News"};

VD_EXPORT int32_t VD_CALL GetCountCategImages(void) { return CountCategories; }

VD_EXPORT void VD_CALL GetCategImage(VdShortString* Result, int32_t ID) {
  if (Result == NULL) return;
  if (ID < 1 || ID > CountCategories) Result->len = 0;
  else VD_SHORT_SET(*Result, ListCategories[ID - 1]);
}
