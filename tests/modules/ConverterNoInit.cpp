// A converter without OnInit: the host must drop it.
#include "vidorra_module.hpp"

VD_EXPORT const char* VD_CALL OnGetPluginName(void) { return "No Init"; }

VD_EXPORT VdResult VD_CALL OnConvertGetInfo(TConvertInfo* Info) {
  return vd::Guard([&] { vd::Assign(Info->Name, "No Init"); });
}
