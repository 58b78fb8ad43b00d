// A converter whose OnConvertGetInfo fails: it is not offered.
#include "vidorra_module.hpp"

VD_EXPORT const char* VD_CALL OnGetPluginName(void) { return "Info Fails"; }

VD_EXPORT VdResult VD_CALL OnInit(int32_t, const VdHost*) { return VD_OK; }

VD_EXPORT VdResult VD_CALL OnConvertGetInfo(TConvertInfo* Info) {
  VD_SHORT_SET(Info->Name, "Half filled");
  return VD_FAILED;
}
