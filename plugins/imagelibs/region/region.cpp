// region.vdl: logos of regional channels (28 x 17). It offers no other kind of picture, so
// the program lists it only where channel logos are chosen.
#include "ImageNames.h"

namespace {

const char* const kChannels[] = {"Aldera", "Kerwin", "TOVRA"};

}  // namespace

int32_t GetCountChannelImages(void) { return CountOf(kChannels); }
void GetChannelImage(VdShortString* Result, int32_t ID) { PutImageName(Result, kChannels, CountOf(kChannels), ID); }
