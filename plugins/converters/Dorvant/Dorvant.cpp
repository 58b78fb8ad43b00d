// The Dorvant listing converter: a regional newspaper's site that serves one KOI8-R page per
// date, addressed by year, month and day. It works from the Internet only.
//
// Its settings are Dorvant.cfg in the data package, written by the user:
//   [Site]  Address  the site's root address ("http://host/")
#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ConverterChannels.h"
#include "ConverterCommon.h"
#include "ConverterLoops.h"
#include "Encoding.h"
#include "vidorra_module.hpp"

namespace {

constexpr const char* kPluginName = "Dorvant Convertor";
constexpr std::string_view kCfgFile = "Dorvant.cfg";
// Used while Dorvant.cfg names no site of its own.
constexpr std::string_view kDefaultSite = "http://dorvant.example.org/";
// Every page opens with the site's heading and navigation: this many lines, removed from a
// page that has them all.
constexpr int32_t kPagePrefixLines = 67;

bool IsModeEnabled(int32_t mode) { return mode == VD_MODE_INTERNET; }

// The host functions of this converter beside the common ones, with their codes.
struct TDorvantOwnApi {
  VdFn_ConvertStdDeleteTags ConvertStdDeleteTags = nullptr;  // 4
  VdFn_GetWeekDayMonthYear GetWeekDayMonthYear = nullptr;    // 8
  VdFn_ConvertKOI2WIN ConvertKOI2WIN = nullptr;              // 9
};

class TDorvantRun {
 public:
  TDorvantRun(VdStrings* data, int32_t mode, int32_t days) : run_(data), mode_(mode), days_(days) {}

  void Execute() {
    if (!run_.Begin()) return;
    run_.BindCommon(common_, VD_NAME_ConvertStdWriteData,
                    [&] { run_.Bind(4, VD_NAME_ConvertStdDeleteTags, api_.ConvertStdDeleteTags); });
    run_.Bind(8, VD_NAME_GetWeekDayMonthYear, api_.GetWeekDayMonthYear);
    run_.Bind(9, VD_NAME_ConvertKOI2WIN, api_.ConvertKOI2WIN);
    const std::optional<int32_t> channels = run_.Start(10, IsModeEnabled(mode_));
    if (!channels) return;
    channels_ = *channels;
    GetFromInternet();
  }

 private:
  conv::TConversion run_;
  conv::TCommonApi common_;
  TDorvantOwnApi api_;
  int32_t mode_;
  int32_t days_;
  int32_t channels_ = 0;

  // "tv/?y=2001&m=1&d=4": the date of the day in the shown week, without leading zeros.
  std::string DayPageUrl(const std::string& site, int day) {
    uint16_t dayOfMonth = 0, month = 0, year = 0;
    run_.host.Call(api_.GetWeekDayMonthYear, day, &dayOfMonth, &month, &year);
    return site + "tv/?y=" + std::to_string(year) + "&m=" + std::to_string(month) + "&d=" + std::to_string(dayOfMonth);
  }

  void GetFromInternet() {
    conv::TDayPageCalls calls;
    calls.weekDay = common_.ConvertWeekDay;
    calls.getHTML = common_.ConvertGetHTML;
    calls.successSteps = common_.ConvertSuccessSteps;
    calls.address = [&](const std::string& site, int day) { return DayPageUrl(site, day); };
    calls.pageWork = [&](int) {
      run_.host.Call(api_.ConvertStdDeleteTags, run_.data.raw());
      run_.host.Call(common_.ConvertStatus, vd::ShortArg(W1251("Перекодировка...")));
      run_.host.Call(api_.ConvertKOI2WIN, run_.data.raw());
      DropPagePrefix();
      ParseChannels();
    };
    conv::DayPagesLoop(run_, days_, channels_, kCfgFile, kDefaultSite, calls);
  }

  void DropPagePrefix() {
    if (run_.data.Count() < kPagePrefixLines) return;
    for (int32_t i = 0; i < kPagePrefixLines; ++i) run_.data.Remove(0);
  }

  // A channel's heading begins with its name (a synonym elsewhere in the line is not
  // enough); one line lies between the heading and the programmes.
  void ParseChannels() {
    const std::vector<std::string> lines = conv::CleanUpperLines(run_.data);
    conv::TChannelFinder finder(run_, channels_, common_.ConvertIsChannel);
    conv::ChannelLoop(run_, channels_, common_.ConvertStatus, common_.write,
                      [&](int32_t channel, const std::string& name) -> std::optional<int32_t> {
                        for (const int32_t i : finder.Candidates(channel)) {
                          const std::string& l = lines[static_cast<std::size_t>(i)];
                          if (l.empty() || !conv::StartsWith(l, name)) continue;
                          if (finder.IsChannel(channel, i)) return i + 2;
                        }
                        return std::nullopt;
                      });
  }
};

conv::TConverterInfo Info() {
  return {W1251("Dorvant газета \"Телепрограмма\""),
          W1251("Конвертор данных Dorvant газеты \"Телепрограммы\" (") +
              conv::ConfiguredSiteOrDefault(kCfgFile, kDefaultSite) + ")",
          "1.0", "Dorvant.rtf"};
}

void Convert(VdStrings* data, int32_t mode, int32_t days) { TDorvantRun(data, mode, days).Execute(); }

}  // namespace

const conv::TConverterModule conv::ThisConverter = {kPluginName, IsModeEnabled, Info, Convert};
