/* An image library written by Glyphbind. Its bitmaps are bound to these names by the
   bitmap listing written with it (resrc.lst). */
#include "vidorra_sdk.h"

/* An enum constant can size a file-scope array in C, which a const int cannot. The same constant
   is the count reported and the upper bound of ID. */
enum { CountChannels = 2 };
static const char* const ListChannels[CountChannels] = {
  "one",
  "\307\345\355\350\362"};

enum { CountCategories = 1 };
static const char* const ListCategories[CountCategories] = {
  "two"};

enum { CountMacros = 1 };
static const char* const ListMacros[CountMacros] = {
  "three"};

VD_EXPORT int32_t VD_CALL GetCountChannelImages(void) { return CountChannels; }

VD_EXPORT void VD_CALL GetChannelImage(VdShortString* Result, int32_t ID) {
  if (Result == NULL) return;
  /* IDs start at 1 while the array starts at 0: ID 2 reads ListChannels[1], and 0 or 3 gives an
     empty string. */
  if (ID < 1 || ID > CountChannels) Result->len = 0;
  else VD_SHORT_SET(*Result, ListChannels[ID - 1]);
}

VD_EXPORT int32_t VD_CALL GetCountCategImages(void) { return CountCategories; }

VD_EXPORT void VD_CALL GetCategImage(VdShortString* Result, int32_t ID) {
  if (Result == NULL) return;
  /* With one category, ID 1 gives "two" and any other ID an empty string. */
  if (ID < 1 || ID > CountCategories) Result->len = 0;
  else VD_SHORT_SET(*Result, ListCategories[ID - 1]);
}

VD_EXPORT int32_t VD_CALL GetCountMacrosImages(void) { return CountMacros; }

VD_EXPORT void VD_CALL GetMacrosImage(VdShortString* Result, int32_t ID) {
  if (Result == NULL) return;
  if (ID < 1 || ID > CountMacros) Result->len = 0;
  else VD_SHORT_SET(*Result, ListMacros[ID - 1]);
}
