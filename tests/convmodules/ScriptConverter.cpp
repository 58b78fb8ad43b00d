// A listing converter that follows a script instead of a listing site, for the tests of the
// conversion window. The script is the environment variable VD_TESTCONV_SCRIPT, one
// command per line; results come back as plain log rows (kind 4):
//   set L1|L2|...   the data list's text := the lines
//   echo            "data <count>: <line>/<line>/..."
//   mode            "mode <Mode> days <Days>"
//   get <url>       ConvertGetHTML; "get <0|1> breaks <n> data <line>/<line>/..."
//   std <v> <ch> <start>  ConvertStdWriteData<v>; "std <0|1>"
//   write <ch>      ConvertWriteData with the data list
//   status <text> / msg <kind> <text> / steps <n> / day <n>
//   channels        UpdateChannels: the host reads its channel list again
//   wait            handles messages until Cancel arrives (at most 20 s); "waited breaks <n>"
//   fail            ends the conversion with an error
// Cancel presses (OnConvertBreak) are counted from the start of each conversion.
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "vidorra_module.hpp"

#ifndef TESTCONV_MODES
#define TESTCONV_MODES 7
#endif

namespace {
const VdHost* g_host = nullptr;
std::atomic<int> g_breaks{0};

std::vector<std::string> Split(const std::string& text, char delimiter) {
  std::vector<std::string> parts;
  std::string part;
  std::istringstream in(text);
  while (std::getline(in, part, delimiter)) parts.push_back(part);
  return parts;
}

std::string Joined(const vd::Strings& data) {
  std::string text;
  for (int32_t i = 0; i < data.Count(); ++i) text += (i > 0 ? "/" : "") + data.Get(i);
  return text;
}

void Report(const vd::Host& host, const std::string& text) {
  host.CallByName<VdFn_ConvertMessage>(VD_NAME_ConvertMessage, VD_MSG_PLAIN, vd::ShortArg(text));
}

[[maybe_unused]] void Run(const std::string& line, vd::Strings& data, int32_t mode, int32_t days) {
  const vd::Host host(g_host);
  const std::size_t blank = line.find(' ');
  const std::string command = line.substr(0, blank);
  const std::string rest = blank == std::string::npos ? std::string() : line.substr(blank + 1);
  std::istringstream args(rest);
  if (command == "set") {
    std::string text;
    for (const std::string& l : Split(rest, '|')) text += l + "\r\n";
    data.SetText(text);
  } else if (command == "echo") {
    Report(host, "data " + std::to_string(data.Count()) + ": " + Joined(data));
  } else if (command == "mode") {
    Report(host, "mode " + std::to_string(mode) + " days " + std::to_string(days));
  } else if (command == "get") {
    const VdBool ok = host.CallByName<VdFn_ConvertGetHTML>(VD_NAME_ConvertGetHTML, rest.c_str(), data.raw());
    Report(host, "get " + std::to_string(ok ? 1 : 0) + " breaks " + std::to_string(g_breaks) + " data " +
                     Joined(data));
  } else if (command == "std") {
    int variant = 1, channel = 0, start = 0;
    args >> variant >> channel >> start;
    const char* names[] = {VD_NAME_ConvertStdWriteData, VD_NAME_ConvertStdWriteData2, VD_NAME_ConvertStdWriteData3,
                           VD_NAME_ConvertStdWriteData4, VD_NAME_ConvertStdWriteData5};
    const VdBool ok = host.CallByName<VdFn_ConvertStdWriteData>(names[(variant - 1) % 5], channel, start, data.raw());
    Report(host, std::string("std ") + (ok ? "1" : "0"));
  } else if (command == "write") {
    int channel = 0;
    args >> channel;
    host.CallByName<VdFn_ConvertWriteData>(VD_NAME_ConvertWriteData, channel, data.raw());
  } else if (command == "status") {
    host.CallByName<VdFn_ConvertStatus>(VD_NAME_ConvertStatus, vd::ShortArg(rest));
  } else if (command == "msg") {
    int kind = 4;
    args >> kind;
    std::string text;
    std::getline(args >> std::ws, text);
    host.CallByName<VdFn_ConvertMessage>(VD_NAME_ConvertMessage, kind, vd::ShortArg(text));
  } else if (command == "steps") {
    int steps = 0;
    args >> steps;
    host.CallByName<VdFn_ConvertSuccessSteps>(VD_NAME_ConvertSuccessSteps, steps);
  } else if (command == "day") {
    int day = 0;
    args >> day;
    host.CallByName<VdFn_ConvertWeekDay>(VD_NAME_ConvertWeekDay, day);
  } else if (command == "channels") {
    host.CallByName<VdFn_UpdateChannels>(VD_NAME_UpdateChannels);
  } else if (command == "wait") {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (g_breaks == 0 && std::chrono::steady_clock::now() < until) {
      host.CallByName<VdFn_ProcessMessages>(VD_NAME_ProcessMessages);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    Report(host, "waited breaks " + std::to_string(g_breaks));
  } else if (command == "fail") {
    throw vd::Error("the script says so");
  }
}
}  // namespace

VD_EXPORT const char* VD_CALL OnGetPluginName(void) { return "ScriptModule"; }

VD_EXPORT VdResult VD_CALL OnInit(int32_t, const VdHost* HostModule) {
  g_host = HostModule;
  return VD_OK;
}

VD_EXPORT VdResult VD_CALL OnConvertGetInfo(TConvertInfo* Info) {
  return vd::Guard([&] {
    vd::Assign(Info->Name, TESTCONV_NAME);
    vd::Assign(Info->Description, "Scripted converter " TESTCONV_NAME);
    vd::Assign(Info->Version, "1.2");
    vd::Assign(Info->Author, "Test author");
#ifdef TESTCONV_INFOFILE
    vd::Assign(Info->InfoFile, TESTCONV_INFOFILE);
#endif
  });
}

VD_EXPORT VdBool VD_CALL OnConvertEnableMode(int32_t Mode) {
  return Mode >= 1 && Mode <= 3 && (TESTCONV_MODES & (1 << (Mode - 1))) != 0 ? VD_TRUE : VD_FALSE;
}

#ifndef TESTCONV_NO_BREAK
VD_EXPORT VdResult VD_CALL OnConvertBreak(void) {
  ++g_breaks;
  return VD_OK;
}
#endif

#ifndef TESTCONV_NO_GETDATA
VD_EXPORT VdResult VD_CALL OnConvertGetData(VdStrings* Data, int32_t Mode, int32_t Days) {
  return vd::Guard([&] {
    g_breaks = 0;
    vd::Strings data(Data);
    const char* script = std::getenv("VD_TESTCONV_SCRIPT");
    if (script == nullptr) return;
    for (const std::string& line : Split(script, '\n'))
      if (!line.empty()) Run(line, data, Mode, Days);
  });
}
#endif
