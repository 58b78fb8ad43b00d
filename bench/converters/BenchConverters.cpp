// Times each listing converter module on a page of about 1 MB that holds 300 channels: the
// module loaded for real and run through the program's host functions, the pages served
// from memory. What is timed is the module's work and the host services it calls (tag
// removal, recoding, the channel tests, the collectors' line parsing); writing the listing
// files is left out, so disk speed does not hide how the lookup grows with the page. Prints
// the medians of several runs per converter (wall and CPU time) and how many channel days
// were found.
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "Catalogues.h"
#include "ConvertedLines.h"
#include "DateTime.h"
#include "Encoding.h"
#include "HostApi.h"
#include "Module.h"
#include "Paths.h"
#include "Settings.h"
#include "TextRoutines.h"

namespace {

namespace fs = std::filesystem;
using plat::WinToKoi;

constexpr int kChannels = 300;
constexpr std::size_t kPageSize = 1024u * 1024u;
constexpr int kRuns = 5;

const char* const kDays[7] = {"Понедельник", "Вторник", "Среда", "Четверг", "Пятница", "Суббота", "Воскресенье"};

std::string W(const std::string& utf8) { return plat::Utf8ToCp1251(utf8); }

// Fixed-width numbers, so no channel's name is a part of another's.
std::string Number(int n) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "%03d", n);
  return buf;
}
std::string ChannelName(int c) { return "Вега " + Number(c); }
std::string Synonym(int c) { return "В-" + Number(c) + " ТВ"; }

// How many programme lines of `lineSize` bytes a channel's block gets so that `blocks`
// blocks fill the page.
int ProgrammesPerBlock(int blocks, std::size_t lineSize) {
  return std::max(2, static_cast<int>(kPageSize / static_cast<std::size_t>(blocks) / lineSize));
}

std::string Programme(int i) {
  return (i < 10 ? "0" : "") + std::to_string(i % 24) + ":" + (i % 2 == 0 ? "00" : "30") + " Утренний эфир, часть " +
         std::to_string(i);
}

// ---- The pages, shaped as each converter expects its site's ---------------------------------

std::string RenkaPage() {
  const int per = ProgrammesPerBlock(kChannels, 60);
  std::string page = "<html>\n<body>\n<table>\n<TR>\n<td>Программа на день</TD>\n</tr>\n";
  for (int c = 1; c <= kChannels; ++c) {
    page += "<TR>\n<td><b>" + ChannelName(c) + "</b></TD>\n</tr>\n";
    for (int i = 0; i < per; ++i) {
      const std::string p = Programme(i);
      page += "<TR>\n<td>" + p.substr(0, 5) + "</TD>\n<td>" + p.substr(6) + "</TD>\n</tr>\n";
    }
    page += "<TR>\n<td>&nbsp;</TD>\n</tr>\n";
  }
  for (int i = 0; i < 40; ++i) page += "<TR>\n<td>Реклама на портале</TD>\n</tr>\n";
  page += "</table>\n</body>\n</html>\n";
  return W(page);
}

std::string TesmiraPage() {
  const int per = ProgrammesPerBlock(kChannels, 50);
  std::string page = "<html><body><h2>Понедельник</h2><BR>\n";
  for (int c = 1; c <= kChannels; ++c) {
    page += "<b>" + ChannelName(c) + "</b><BR>\n";
    for (int i = 0; i < per; ++i) page += "<font size=2>" + Programme(i) + "</font><BR>\n";
    page += "<BR>\n";
  }
  page += "<hr><small>Перепечатка запрещена</small></body></html>\n";
  return W(page);
}

std::string DorvantPage() {
  const int per = ProgrammesPerBlock(kChannels, 35);
  std::vector<std::string> lines;
  for (int i = 0; i < 67; ++i) lines.push_back("<a href=\"/r" + std::to_string(i) + "\">Раздел</a>");
  for (int c = 1; c <= kChannels; ++c) {
    lines.push_back(ChannelName(c) + " (Москва)");
    lines.push_back("05:55 Заставка");
    for (int i = 0; i < per; ++i) lines.push_back(Programme(i));
    lines.push_back("");
  }
  std::string page;
  for (std::size_t i = 0; i < lines.size(); ++i) page += (i > 0 ? "<BR>\n" : "") + lines[i];
  return WinToKoi(W(page));
}

std::string MarbukPage() {
  const int per = ProgrammesPerBlock(7 * kChannels, 40);
  std::string page = "<html><body>\n<h1>Программа передач</h1>\n";
  for (int d = 0; d < 7; ++d)
    for (int c = 1; c <= kChannels; ++c) {
      page += "<p><b>" + std::string(kDays[d]) + "</b></p>\n<hr>\n<h3>" + ChannelName(c) + "</h3>\n";
      page += "<i>05:55 Городской канал</i>\n";
      for (int i = 0; i < per; ++i) page += Programme(i) + "<br>\n";
      page += "<p></p>\n";
    }
  page += "</body></html>\n";
  return WinToKoi(W(page));
}

std::string ZelvonaStartPage() {
  return WinToKoi(W("<html><body><form action=\"/cgi-bin/gpack.cgi\"><input type=\"hidden\" name=\"week\" "
                    "value=\"42\"></form></body></html>\n"));
}

std::string ZelvonaPackagePage() {
  std::string page = "<html><body>\n<form>\n";
  for (int c = 1; c <= kChannels; ++c)
    page += "<input type=\"checkbox\" name=\"chanel\" value=\"c" + Number(c) + "\n\">" + ChannelName(c) + "<br>\n";
  page += "</form>\n</body></html>\n";
  return WinToKoi(W(page));
}

std::string ZelvonaListingPage() {
  const int per = ProgrammesPerBlock(7 * kChannels, 36);
  std::string page = "<html><body>\n<h2>Программа передач</h2>\n";
  for (int d = 0; d < 7; ++d)
    for (int c = 1; c <= kChannels; ++c) {
      page += "<b>" + std::string(kDays[d]) + ", " + std::to_string(8 + d) + " января. " + ChannelName(c) + "</b><br>";
      for (int i = 0; i < per; ++i) page += Programme(i) + "<BR>";
      page += "\n";
    }
  page += "</body></html>\n";
  return WinToKoi(W(page));
}

// ---- The program's two sides ----------------------------------------------------------------

class TBenchHostSide : public IHostSide {
 public:
  TChannelList channels;
  std::array<TDateTime, 7> week{};

  const TChannelList& Channels() const override { return channels; }
  int CurrentChannelIndex() const override { return 0; }
  void RereadChannels() override {}
  void SelectChannel(int) override {}
  int CurrentDayOfWeek() const override { return 0; }
  std::array<TDateTime, 7> WeekDates() const override { return week; }
  std::vector<const TData*> TodayData() override { return {}; }
  std::vector<TData> ReadChannelDay(int, TDateTime) override { return {}; }
  std::vector<TData> ReadAllChannelsDay(TDateTime) override { return {}; }
  void UpdateDataList(bool) override {}
  const TPlugInList* ToolPlugIns() const override { return nullptr; }
  QWidget* OwnerWidget() override { return nullptr; }
};

// Pages by path; the collectors parse the lines below a heading, as the program's do.
class TBenchConversionSide : public IConversionSide {
 public:
  std::map<std::string, std::string> pages;
  int found = 0;
  int errors = 0;

  void AddLog(int kind, const std::string&) override { errors += kind == VD_MSG_ERROR ? 1 : 0; }
  void SetStatus(const std::string&) override {}
  void SetSuccessSteps(int) override {}
  void SetConvertDay(int) override {}
  bool GetHTML(const std::string& url, std::string& page) override {
    const std::size_t host = url.find("//");
    std::string path = url.substr(url.find('/', host == std::string::npos ? 0 : host + 2));
    path = path.substr(0, path.find('?'));
    const auto it = pages.find(path);
    if (it == pages.end()) return false;
    page = it->second;
    return true;
  }
  std::string LineParse(const std::string& line) override { return ::LineParse(line, nullptr); }
  void WriteData(int, const std::vector<std::string>&) override {}
  // Collects as the standard collector does: up to the first blank line after the start.
  bool StdWriteData(int, int, int startLine, const std::vector<std::string>& lines) override {
    int parsed = 0;
    for (std::size_t i = static_cast<std::size_t>(startLine); i < lines.size(); ++i) {
      const std::string line = CleanTitle(lines[i]);
      if (line.empty() && i != static_cast<std::size_t>(startLine)) break;
      parsed += ::LineParse(line, nullptr).empty() ? 0 : 1;
    }
    found += parsed > 0 ? 1 : 0;
    return parsed > 0;
  }
};

struct TCase {
  const char* name;
  const char* module;
  int mode;
  int days;
  std::map<std::string, std::string> pages;
  int expected;  // channel days found when every heading is found
};

double CpuMs() {
  timespec t{};
  ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1000.0 + static_cast<double>(t.tv_nsec) / 1e6;
}

struct TTimes {
  double wallMs;
  double cpuMs;  // what a machine shared with other work still tells apart
};

// Medians of the wall time and of the CPU time the process spent.
TTimes MedianMs(const std::function<void()>& work) {
  std::vector<double> wall;
  std::vector<double> cpu;
  for (int i = 0; i < kRuns; ++i) {
    const double cpuStart = CpuMs();
    const auto start = std::chrono::steady_clock::now();
    work();
    const auto stop = std::chrono::steady_clock::now();
    cpu.push_back(CpuMs() - cpuStart);
    wall.push_back(std::chrono::duration<double, std::milli>(stop - start).count());
  }
  std::sort(wall.begin(), wall.end());
  std::sort(cpu.begin(), cpu.end());
  return {wall[wall.size() / 2], cpu[cpu.size() / 2]};
}

std::size_t PagesSize(const std::map<std::string, std::string>& pages) {
  std::size_t size = 0;
  for (const auto& [path, page] : pages) size += page.size();
  return size;
}

}  // namespace

int main() {
  // A data package of its own, so the converters find no settings file and use their
  // built-in sites, whose paths the pages are served under.
  const fs::path folder = fs::temp_directory_path() / ("vidorra-bench-converters-" + std::to_string(::getpid()));
  fs::create_directories(folder / "Data" / "Default");
  DefaultIni();
  ProgramDir = plat::FromFsPath(folder) + "/";
  Ini.DirOfData = "Data\\Default\\";

  TBenchHostSide hostSide;
  for (int d = 0; d < 7; ++d) hostSide.week[static_cast<std::size_t>(d)] = plat::EncodeDate(2001, 1, 8) + d;
  hostSide.channels.push_back({AllChannelsName(), {}, {}});
  for (int c = 1; c <= kChannels; ++c) {
    TChannelEntry entry;
    entry.name = W(ChannelName(c));
    entry.channel.FFileName = "c" + Number(c) + ".vdg";
    if (c % 3 == 0) entry.channel.FSynonyms = W(Synonym(c));
    hostSide.channels.push_back(std::move(entry));
  }
  TBenchConversionSide conversionSide;
  SetHostSide(&hostSide);
  SetConversionSide(&conversionSide);

  const TCase cases[] = {
      {"Renka", RENKA_MODULE, VD_MODE_INTERNET, 0x01, {{"/resource/tv/d1", RenkaPage()}}, kChannels},
      {"Tesmira", TESMIRA_MODULE, VD_MODE_INTERNET, 0x01, {{"/1/prtv10.shtml", TesmiraPage()}}, kChannels},
      {"Dorvant", DORVANT_MODULE, VD_MODE_INTERNET, 0x01, {{"/tv/", DorvantPage()}}, kChannels},
      {"Marbuk", MARBUK_MODULE, VD_MODE_INTERNET, VD_DAYS_WEEK, {{"/tv/tv.cgi", MarbukPage()}}, 7 * kChannels},
      {"Zelvona",
       ZELVONA_MODULE,
       VD_MODE_INTERNET,
       VD_DAYS_WEEK,
       {{"/", ZelvonaStartPage()},
        {"/cgi-bin/gpack.cgi", ZelvonaPackagePage()},
        {"/tv/cgi-bin/itv.cgi", ZelvonaListingPage()}},
       7 * kChannels},
  };

  int failures = 0;
  for (const TCase& c : cases) {
    plat::Module module;
    if (!module.Load(c.module)) {
      std::printf("%-8s cannot be loaded: %s\n", c.name, module.ErrorText().c_str());
      ++failures;
      continue;
    }
    auto init = module.Proc<VdFn_OnInit>(VD_NAME_OnInit);
    auto getData = module.Proc<VdFn_OnConvertGetData>(VD_NAME_OnConvertGetData);
    init(0, HostModule());
    conversionSide.pages = c.pages;
    bool ok = true;
    const TTimes ms = MedianMs([&] {
      conversionSide.found = 0;
      conversionSide.errors = 0;
      THostStrings data;
      ok = GuardEntryPoint([&] { return getData(data.Handle(), c.mode, c.days) == VD_OK; }) && ok;
    });
    const bool complete = ok && conversionSide.found == c.expected && conversionSide.errors == 0;
    failures += complete ? 0 : 1;
    std::printf("%-8s %4d channels  %8zu bytes  median %9.2f ms (CPU %9.2f ms)  %5d of %5d channel days found%s\n",
                c.name, kChannels, PagesSize(c.pages), ms.wallMs, ms.cpuMs, conversionSide.found, c.expected,
                complete ? "" : "  INCOMPLETE");
    module.Unload();
  }

  SetConversionSide(nullptr);
  SetHostSide(nullptr);
  ResetHostApi();
  std::error_code ec;
  fs::remove_all(folder, ec);
  return failures == 0 ? 0 : 1;
}
