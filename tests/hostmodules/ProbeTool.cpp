// A tool plug-in that reaches every host function from inside a module. Each OnRun reads the
// commands of probe.cmd in the data package folder (one per line, see ApiProbe.cpp) and
// writes one answer per line into probe.out there; besides the probe commands it knows
// "InitReport" (what OnInit saw), "Missing" (the host names it could not bind) and "Fail"
// (the run fails after the answers so far are written). OnInit, OnStartUp and OnFree append
// a line to events.log in that folder: "<entry> <plug-in index> <module file>".
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "ApiProbe.h"

namespace {
const VdHost* g_host = nullptr;
int32_t g_index = -1;
bool g_nameAsked = false;
std::string g_self;
std::string g_initReport;

void Event(const char* entry) {
  probe::AppendLine(probe::DataDir(g_host) + "events.log", std::string(entry) + " " + std::to_string(g_index) + " " + g_self);
}

void WriteAnswers(const std::vector<std::string>& answers) {
  std::ofstream out(probe::DataDir(g_host) + "probe.out", std::ios::binary | std::ios::trunc);
  for (const std::string& answer : answers) out << answer << "\n";
}
}  // namespace

VD_EXPORT const char* VD_CALL OnGetPluginName(void) {
  g_nameAsked = true;
  return "Probe Tool";
}

VD_EXPORT const char* VD_CALL OnGetAboutPlugin(void) { return "Probe Tool 1.0\r\rA plug-in for tests"; }

VD_EXPORT VdResult VD_CALL OnInit(int32_t PluginIndex, const VdHost* HostModule) {
  return vd::Guard([&] {
    g_index = PluginIndex;
    g_host = HostModule;
    const std::string index = std::to_string(PluginIndex);
    g_self = probe::Run(g_host, "GetPluginDLLName\t" + index);
    g_initReport = std::string("name-first=") + (g_nameAsked ? "1" : "0") +
                   " menu=" + probe::Run(g_host, "GetPluginMenuItem\t" + index) + " dll=" + g_self;
    Event("init");
  });
}

VD_EXPORT VdResult VD_CALL OnStartUp(void) {
  return vd::Guard([] { Event("startup"); });
}

VD_EXPORT VdResult VD_CALL OnFree(void) {
  return vd::Guard([] { Event("free"); });
}

VD_EXPORT VdResult VD_CALL OnRun(void) {
  return vd::Guard([] {
    std::ifstream in(probe::DataDir(g_host) + "probe.cmd", std::ios::binary);
    std::vector<std::string> answers;
    std::string command;
    while (std::getline(in, command)) {
      if (!command.empty() && command.back() == '\r') command.pop_back();
      if (command == "Fail") {
        WriteAnswers(answers);
        throw std::runtime_error("asked to fail");
      }
      if (command == "InitReport")
        answers.push_back(g_initReport);
      else if (command == "Missing")
        answers.push_back(probe::MissingNames(g_host));
      else
        answers.push_back(probe::Run(g_host, command));
    }
    WriteAnswers(answers);
  });
}
