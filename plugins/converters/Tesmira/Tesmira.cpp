// The Tesmira listing converter: a regional newspaper's site with one page per weekday that
// holds every channel. From the Internet it downloads the page of each ticked day; it also
// reads one saved day page, the same page saved as text, or the text of one day copied from
// it, and then tries to tell the day from the text's first line.
//
// Its settings are Tesmira.cfg in the data package, written by the user:
//   [Site]  Address  the site's root address ("http://host/")
#include <algorithm>
#include <optional>
#include <string>
#include <string_view>

#include "ConverterCommon.h"
#include "ConverterLoops.h"
#include "Encoding.h"
#include "Trim.h"
#include "vidorra_module.hpp"

namespace {

constexpr const char* kPluginName = "Tesmira Convertor";
constexpr std::string_view kCfgFile = "Tesmira.cfg";
// Used while Tesmira.cfg names no site of its own.
constexpr std::string_view kDefaultSite = "http://tesmira.example.org/";

bool IsModeEnabled(int32_t mode) {
  return mode == VD_MODE_INTERNET || mode == VD_MODE_LOCAL_FILE || mode == VD_MODE_CLIPBOARD;
}

// The page of day 0..6: the site keeps one folder per weekday, Monday = 1.
std::string DayPageUrl(const std::string& site, int day) {
  static const char* const kPages[7] = {"1/prtv10.shtml", "2/prtv10.shtml", "3/prtv10.shtml", "4/prtv10.shtml",
                                        "5/prtv10.shtml", "6/prtv10.shtml", "7/prtv10.shtml"};
  return site + kPages[day];
}

// The host functions a conversion binds, in the order they are bound.
struct TTesmiraApi {
  VdFn_ConvertStatus ConvertStatus = nullptr;                // 1
  VdFn_ConvertStdWriteData ConvertStdWriteData = nullptr;    // 2
  VdFn_ConvertIsChannel ConvertIsChannel = nullptr;          // 3
  VdFn_ConvertStdDeleteTags ConvertStdDeleteTags = nullptr;  // 4
  VdFn_ConvertWeekDay ConvertWeekDay = nullptr;              // 5
  VdFn_ConvertSuccessSteps ConvertSuccessSteps = nullptr;    // 6
  VdFn_ConvertGetHTML ConvertGetHTML = nullptr;              // 7
  VdFn_GetChannelsCount GetChannelsCount = nullptr;          // 8
};

class TTesmiraRun {
 public:
  TTesmiraRun(VdStrings* data, int32_t mode, int32_t days) : run_(data), mode_(mode), days_(days) {}

  void Execute() {
    if (!run_.Begin()) return;
    run_.Bind(1, VD_NAME_ConvertStatus, api_.ConvertStatus);
    run_.Bind(2, VD_NAME_ConvertStdWriteData, api_.ConvertStdWriteData);
    run_.Bind(3, VD_NAME_ConvertIsChannel, api_.ConvertIsChannel);
    run_.Bind(4, VD_NAME_ConvertStdDeleteTags, api_.ConvertStdDeleteTags);
    run_.Bind(5, VD_NAME_ConvertWeekDay, api_.ConvertWeekDay);
    run_.Bind(6, VD_NAME_ConvertSuccessSteps, api_.ConvertSuccessSteps);
    run_.Bind(7, VD_NAME_ConvertGetHTML, api_.ConvertGetHTML);
    // The host always has it; without it there would be no channel to convert, so it is
    // reported like the others, with the next code.
    run_.Bind(8, VD_NAME_GetChannelsCount, api_.GetChannelsCount);
    const std::optional<int32_t> channels = run_.Start(api_.GetChannelsCount, IsModeEnabled(mode_));
    if (!channels) return;
    channels_ = *channels;

    switch (mode_) {
      case VD_MODE_INTERNET:
        GetFromInternet();
        break;
      case VD_MODE_LOCAL_FILE:
        run_.host.Call(api_.ConvertSuccessSteps, channels_);
        if ((days_ & VD_DAYS_PLAIN_TEXT) == 0) DeleteTags();
        DetectPageDay();
        ParseChannels();
        break;
      default:
        run_.host.Call(api_.ConvertSuccessSteps, channels_);
        DetectPageDay();
        ParseChannels();
        break;
    }
  }

 private:
  conv::TConversion run_;
  TTesmiraApi api_;
  int32_t mode_;
  int32_t days_;
  int32_t channels_ = 0;

  void DeleteTags() { run_.host.Call(api_.ConvertStdDeleteTags, run_.data.raw()); }

  void GetFromInternet() {
    run_.host.Call(api_.ConvertSuccessSteps, conv::CountDays(days_) * channels_);
    const std::string site = conv::ConfiguredSite(run_, kCfgFile, kDefaultSite);
    conv::TDayPageCalls calls;
    calls.weekDay = api_.ConvertWeekDay;
    calls.getHTML = api_.ConvertGetHTML;
    calls.address = [&](int day) { return DayPageUrl(site, day); };
    calls.pageWork = [&](int) {
      DeleteTags();
      ParseChannels();
    };
    conv::DayPagesLoop(run_, days_, calls);
  }

  // A single day's text goes into the day its first line names, but only when the user left
  // the choice to the converter (the whole week or no day ticked); otherwise, and when the
  // first line is no day's name, into the conversion's current day.
  void DetectPageDay() {
    const int32_t week = days_ & VD_DAYS_WEEK;
    if (week != 0 && week != VD_DAYS_WEEK) return;
    const std::string_view first = plat::TrimView(run_.data.View(0));  // an empty text has no first line: an error
    for (int d = 0; d < 7; ++d) {
      if (first != conv::DayNamesRus(d)) continue;
      run_.host.Call(api_.ConvertWeekDay, d);
      run_.Message(VD_MSG_HINT, W1251("Данные на ") + conv::Quoted(conv::DayNamesRus(d)));
      return;
    }
    run_.Message(VD_MSG_WARNING, W1251("День недели не определен!"));
  }

  // A channel's programmes follow the first line that names it.
  void ParseChannels() {
    conv::ChannelsAfterNamingLines(run_, channels_, api_.ConvertStatus, api_.ConvertStdWriteData,
                                   api_.ConvertIsChannel);
  }
};

conv::TConverterInfo Info() {
  return {W1251("Тесмирские вести"),
          W1251("Конвертор данных газеты \"Тесмирские вести\" (") +
              conv::ConfiguredSiteOrDefault(kCfgFile, kDefaultSite) + ")",
          "1.3", "Tesmira.rtf"};
}

void Convert(VdStrings* data, int32_t mode, int32_t days) { TTesmiraRun(data, mode, days).Execute(); }

}  // namespace

const conv::TConverterModule conv::ThisConverter = {kPluginName, IsModeEnabled, Info, Convert};
