// A converter that fills no field of its information record: it is listed under the name
// OnGetPluginName gives, and its options and description files take the fall-back names.
#include "vidorra_module.hpp"

VD_EXPORT const char* VD_CALL OnGetPluginName(void) { return "Unnamed Converter"; }

VD_EXPORT VdResult VD_CALL OnInit(int32_t, const VdHost*) { return VD_OK; }

VD_EXPORT VdResult VD_CALL OnConvertGetInfo(TConvertInfo*) { return VD_OK; }
