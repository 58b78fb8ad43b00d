// A converter with every export. Its conversion writes what it saw into the Data list so a
// test can follow each step across the boundary:
//   mode 1: the arguments, then one line per real channel;
//   mode 2: as mode 1, then a read past the end of Data (an error it does not handle);
//   mode 3: as mode 1, then the programmes of channel 1 on day 0, borrowed from the host.
// Host names it could not bind are logged as warnings; a host error it did not expect ends
// the conversion as failed.
#include <string>
#include <vector>

#include "vidorra_module.hpp"

namespace {
const VdHost* g_host = nullptr;
int32_t g_index = -1;
bool g_break = false;
}  // namespace

// Stands for a library linked into a module that makes its own symbols visible: only the
// entry points may leave the module all the same.
extern "C" __attribute__((visibility("default"))) int vd_test_visible_helper(void) { return 7; }

VD_EXPORT const char* VD_CALL OnGetPluginName(void) {
  return vd::GuardValue<const char*>(nullptr, [] { return "Full Converter"; });
}

VD_EXPORT VdResult VD_CALL OnInit(int32_t PluginIndex, const VdHost* HostModule) {
  return vd::Guard([&] {
    g_index = PluginIndex;
    g_host = HostModule;
    g_break = false;
  });
}

VD_EXPORT VdResult VD_CALL OnConvertGetInfo(TConvertInfo* Info) {
  return vd::Guard([&] {
    if (Info == nullptr) throw vd::Error("no information record");
    vd::Assign(Info->Name, "Full");
    vd::Assign(Info->Description, std::string(300, 'd'));
    vd::Assign(Info->Version, "1.0.0.0.0.0.0");
    VD_SHORT_SET(Info->InfoFile, "full.txt");
  });
}

VD_EXPORT VdBool VD_CALL OnConvertEnableMode(int32_t Mode) {
  return Mode == VD_MODE_INTERNET || Mode == VD_MODE_CLIPBOARD ? VD_TRUE : VD_FALSE;
}

VD_EXPORT VdResult VD_CALL OnConvertBreak(void) {
  g_break = true;
  return VD_OK;
}

VD_EXPORT VdResult VD_CALL OnConvertGetData(VdStrings* Data, int32_t Mode, int32_t Days) {
  return vd::Guard([&] {
    const bool breakBefore = g_break;
    g_break = false;
    vd::Host host(g_host);
    vd::Strings data(Data);
    auto message = host.Lookup<VdFn_ConvertMessage>(VD_NAME_ConvertMessage);
    if (message == nullptr) return;
    std::vector<const char*> missing;
    const vd::HostApi api = vd::BindHost(g_host, &missing);
    for (const char* name : missing) host.Call(message, VD_MSG_WARNING, vd::ShortArg(name));

    const int32_t count = host.Call(api.GetChannelsCount);
    data.Add("mode " + std::to_string(Mode) + " days " + std::to_string(Days) + " index " +
             std::to_string(g_index) + " break " + (breakBefore ? "1" : "0"));
    for (int32_t c = 1; c < count; ++c) data.Add("channel " + host.CallText(api.GetChannelName, c));

    if (Mode == VD_MODE_LOCAL_FILE) (void)data.Get(data.Count());
    if (Mode == VD_MODE_CLIPBOARD) {
      vd::LentList day(api.DisposeData);
      host.Call(api.ReadChannelData, 1, host.Call(api.GetWeekDay, 0), day.Out());
      const vd::Strings programmes = day.view();
      for (int32_t i = 0; i < programmes.Count(); ++i) {
        const VdProgramme* p = programmes.Programme(i);
        data.Add(programmes.Get(i) + " " + p->FTimeText + " " + p->FTitle);
      }
    }
    host.Call(message, VD_MSG_SUCCESS, vd::ShortArg("done"));
  });
}
