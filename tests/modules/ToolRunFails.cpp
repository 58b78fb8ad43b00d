// A tool plug-in whose OnRun fails: it shows a message, then throws; the guard must turn that
// into a failure result. Its menu picture is in its bitmap table (stored in capitals).
#include <stdexcept>

#include "vidorra_module.hpp"

namespace {
const VdHost* g_host = nullptr;
int32_t g_index = -1;

void Show(const char* text) { vd::Host(g_host).CallByName<VdFn_ShowMsg>(VD_NAME_ShowMsg, text); }
}  // namespace

VD_EXPORT const char* VD_CALL OnGetPluginName(void) { return "Failing Tool"; }

VD_EXPORT const char* VD_CALL OnGetAboutPlugin(void) { return "Failing Tool 1.0\r\rfor tests"; }

VD_EXPORT VdResult VD_CALL OnInit(int32_t PluginIndex, const VdHost* HostModule) {
  g_index = PluginIndex;
  g_host = HostModule;
  return VD_OK;
}

VD_EXPORT VdResult VD_CALL OnStartUp(void) {
  return vd::Guard([] { Show("start-up"); });
}

VD_EXPORT VdResult VD_CALL OnRun(void) {
  return vd::Guard([] {
    Show("before the failure");
    throw std::runtime_error("the run fails");
  });
}

VD_EXPORT VdResult VD_CALL OnFree(void) {
  return vd::Guard([] { Show("free"); });
}
