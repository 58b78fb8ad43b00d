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

// The page of day 0..6: the site keeps one folder per weekday, Monday = 1.
std::string DayPageUrl(const std::string& site, int day) { return site + std::to_string(day + 1) + "/prtv10.shtml"; }

// The host functions of this converter beside the common ones, with their codes.
struct TTesmiraOwnApi {
  VdFn_ConvertStdDeleteTags ConvertStdDeleteTags = nullptr;  // 4
};

class TTesmiraRun {
 public:
  TTesmiraRun(VdStrings* data, int32_t mode, int32_t days) : run_(data), mode_(mode), days_(days) {}

  void Execute() {
    if (!run_.Begin()) return;
    run_.BindCommon(common_, VD_NAME_ConvertStdWriteData,
                    [&] { run_.Bind(4, VD_NAME_ConvertStdDeleteTags, api_.ConvertStdDeleteTags); });
    const std::optional<int32_t> channels = run_.Start(8, conv::IsAnySource(mode_));
    if (!channels) return;
    channels_ = *channels;

    conv::WorkOnSource(mode_, days_,
                       {[&] { GetFromInternet(); }, [&] { OneDay(true); }, [&] { OneDay(false); },
                        [&] { OneDay(false); }});
  }

 private:
  conv::TConversion run_;
  conv::TCommonApi common_;
  TTesmiraOwnApi api_;
  int32_t mode_;
  int32_t days_;
  int32_t channels_ = 0;

  void DeleteTags() { run_.host.Call(api_.ConvertStdDeleteTags, run_.data.raw()); }

  void GetFromInternet() {
    conv::TDayPageCalls calls;
    calls.weekDay = common_.ConvertWeekDay;
    calls.getHTML = common_.ConvertGetHTML;
    calls.successSteps = common_.ConvertSuccessSteps;
    calls.address = DayPageUrl;
    calls.pageWork = [&](int) {
      DeleteTags();
      ParseChannels();
    };
    conv::DayPagesLoop(run_, days_, channels_, kCfgFile, kDefaultSite, calls);
  }

  // One day's page or text from a file or copied: a web page loses its tags (a text would
  // lose its line breaks with them), then the day is told from its first line.
  void OneDay(bool webPage) {
    run_.host.Call(common_.ConvertSuccessSteps, channels_);
    if (webPage) DeleteTags();
    DetectPageDay();
    ParseChannels();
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
      run_.host.Call(common_.ConvertWeekDay, d);
      run_.Message(VD_MSG_HINT, W1251("Данные на ") + conv::Quoted(conv::DayNamesRus(d)));
      return;
    }
    run_.Message(VD_MSG_WARNING, W1251("День недели не определен!"));
  }

  // A channel's programmes follow the first line that names it.
  void ParseChannels() {
    conv::ChannelsAfterNamingLines(run_, channels_, common_.ConvertStatus, common_.write,
                                   common_.ConvertIsChannel);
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

const conv::TConverterModule conv::ThisConverter = {kPluginName, conv::IsAnySource, Info, Convert};
