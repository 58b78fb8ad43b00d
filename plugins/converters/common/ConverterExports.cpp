// The six entry points of a listing converter, the same in every module: compiled into each
// converter module (not into the shared library, whose members a module links only when it
// uses them) and built on the module's own conv::ThisConverter.
#include "ConverterCommon.h"
#include "Encoding.h"
#include "vidorra_module.hpp"

VD_EXPORT const char* VD_CALL OnGetPluginName(void) { return conv::ThisConverter.pluginName; }

VD_EXPORT VdResult VD_CALL OnInit(int32_t PluginIndex, const VdHost* HostModule) {
  conv::StoreInit(PluginIndex, HostModule);
  conv::BreakFlag = false;
  return VD_OK;
}

VD_EXPORT VdResult VD_CALL OnConvertGetInfo(TConvertInfo* Info) {
  return vd::Guard([&] {
    if (Info == nullptr) throw vd::Error("no information record");
    const conv::TConverterInfo info = conv::ThisConverter.info();
    vd::Assign(Info->Name, info.name);
    vd::Assign(Info->Description, info.description);
    vd::Assign(Info->Version, info.version);
    vd::Assign(Info->Author, W1251("Разработчики Vidorra"));
    vd::Assign(Info->InfoFile, info.infoFile);
  });
}

VD_EXPORT VdBool VD_CALL OnConvertEnableMode(int32_t Mode) {
  return conv::ThisConverter.modeEnabled(Mode) ? VD_TRUE : VD_FALSE;
}

VD_EXPORT VdResult VD_CALL OnConvertBreak(void) {
  conv::BreakFlag = true;
  return VD_OK;
}

VD_EXPORT VdResult VD_CALL OnConvertGetData(VdStrings* Data, int32_t Mode, int32_t Days) {
  return vd::Guard([&] { conv::ThisConverter.convert(Data, Mode, Days); });
}
