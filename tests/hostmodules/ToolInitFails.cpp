// A tool plug-in whose OnInit fails. It keeps its place in the list and its run still works.
#include "vidorra_module.hpp"

namespace {
const VdHost* g_host = nullptr;
}

VD_EXPORT const char* VD_CALL OnGetPluginName(void) { return "Init Fails"; }

VD_EXPORT VdResult VD_CALL OnInit(int32_t, const VdHost* HostModule) {
  g_host = HostModule;
  return VD_FAILED;
}

VD_EXPORT VdResult VD_CALL OnRun(void) {
  return vd::Guard([] { vd::Host(g_host).CallByName<VdFn_ShowMsg>(VD_NAME_ShowMsg, "ran after a failed start"); });
}
