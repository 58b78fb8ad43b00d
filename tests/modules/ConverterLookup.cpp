// A converter that looks host functions up by name, as converters do before each use: every
// line of Data names a function, and the conversion turns it into "name=present" or
// "name=missing". A name the host lacks must simply come back as missing.
#include <string>

#include "vidorra_module.hpp"

namespace {
const VdHost* g_host = nullptr;
}

VD_EXPORT VdResult VD_CALL OnInit(int32_t, const VdHost* HostModule) {
  g_host = HostModule;
  return VD_OK;
}

VD_EXPORT VdResult VD_CALL OnConvertGetInfo(TConvertInfo* Info) {
  return vd::Guard([&] { vd::Assign(Info->Name, "Lookup"); });
}

VD_EXPORT VdResult VD_CALL OnConvertGetData(VdStrings* Data, int32_t, int32_t) {
  return vd::Guard([&] {
    vd::Strings data(Data);
    for (int32_t i = 0; i < data.Count(); ++i) {
      const std::string name = data.Get(i);
      const bool present = vd::Lookup<VdProc>(g_host, name.c_str()) != nullptr;
      data.Put(i, name + (present ? "=present" : "=missing"));
    }
  });
}
