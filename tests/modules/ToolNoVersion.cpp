// A tool plug-in that does not say which API version it was built for: refused.
#include "vidorra_module.hpp"

VD_EXPORT const char* VD_CALL OnGetPluginName(void) { return "Unversioned"; }

VD_EXPORT VdResult VD_CALL OnInit(int32_t, const VdHost*) { return VD_OK; }
