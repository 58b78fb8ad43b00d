// A tool plug-in without OnGetPluginName: initialised, but it gets no menu items.
#include "vidorra_module.hpp"

namespace {
const VdHost* g_host = nullptr;
}

VD_EXPORT VdResult VD_CALL OnInit(int32_t, const VdHost* HostModule) {
  g_host = HostModule;
  return VD_OK;
}

VD_EXPORT VdResult VD_CALL OnRun(void) {
  return vd::Guard([] { vd::Host(g_host).CallByName<VdFn_ShowMsg>(VD_NAME_ShowMsg, "run"); });
}
