// Answers, by command (fields separated by a tab; lists as lines joined by "^"):
//   GetVersion                      the number
//   GetApplication                  "set" or "null"
//   GetApplicationHandle            "set" or "0"
//   GetPluginMenuItem i             "set" or "null"
//   GetPluginDLLName i              the text
//   ShowAboutPlugin i               "done"
//   GetChannelIndex name            the index
//   GetCurrentChannelIndex          the index
//   GetChannelsCount                the count
//   GetChannelName i                the text
//   GetChannelType i                "null", or file,logo,shift,ignore,synonyms,description,picture(0/1)
//   UpdateChannels                  "done"
//   GetCurrentDataDir               the length, a tab, the text
//   GetCurrentDayOfWeek             the day
//   GetWeekDate d kind              the text
//   GetWeekDay d                    the date as a whole number of days (0 for none)
//   GetWeekDayMonthYear d           "D.M.Y" of the three words, which start as 11.22.3333
//   GetTodayData                    the lines ("key time title level"), then a tab and what
//                                   changing the list gave: "add=<result> clear=<result>"
//   ReadChannelData c date          the lines ("key time title"), a tab, "list=null" or
//                                   "list=kept" after DisposeData
//   ReadAllChannelsData date        the same, lines "key channel time title"
//   DisposeData what                what = "null" (a null variable), "foreign" (a list of the
//                                   module's own), "twice" (a lent list given back twice):
//                                   "variable=null" or "variable=kept"
//   UpdateDataList reset            "done"
//   ShowMsg text                    "done"
//   MsgBox text caption flags       the button code
//   InitProgress min max options caption / DoneProgress / ViewProgress pos text /
//   ProcessMessages                 "done"
//   OpenDlg/SaveDlg filter dir name the result (0/1), a tab, the name the variable points to,
//                                   a tab, "same" or "other" (the pointer the module passed)
//   GetCurrentRemindTime            the minute
//   ConvertMessage kind text / ConvertStatus text / ConvertWeekDay d /
//   ConvertSuccessSteps n           "done"
//   ConvertLineParse line           the text
//   ConvertIsChannel(2) c i lines   0 or 1
//   ConvertWriteData c lines        "done"
//   ConvertStdWriteData(2..5) c start lines   0 or 1
//   ConvertDeleteTags lines / ConvertStdDeleteTags lines / ConvertKOI2WIN lines /
//   ConvertReplaceTag lines tag replacement   the list's lines afterwards
//   ConvertGetHTML url lines        the result, a tab, the list's lines afterwards
//   Lookup name                     "present" or "missing"
#include "ApiProbe.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <vector>

namespace probe {
namespace {

std::vector<std::string> Split(const std::string& text, char sep) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (;;) {
    const std::size_t at = text.find(sep, start);
    parts.push_back(text.substr(start, at == std::string::npos ? std::string::npos : at - start));
    if (at == std::string::npos) break;
    start = at + 1;
  }
  return parts;
}

std::string Join(const std::vector<std::string>& lines) {
  std::string out;
  for (std::size_t i = 0; i < lines.size(); ++i) out += (i ? "^" : "") + lines[i];
  return out;
}

// A list argument: no text at all is an empty list.
std::vector<std::string> ListArg(const std::string& text) {
  return text.empty() ? std::vector<std::string>{} : Split(text, '^');
}

std::string Lines(const vd::Strings& list) {
  std::vector<std::string> lines;
  for (int32_t i = 0; i < list.Count(); ++i) lines.push_back(list.Get(i));
  return Join(lines);
}

std::string Int(long long v) { return std::to_string(v); }

class Probe {
 public:
  Probe(const VdHost* host, const std::vector<std::string>& args) : host_(host), args_(args) {}

  std::string Arg(std::size_t i) const { return i < args_.size() ? args_[i] : std::string(); }
  int32_t IntArg(std::size_t i) const { return static_cast<int32_t>(std::stol(Arg(i))); }
  double DateArg(std::size_t i) const { return std::stod(Arg(i)); }

  template <class Fn>
  Fn Bind(const char* name) const {
    Fn fn = host_.Lookup<Fn>(name);
    if (fn == nullptr) throw Missing();
    return fn;
  }

  std::string Dispatch();

  struct Missing {};

 private:
  std::string DayList(VdStrings* list, bool allChannels) const {
    const vd::Strings view(list);
    std::vector<std::string> lines;
    for (int32_t i = 0; i < view.Count(); ++i) {
      const VdProgramme* p = view.Programme(i);
      std::string line = view.Get(i) + " ";
      if (allChannels) line += Int(p->FChannel) + " ";
      lines.push_back(line + p->FTimeText + " " + p->FTitle);
    }
    return Join(lines);
  }

  std::string Dialog(VdFn_OpenDlg fn) const {
    const std::string name = Arg(3);
    const char* passed = name.c_str();
    const char* variable = passed;
    const VdBool ok = host_.Call(fn, Arg(1).c_str(), Arg(2).c_str(), &variable);
    return Int(ok) + "\t" + (variable ? variable : "(null)") + "\t" + (variable == passed ? "same" : "other");
  }

  // Runs a host function on a list made from argument 1 and answers the list's lines.
  template <class Fn>
  std::string OnList(Fn call) const {
    vd::LocalStrings list(ListArg(Arg(1)));
    call(list.get());
    return Lines(vd::Strings(list.get()));
  }

  vd::Host host_;
  const std::vector<std::string>& args_;
};

std::string Probe::Dispatch() {
  const std::string& f = args_.at(0);
#define BIND(name) Bind<VdFn_##name>(VD_NAME_##name)
  if (f == "Lookup") return host_.Lookup<VdProc>(Arg(1).c_str()) ? "present" : "missing";

  if (f == "GetVersion") return Int(host_.Call(BIND(GetVersion)));
  if (f == "GetApplication") return host_.Call(BIND(GetApplication)) ? "set" : "null";
  if (f == "GetApplicationHandle") return host_.Call(BIND(GetApplicationHandle)) ? "set" : "0";
  if (f == "GetPluginMenuItem") return host_.Call(BIND(GetPluginMenuItem), IntArg(1)) ? "set" : "null";
  if (f == "GetPluginDLLName") return host_.CallText(BIND(GetPluginDLLName), IntArg(1));
  if (f == "ShowAboutPlugin") {
    host_.Call(BIND(ShowAboutPlugin), IntArg(1));
    return "done";
  }

  if (f == "GetChannelIndex") return Int(host_.Call(BIND(GetChannelIndex), vd::ShortArg(Arg(1)).get()));
  if (f == "GetCurrentChannelIndex") return Int(host_.Call(BIND(GetCurrentChannelIndex)));
  if (f == "GetChannelsCount") return Int(host_.Call(BIND(GetChannelsCount)));
  if (f == "GetChannelName") return host_.CallText(BIND(GetChannelName), IntArg(1));
  if (f == "GetChannelType") {
    const VdChannel* c = host_.Call(BIND(GetChannelType), IntArg(1));
    if (c == nullptr) return "null";
    return std::string(c->FFileName) + "," + c->FLogo + "," + Int(c->FTimeShift) + "," + Int(c->FIgnore) + "," +
           c->FSynonyms + "," + c->FDescription + "," + (c->FPicture ? "1" : "0");
  }
  if (f == "UpdateChannels") {
    host_.Call(BIND(UpdateChannels));
    return "done";
  }

  if (f == "GetCurrentDataDir") {
    const std::string dir = host_.CallText(BIND(GetCurrentDataDir));
    return Int(static_cast<long long>(dir.size())) + "\t" + dir;
  }
  if (f == "GetCurrentDayOfWeek") return Int(host_.Call(BIND(GetCurrentDayOfWeek)));
  if (f == "GetWeekDate") return host_.CallText(BIND(GetWeekDate), IntArg(1), IntArg(2));
  if (f == "GetWeekDay") return Int(static_cast<long long>(host_.Call(BIND(GetWeekDay), IntArg(1))));
  if (f == "GetWeekDayMonthYear") {
    uint16_t d = 11, m = 22, y = 3333;
    host_.Call(BIND(GetWeekDayMonthYear), IntArg(1), &d, &m, &y);
    return Int(d) + "." + Int(m) + "." + Int(y);
  }

  if (f == "GetTodayData") {
    VdStrings* today = host_.Call(BIND(GetTodayData));
    if (today == nullptr) return "null";
    const vd::Strings view(today);
    std::vector<std::string> lines;
    for (int32_t i = 0; i < view.Count(); ++i) {
      const VdProgramme* p = view.Programme(i);
      lines.push_back(view.Get(i) + " " + p->FTimeText + " " + p->FTitle + " " + Int(p->FFavorLevel));
    }
    const VdResult add = today->ops->add(today, "x", 1, nullptr);
    const VdResult clear = today->ops->clear(today);
    return Join(lines) + "\tadd=" + Int(add) + " clear=" + Int(clear);
  }
  if (f == "ReadChannelData" || f == "ReadAllChannelsData") {
    const bool all = f == "ReadAllChannelsData";
    auto dispose = BIND(DisposeData);
    VdStrings* list = nullptr;
    if (all)
      host_.Call(BIND(ReadAllChannelsData), DateArg(1), &list);
    else
      host_.Call(BIND(ReadChannelData), IntArg(1), DateArg(2), &list);
    const std::string lines = DayList(list, all);
    dispose(&list);
    return lines + "\tlist=" + (list == nullptr ? "null" : "kept");
  }
  if (f == "DisposeData") {
    auto dispose = BIND(DisposeData);
    if (Arg(1) == "null") {
      dispose(nullptr);
      return "done";
    }
    VdStrings* variable = nullptr;
    vd::LocalStrings own({"a"});
    if (Arg(1) == "foreign") {
      variable = own.get();
    } else {
      host_.Call(BIND(ReadChannelData), 1, 0.0, &variable);
      VdStrings* copy = variable;
      dispose(&copy);
    }
    dispose(&variable);
    return std::string("variable=") + (variable == nullptr ? "null" : "kept");
  }
  if (f == "UpdateDataList") {
    host_.Call(BIND(UpdateDataList), static_cast<VdBool>(IntArg(1)));
    return "done";
  }

  if (f == "ShowMsg") {
    host_.Call(BIND(ShowMsg), Arg(1).c_str());
    return "done";
  }
  if (f == "MsgBox") return Int(host_.Call(BIND(MsgBox), Arg(1).c_str(), Arg(2).c_str(), IntArg(3)));
  if (f == "InitProgress") {
    host_.Call(BIND(InitProgress), IntArg(1), IntArg(2), IntArg(3), vd::ShortArg(Arg(4)).get());
    return "done";
  }
  if (f == "DoneProgress") {
    host_.Call(BIND(DoneProgress));
    return "done";
  }
  if (f == "ViewProgress") {
    host_.Call(BIND(ViewProgress), IntArg(1), vd::ShortArg(Arg(2)).get());
    return "done";
  }
  if (f == "ProcessMessages") {
    host_.Call(BIND(ProcessMessages));
    return "done";
  }
  if (f == "OpenDlg") return Dialog(BIND(OpenDlg));
  if (f == "SaveDlg") return Dialog(BIND(SaveDlg));
  if (f == "GetCurrentRemindTime") return Int(host_.Call(BIND(GetCurrentRemindTime)));

  if (f == "ConvertMessage") {
    host_.Call(BIND(ConvertMessage), IntArg(1), vd::ShortArg(Arg(2)).get());
    return "done";
  }
  if (f == "ConvertStatus") {
    host_.Call(BIND(ConvertStatus), vd::ShortArg(Arg(1)).get());
    return "done";
  }
  if (f == "ConvertLineParse") return host_.CallText(BIND(ConvertLineParse), vd::ShortArg(Arg(1)).get());
  if (f == "ConvertIsChannel" || f == "ConvertIsChannel2") {
    auto fn = f == "ConvertIsChannel" ? BIND(ConvertIsChannel) : BIND(ConvertIsChannel2);
    vd::LocalStrings list(ListArg(Arg(3)));
    return Int(host_.Call(fn, IntArg(1), IntArg(2), list.get()));
  }
  if (f == "ConvertWriteData") {
    vd::LocalStrings list(ListArg(Arg(2)));
    host_.Call(BIND(ConvertWriteData), IntArg(1), list.get());
    return "done";
  }
  if (f.rfind("ConvertStdWriteData", 0) == 0) {
    VdFn_ConvertStdWriteData fn = nullptr;
    if (f == "ConvertStdWriteData") fn = BIND(ConvertStdWriteData);
    if (f == "ConvertStdWriteData2") fn = BIND(ConvertStdWriteData2);
    if (f == "ConvertStdWriteData3") fn = BIND(ConvertStdWriteData3);
    if (f == "ConvertStdWriteData4") fn = BIND(ConvertStdWriteData4);
    if (f == "ConvertStdWriteData5") fn = BIND(ConvertStdWriteData5);
    if (fn == nullptr) return "unknown command";
    vd::LocalStrings list(ListArg(Arg(3)));
    return Int(host_.Call(fn, IntArg(1), IntArg(2), list.get()));
  }
  if (f == "ConvertDeleteTags")
    return OnList([&](VdStrings* list) { host_.Call(BIND(ConvertDeleteTags), list); });
  if (f == "ConvertStdDeleteTags")
    return OnList([&](VdStrings* list) { host_.Call(BIND(ConvertStdDeleteTags), list); });
  if (f == "ConvertKOI2WIN")
    return OnList([&](VdStrings* list) { host_.Call(BIND(ConvertKOI2WIN), list); });
  if (f == "ConvertReplaceTag") {
    return OnList([&](VdStrings* list) {
      host_.Call(BIND(ConvertReplaceTag), list, vd::ShortArg(Arg(2)).get(), vd::ShortArg(Arg(3)).get());
    });
  }
  if (f == "ConvertWeekDay") {
    host_.Call(BIND(ConvertWeekDay), IntArg(1));
    return "done";
  }
  if (f == "ConvertGetHTML") {
    vd::LocalStrings list(ListArg(Arg(2)));
    const VdBool ok = host_.Call(BIND(ConvertGetHTML), Arg(1).c_str(), list.get());
    return Int(ok) + "\t" + Lines(vd::Strings(list.get()));
  }
  if (f == "ConvertSuccessSteps") {
    host_.Call(BIND(ConvertSuccessSteps), IntArg(1));
    return "done";
  }
#undef BIND
  return "unknown command";
}

}  // namespace

std::string Run(const VdHost* host, const std::string& command) {
  const std::vector<std::string> args = Split(command, '\t');
  Probe probe(host, args);
  try {
    return probe.Dispatch();
  } catch (const Probe::Missing&) {
    return "missing";
  } catch (const vd::HostError& e) {
    return std::string("error:") + e.what();
  } catch (const std::exception& e) {
    return std::string("failure:") + e.what();
  }
}

std::string MissingNames(const VdHost* host) {
  std::vector<const char*> missing;
  (void)vd::BindHost(host, &missing);
  std::string out;
  for (std::size_t i = 0; i < missing.size(); ++i) out += (i ? "," : "") + std::string(missing[i]);
  return out;
}

std::string DataDir(const VdHost* host) {
  std::string dir = vd::Host(host).CallText(vd::Lookup<VdFn_GetCurrentDataDir>(host, VD_NAME_GetCurrentDataDir));
  for (char& c : dir) {
    if (c == '\\') c = '/';
  }
  return dir;
}

void AppendLine(const std::string& path, const std::string& line) {
  std::ofstream out(path, std::ios::app | std::ios::binary);
  out << line << "\n";
}

}  // namespace probe
