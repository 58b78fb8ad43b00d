// A converter without OnGetPluginName and with an empty Name, naming its own options and
// description files.
#include "vidorra_module.hpp"

VD_EXPORT VdResult VD_CALL OnInit(int32_t, const VdHost*) { return VD_OK; }

VD_EXPORT VdResult VD_CALL OnConvertGetInfo(TConvertInfo* Info) {
  return vd::Guard([&] {
    VD_SHORT_SET(Info->IniFile, "bare.cfg");
    VD_SHORT_SET(Info->InfoFile, "bare.rtf");
  });
}

VD_EXPORT VdResult VD_CALL OnConvertGetData(VdStrings*, int32_t, int32_t) { return VD_OK; }
