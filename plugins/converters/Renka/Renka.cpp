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

// The page of day 0..6, Monday = 1.
std::string DayPageUrl(const std::string& site, int day) { return site + "resource/tv/d" + std::to_string(day + 1); }

// The host functions of this converter beside the common ones, with their codes.
struct TRenkaOwnApi {
  VdFn_ConvertReplaceTag ConvertReplaceTag = nullptr;  // 8
  VdFn_ConvertDeleteTags ConvertDeleteTags = nullptr;  // 9
};

class TRenkaRun {
 public:
  TRenkaRun(VdStrings* data, int32_t mode, int32_t days) : run_(data), mode_(mode), days_(days) {}

  void Execute() {
    if (!run_.Begin()) return;
    run_.BindCommon(common_, VD_NAME_ConvertStdWriteData);
    run_.Bind(8, VD_NAME_ConvertReplaceTag, api_.ConvertReplaceTag);
    run_.Bind(9, VD_NAME_ConvertDeleteTags, api_.ConvertDeleteTags);
    const std::optional<int32_t> channels = run_.Start(10, conv::IsAnySource(mode_));
    if (!channels) return;
    channels_ = *channels;

    // In a file or copied text the converter does not choose the day: the lines go into the
    // conversion's current day.
    conv::WorkOnSource(mode_, days_,
                       {[&] { GetFromInternet(); }, [&] { OneDay(true, kPageEndLines); },
                        [&] { OneDay(false, kTextEndLines); }, [&] { OneDay(false, kTextEndLines); }});
  }

 private:
  conv::TConversion run_;
  conv::TCommonApi common_;
  TRenkaOwnApi api_;
  int32_t mode_;
  int32_t days_;
  int32_t channels_ = 0;

  void GetFromInternet() {
    conv::TDayPageCalls calls;
    calls.weekDay = common_.ConvertWeekDay;
    calls.getHTML = common_.ConvertGetHTML;
    calls.successSteps = common_.ConvertSuccessSteps;
    calls.address = DayPageUrl;
    calls.pageWork = [&](int) {
      FlattenTableRows();
      DropTrailingLines(kPageEndLines);
      ParseChannels();
    };
    conv::DayPagesLoop(run_, days_, channels_, kCfgFile, kDefaultSite, calls);
  }

  // One day's page or text from a file or copied: its rows become lines when it is a web
  // page, its end is cut, and its channels go into the current day.
  void OneDay(bool webPage, int32_t endLines) {
    run_.host.Call(common_.ConvertSuccessSteps, channels_);
    if (webPage) FlattenTableRows();
    DropTrailingLines(endLines);
    ParseChannels();
  }

  void ReplaceTag(std::string_view tag, std::string_view replacement) {
    run_.host.Call(api_.ConvertReplaceTag, run_.data.raw(), vd::ShortArg(tag), vd::ShortArg(replacement));
  }

  // One line per table row, its cells side by side: the page's own line breaks go, each row
  // end becomes a line break and each cell end a blank; then the tags go.
  void FlattenTableRows() {
    run_.host.Call(common_.ConvertStatus, vd::ShortArg(W1251("Удаление тегов...")));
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
    conv::ChannelsAfterNamingLines(run_, channels_, common_.ConvertStatus, common_.write,
                                   common_.ConvertIsChannel);
  }
};

conv::TConverterInfo Info() {
  return {W1251("ТВ программа на Renka"),
          W1251("Конвертор данных с сайта ") + conv::Quoted(conv::ConfiguredSiteOrDefault(kCfgFile, kDefaultSite)),
          "1.0", "Renka.rtf"};
}

void Convert(VdStrings* data, int32_t mode, int32_t days) { TRenkaRun(data, mode, days).Execute(); }

}  // namespace

const conv::TConverterModule conv::ThisConverter = {kPluginName, conv::IsAnySource, Info, Convert};
