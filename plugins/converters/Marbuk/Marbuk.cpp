// The Marbuk listing converter: a city site that delivers the whole week of a fixed set of
// channels in one KOI8-R page. It also reads a saved copy of that page, the same page saved
// as text, or a text copied from it.
//
// Its settings are Marbuk.cfg in the data package, written by the user:
//   [Site]  Address  the site's root address ("http://host/")
//           Phrase   the pass phrase the site expects in the listing request, as it goes
//                    into the request (words joined by "%20")
#include <algorithm>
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

constexpr const char* kPluginName = "Marbuk Convertor";
constexpr std::string_view kCfgFile = "Marbuk.cfg";
// Used while Marbuk.cfg names no value of its own.
constexpr std::string_view kDefaultSite = "http://marbuk.example.org/";
constexpr std::string_view kDefaultPhrase = "Mo%20dilek%20sorbin%20gelme%20ferisandi";
// The site's codes of the channels it lists; sent as they are.
constexpr std::string_view kChannelCodes =
    "01%2002%2003%2033%2006%2011%2022%2025%2027%2036%2038%2040%2051%2043%20REN%20TE%2049";

bool IsModeEnabled(int32_t mode) {
  return mode == VD_MODE_INTERNET || mode == VD_MODE_LOCAL_FILE || mode == VD_MODE_CLIPBOARD;
}

bool IsHex(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); }

// The phrase is kept in the settings as it goes into the request, escapes included; whatever
// else it holds is escaped too, so an edited phrase stays one query value and cannot add keys.
std::string QueryValue(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size() && IsHex(text[i + 1]) && IsHex(text[i + 2])) {
      out += text.substr(i, 3);
      i += 2;
    } else {
      out += conv::PercentEncode(text.substr(i, 1));
    }
  }
  return out;
}

// The host functions a conversion binds, in the order they are bound.
struct TMarbukApi {
  VdFn_ConvertStatus ConvertStatus = nullptr;              // 1
  VdFn_ConvertStdWriteData ConvertStdWriteData = nullptr;  // 2
  VdFn_ConvertIsChannel ConvertIsChannel = nullptr;        // 3
  VdFn_ConvertDeleteTags ConvertDeleteTags = nullptr;      // 4
  VdFn_ConvertWeekDay ConvertWeekDay = nullptr;            // 5
  VdFn_ConvertSuccessSteps ConvertSuccessSteps = nullptr;  // 6
  VdFn_ConvertGetHTML ConvertGetHTML = nullptr;            // 7
  VdFn_GetWeekDate GetWeekDate = nullptr;                  // 8
  VdFn_ConvertKOI2WIN ConvertKOI2WIN = nullptr;            // 9
  VdFn_GetChannelsCount GetChannelsCount = nullptr;        // 10
};

// Text forms of the page: where a channel's day heading is and where its programmes start.
enum TStyle { kWebPage = 1, kClipboard = 2, kPlainText = 3 };

class TMarbukRun {
 public:
  TMarbukRun(VdStrings* data, int32_t mode, int32_t days) : run_(data), mode_(mode), days_(days) {}

  void Execute() {
    if (!run_.Begin()) return;
    run_.Bind(1, VD_NAME_ConvertStatus, api_.ConvertStatus);
    run_.Bind(2, VD_NAME_ConvertStdWriteData, api_.ConvertStdWriteData);
    run_.Bind(3, VD_NAME_ConvertIsChannel, api_.ConvertIsChannel);
    run_.Bind(4, VD_NAME_ConvertDeleteTags, api_.ConvertDeleteTags);
    run_.Bind(5, VD_NAME_ConvertWeekDay, api_.ConvertWeekDay);
    run_.Bind(6, VD_NAME_ConvertSuccessSteps, api_.ConvertSuccessSteps);
    run_.Bind(7, VD_NAME_ConvertGetHTML, api_.ConvertGetHTML);
    run_.Bind(8, VD_NAME_GetWeekDate, api_.GetWeekDate);
    run_.Bind(9, VD_NAME_ConvertKOI2WIN, api_.ConvertKOI2WIN);
    // The host always has it; without it there would be no channel to convert, so it is
    // reported like the others, with the next code.
    run_.Bind(10, VD_NAME_GetChannelsCount, api_.GetChannelsCount);
    const std::optional<int32_t> channels = run_.Start(api_.GetChannelsCount, IsModeEnabled(mode_));
    if (!channels) return;
    channels_ = *channels;
    run_.host.Call(api_.ConvertSuccessSteps, conv::CountDays(days_) * channels_);

    switch (mode_) {
      case VD_MODE_INTERNET:
        GetFromInternet();
        break;
      case VD_MODE_LOCAL_FILE:
        if ((days_ & VD_DAYS_PLAIN_TEXT) != 0)
          ParseDays(kPlainText);
        else
          ParsePage();
        break;
      default:
        ParseDays(kClipboard);
        break;
    }
  }

 private:
  conv::TConversion run_;
  TMarbukApi api_;
  int32_t mode_;
  int32_t days_;
  int32_t channels_ = 0;

  void Status(std::string_view text) { run_.host.Call(api_.ConvertStatus, vd::ShortArg(text)); }

  std::string Cfg(std::string_view key) { return conv::ReadCfgValue(run_, kCfgFile, "Site", key); }

  // "%20" and MMDD for each day of the shown week, Monday first.
  std::string Dates() {
    std::string dates;
    for (int d = 0; d < 7; ++d) dates += "%20" + conv::PercentEncode(run_.host.CallText(api_.GetWeekDate, d, 6));
    return dates;
  }

  std::string RequestUrl() {
    std::string phrase = Cfg("Phrase");
    if (phrase.empty()) phrase = kDefaultPhrase;
    return conv::SiteAddress(Cfg("Address"), kDefaultSite) + "tv/tv.cgi?mondat=" + Dates() +
           "&thief=" + QueryValue(phrase) + "&chnl_all=" + std::string(kChannelCodes);
  }

  void GetFromInternet() {
    const std::string url = RequestUrl();
    if (run_.host.Call(api_.ConvertGetHTML, url.c_str(), run_.data.raw()) == 0) {
      run_.Message(VD_MSG_ERROR, W1251("Загрузка из интернет!"));
      return;
    }
    Status(W1251("Перекодировка..."));
    run_.host.Call(api_.ConvertKOI2WIN, run_.data.raw());
    ParsePage();
  }

  void ParsePage() {
    Status(W1251("Удаление мусора..."));
    run_.host.Call(api_.ConvertDeleteTags, run_.data.raw());
    ParseDays(kWebPage);
  }

  // The heading of a channel's day. In a web page the day's name stands alone on its line
  // and the channel's name two lines below; in a text the day's name (perhaps with more
  // after it) and the channel's name share the heading line.
  static std::optional<int32_t> Heading(int style, const std::vector<std::string>& lines, const std::string& dayName,
                                        int32_t channel, conv::TChannelFinder& finder) {
    for (const int32_t named : finder.Candidates(channel)) {
      if (style == kWebPage) {
        const int32_t i = named - 2;
        if (i < 0) continue;
        const std::string& l = lines[static_cast<std::size_t>(i)];
        if (!l.empty() && l == dayName && finder.IsChannel(channel, named)) return i + 4;
      } else {
        const std::string& l = lines[static_cast<std::size_t>(named)];
        if (!l.empty() && l.front() != '-' && conv::StartsWith(l, dayName) && finder.IsChannel(channel, named))
          return named + (style == kClipboard ? 5 : 4);
      }
    }
    return std::nullopt;
  }

  void ParseDays(int style) {
    // The page does not change while it is parsed, so each line is cleaned once and the
    // channels are looked for once.
    const std::vector<std::string> lines = conv::CleanUpperLines(run_.data);
    conv::TChannelFinder finder(run_, channels_, api_.ConvertIsChannel);
    conv::WeekTextLoop(run_, days_, channels_, api_.ConvertWeekDay, api_.ConvertStatus, api_.ConvertStdWriteData,
                       [&](int day, int32_t channel) {
                         return Heading(style, lines, conv::UpperCase(conv::DayNamesRus(day)), channel, finder);
                       });
  }
};

conv::TConverterInfo Info() {
  return {"\"Marbuk\"", W1251("Конвертор данных с сайта ") + conv::ConfiguredSiteOrDefault(kCfgFile, kDefaultSite),
          "1.1", "Marbuk.rtf"};
}

void Convert(VdStrings* data, int32_t mode, int32_t days) { TMarbukRun(data, mode, days).Execute(); }

}  // namespace

const conv::TConverterModule conv::ThisConverter = {kPluginName, IsModeEnabled, Info, Convert};
