// default.vdl: the pictures a data package names as "default.vdl:<name>": channel logos
// (28 x 17), category pictures and the macro pictures M1..M9 that new macros get (16 x 16).
#include "ImageNames.h"

namespace {

const char* const kChannels[] = {"ALV", "Brisa", "DKT", "Kanto", "Lumen", "NRV", "OKT", "RVS", "ZTL", "ZVN"};

const char* const kCategories[] = {"Art",  "BlackList", "Cartoon", "Doc",   "Earth",
                                   "Film", "Game",      "Humor",   "Movie", "Music",
                                   "News", "Persona",   "Serial",  "Show",  "Sport"};

const char* const kMacros[] = {"M1", "M2", "M3", "M4", "M5", "M6", "M7", "M8", "M9"};

}  // namespace

int32_t GetCountChannelImages(void) { return CountOf(kChannels); }
void GetChannelImage(VdShortString* Result, int32_t ID) {
  PutImageName(Result, kChannels, CountOf(kChannels), ID);
}

int32_t GetCountCategImages(void) { return CountOf(kCategories); }
void GetCategImage(VdShortString* Result, int32_t ID) {
  PutImageName(Result, kCategories, CountOf(kCategories), ID);
}

int32_t GetCountMacrosImages(void) { return CountOf(kMacros); }
void GetMacrosImage(VdShortString* Result, int32_t ID) { PutImageName(Result, kMacros, CountOf(kMacros), ID); }
