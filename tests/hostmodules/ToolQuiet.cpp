// A tool plug-in with a name and nothing to run or tell: its run item stays hidden and its
// about item does nothing.
#include "vidorra_module.hpp"

VD_EXPORT const char* VD_CALL OnGetPluginName(void) { return "Quiet Tool"; }

VD_EXPORT VdResult VD_CALL OnInit(int32_t, const VdHost*) { return VD_OK; }
