// Hypagen, the tool plug-in that writes the listings of the shown week into one HTML page.
// It offers one menu item ("Создать HTML страницу") and an about text; everything else it
// reaches through the host's functions, bound afresh at each run.
#include "HtmlPage.h"
#include "WriteHtmlPage.h"
#include "vidorra_module.hpp"

namespace {
// What OnInit hands over; the module keeps nothing else between calls.
const VdHost* g_hostModule = nullptr;
int32_t g_pluginIndex = -1;
}  // namespace

VD_EXPORT VdResult VD_CALL OnInit(int32_t PluginIndex, const VdHost* HostModule) {
  g_pluginIndex = PluginIndex;
  g_hostModule = HostModule;
  return VD_OK;
}

VD_EXPORT const char* VD_CALL OnGetPluginName(void) {
  return vd::GuardValue<const char*>(nullptr, [] { return hypagen::PluginName().c_str(); });
}

VD_EXPORT const char* VD_CALL OnGetAboutPlugin(void) {
  return vd::GuardValue<const char*>(nullptr, [] { return hypagen::AboutText().c_str(); });
}

VD_EXPORT VdResult VD_CALL OnRun(void) {
  return vd::Guard([] { hypagen::WriteHtmlPage(g_hostModule); });
}
