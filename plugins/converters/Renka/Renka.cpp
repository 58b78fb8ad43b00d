// The Renka listing converter: a city portal that shows one day of all channels as an HTML
// table, one page per weekday. From the Internet it downloads the page of each ticked day; it
// also reads one saved day page, a text file, or text copied from the page. Table rows become
// lines, the portal's fixed page end is cut off, and each channel's programmes follow the
// line that names it.
//
// Its settings are Renka.cfg in the data package, written by the user:
//   [Site]  Address  the site's root address ("http://host/")
#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "ConverterCommon.h"
#include "ConverterLoops.h"
#include "Encoding.h"
#include "vidorra_module.hpp"

namespace {

constexpr const char* kPluginName = "Renka Convertor";
constexpr std::string_view kCfgFile = "Renka.cfg";
// Used while Renka.cfg names no site of its own.
constexpr std::string_view kDefaultSite = "http://renka.example.org/";
// The portal's fixed end of page: so many lines of a web page once its rows are lines, and
// of the same page as text.
constexpr int32_t kPageEndLines = 41;
constexpr int32_t kTextEndLines = 65;

bool IsModeEnabled(int32_t mode) {
  return mode == VD_MODE_INTERNET || mode == VD_MODE_LOCAL_FILE || mode == VD_MODE_CLIPBOARD;
}

// The page of day 0..6, Monday = 1.
std::string DayPageUrl(const std::string& site, int day) {
  static const char* const kPages[7] = {"resource/tv/d1", "resource/tv/d2", "resource/tv/d3", "resource/tv/d4",
                                        "resource/tv/d5", "resource/tv/d6", "resource/tv/d7"};
  return site + kPages[day];
}

// The host functions a conversion binds, in the order they are bound; there is none with
// the code 4.
struct TRenkaApi {
  VdFn_ConvertStatus ConvertStatus = nullptr;              // 1
  VdFn_ConvertStdWriteData ConvertStdWriteData = nullptr;  // 2
  VdFn_ConvertIsChannel ConvertIsChannel = nullptr;        // 3
  VdFn_ConvertWeekDay ConvertWeekDay = nullptr;            // 5
  VdFn_ConvertSuccessSteps ConvertSuccessSteps = nullptr;  // 6
  VdFn_ConvertGetHTML ConvertGetHTML = nullptr;            // 7
  VdFn_ConvertReplaceTag ConvertReplaceTag = nullptr;      // 8
  VdFn_ConvertDeleteTags ConvertDeleteTags = nullptr;      // 9
  VdFn_GetChannelsCount GetChannelsCount = nullptr;        // 10
};

class TRenkaRun {
 public:
  TRenkaRun(VdStrings* data, int32_t mode, int32_t days) : run_(data), mode_(mode), days_(days) {}

  void Execute() {
    if (!run_.Begin()) return;
    run_.Bind(1, VD_NAME_ConvertStatus, api_.ConvertStatus);
    run_.Bind(2, VD_NAME_ConvertStdWriteData, api_.ConvertStdWriteData);
    run_.Bind(3, VD_NAME_ConvertIsChannel, api_.ConvertIsChannel);
    run_.Bind(5, VD_NAME_ConvertWeekDay, api_.ConvertWeekDay);
    run_.Bind(6, VD_NAME_ConvertSuccessSteps, api_.ConvertSuccessSteps);
    run_.Bind(7, VD_NAME_ConvertGetHTML, api_.ConvertGetHTML);
    run_.Bind(8, VD_NAME_ConvertReplaceTag, api_.ConvertReplaceTag);
    run_.Bind(9, VD_NAME_ConvertDeleteTags, api_.ConvertDeleteTags);
    // The host always has it; without it there would be no channel to convert, so it is
    // reported like the others, with the next code.
    run_.Bind(10, VD_NAME_GetChannelsCount, api_.GetChannelsCount);
    const std::optional<int32_t> channels = run_.Start(api_.GetChannelsCount, IsModeEnabled(mode_));
    if (!channels) return;
    channels_ = *channels;

    // In a file or copied text the converter does not choose the day: the lines go into the
    // conversion's current day.
    switch (mode_) {
      case VD_MODE_INTERNET:
        GetFromInternet();
        break;
      case VD_MODE_LOCAL_FILE:
        run_.host.Call(api_.ConvertSuccessSteps, channels_);
        if ((days_ & VD_DAYS_PLAIN_TEXT) == 0) {
          FlattenTableRows();
          DropTrailingLines(kPageEndLines);
        } else {
          DropTrailingLines(kTextEndLines);
        }
        ParseChannels();
        break;
      default:
        run_.host.Call(api_.ConvertSuccessSteps, channels_);
        DropTrailingLines(kTextEndLines);
        ParseChannels();
        break;
    }
  }

 private:
  conv::TConversion run_;
  TRenkaApi api_;
  int32_t mode_;
  int32_t days_;
  int32_t channels_ = 0;

  void GetFromInternet() {
    run_.host.Call(api_.ConvertSuccessSteps, conv::CountDays(days_) * channels_);
    const std::string site = conv::ConfiguredSite(run_, kCfgFile, kDefaultSite);
    conv::TDayPageCalls calls;
    calls.weekDay = api_.ConvertWeekDay;
    calls.getHTML = api_.ConvertGetHTML;
    calls.address = [&](int day) { return DayPageUrl(site, day); };
    calls.pageWork = [&](int) {
      FlattenTableRows();
      DropTrailingLines(kPageEndLines);
      ParseChannels();
    };
    conv::DayPagesLoop(run_, days_, calls);
  }

  void ReplaceTag(std::string_view tag, std::string_view replacement) {
    run_.host.Call(api_.ConvertReplaceTag, run_.data.raw(), vd::ShortArg(tag), vd::ShortArg(replacement));
  }

  // One line per table row, its cells side by side: the page's own line breaks go, each row
  // end becomes a line break and each cell end a blank; then the tags go.
  void FlattenTableRows() {
    run_.host.Call(api_.ConvertStatus, vd::ShortArg(W1251("Удаление тегов...")));
    ReplaceTag("\r\n", "");
    ReplaceTag("</TR>", "\r\n");
    ReplaceTag("</TD>", " ");
    run_.host.Call(api_.ConvertDeleteTags, run_.data.raw());
  }

  // A text that has lines but fewer than the page end runs out of lines: an error of the
  // list, which ends the conversion as failed; an empty text is left alone.
  void DropTrailingLines(int32_t count) {
    if (run_.data.Count() == 0) return;
    for (int32_t i = 0; i < count; ++i) run_.data.Remove(run_.data.Count() - 1);
  }

  // A channel's programmes follow the first line that names it.
  void ParseChannels() {
    conv::ChannelsAfterNamingLines(run_, channels_, api_.ConvertStatus, api_.ConvertStdWriteData,
                                   api_.ConvertIsChannel);
  }
};

conv::TConverterInfo Info() {
  return {W1251("ТВ программа на Renka"),
          W1251("Конвертор данных с сайта ") + conv::Quoted(conv::ConfiguredSiteOrDefault(kCfgFile, kDefaultSite)),
          "1.0", "Renka.rtf"};
}

void Convert(VdStrings* data, int32_t mode, int32_t days) { TRenkaRun(data, mode, days).Execute(); }

}  // namespace

const conv::TConverterModule conv::ThisConverter = {kPluginName, IsModeEnabled, Info, Convert};
