// A converter without OnConvertGetInfo: loaded, but not listed.
#include "vidorra_module.hpp"

VD_EXPORT const char* VD_CALL OnGetPluginName(void) { return "No Info"; }

VD_EXPORT VdResult VD_CALL OnInit(int32_t, const VdHost*) { return VD_OK; }

VD_EXPORT VdResult VD_CALL OnConvertGetData(VdStrings*, int32_t, int32_t) { return VD_OK; }
