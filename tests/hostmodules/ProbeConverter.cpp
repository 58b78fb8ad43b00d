// A converter that reaches every host function from inside a conversion: each line of Data
// is a command (see ApiProbe.cpp) and is replaced by its answer. Besides the probe commands
// it knows "Args" (mode, days and its plug-in index), "Breaks" (how many OnConvertBreak
// calls arrived), "Missing" (the host names it could not bind), "Fail" (the conversion fails
// there) and "LeaveError" (a host error is provoked and left pending, the entry point
// itself reporting success).
#include <stdexcept>
#include <string>

#include "ApiProbe.h"

namespace {
const VdHost* g_host = nullptr;
int32_t g_index = -1;
int g_breaks = 0;
}  // namespace

VD_EXPORT const char* VD_CALL OnGetPluginName(void) { return "Probe Converter"; }

VD_EXPORT VdResult VD_CALL OnInit(int32_t PluginIndex, const VdHost* HostModule) {
  g_index = PluginIndex;
  g_host = HostModule;
  return VD_OK;
}

VD_EXPORT VdResult VD_CALL OnConvertGetInfo(TConvertInfo* Info) {
  return vd::Guard([&] {
    VD_SHORT_SET(Info->Name, "Probe");
    VD_SHORT_SET(Info->Description, "Runs host functions");
    VD_SHORT_SET(Info->Version, "1.0");
    VD_SHORT_SET(Info->Author, "Tests");
    VD_SHORT_SET(Info->InfoFile, "probe.rtf");
  });
}

VD_EXPORT VdBool VD_CALL OnConvertEnableMode(int32_t Mode) {
  return Mode == VD_MODE_INTERNET || Mode == VD_MODE_CLIPBOARD ? VD_TRUE : VD_FALSE;
}

VD_EXPORT VdResult VD_CALL OnConvertBreak(void) {
  ++g_breaks;
  return VD_OK;
}

VD_EXPORT VdResult VD_CALL OnConvertGetData(VdStrings* Data, int32_t Mode, int32_t Days) {
  return vd::Guard([&] {
    vd::Strings data(Data);
    for (int32_t i = 0; i < data.Count(); ++i) {
      const std::string command = data.Get(i);
      std::string answer;
      if (command == "Args") {
        answer = std::to_string(Mode) + " " + std::to_string(Days) + " " + std::to_string(g_index);
      } else if (command == "Breaks") {
        answer = std::to_string(g_breaks);
      } else if (command == "Missing") {
        answer = probe::MissingNames(g_host);
      } else if (command == "Fail") {
        throw std::runtime_error("asked to fail");
      } else if (command == "LeaveError") {
        VdShortString result{};
        vd::Lookup<VdFn_GetChannelName>(g_host, VD_NAME_GetChannelName)(&result, 0);
        vd::Lookup<VdFn_ReadChannelData>(g_host, VD_NAME_ReadChannelData)(-5, 0.0, nullptr);
        answer = "left";
      } else {
        answer = probe::Run(g_host, command);
      }
      data.Put(i, answer);
    }
  });
}
