// A tool plug-in built for a newer program: the host must refuse it.
#include "vidorra_module.hpp"

VD_EXPORT uint32_t VD_CALL VdModuleApiVersion(void) { return VD_API_VERSION + 1; }

VD_EXPORT const char* VD_CALL OnGetPluginName(void) { return "From the future"; }

VD_EXPORT VdResult VD_CALL OnInit(int32_t, const VdHost*) { return VD_OK; }
