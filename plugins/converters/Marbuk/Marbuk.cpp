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

// The host functions of this converter beside the common ones, with their codes.
struct TMarbukOwnApi {
  VdFn_ConvertDeleteTags ConvertDeleteTags = nullptr;  // 4
  VdFn_GetWeekDate GetWeekDate = nullptr;              // 8
  VdFn_ConvertKOI2WIN ConvertKOI2WIN = nullptr;        // 9
};

// Text forms of the page: where a channel's day heading is and where its programmes start.
enum TStyle { kWebPage = 1, kClipboard = 2, kPlainText = 3 };

class TMarbukRun {
 public:
  TMarbukRun(VdStrings* data, int32_t mode, int32_t days) : run_(data), mode_(mode), days_(days) {}

  void Execute() {
    if (!run_.Begin()) return;
    run_.BindCommon(common_, VD_NAME_ConvertStdWriteData,
                    [&] { run_.Bind(4, VD_NAME_ConvertDeleteTags, api_.ConvertDeleteTags); });
    run_.Bind(8, VD_NAME_GetWeekDate, api_.GetWeekDate);
    run_.Bind(9, VD_NAME_ConvertKOI2WIN, api_.ConvertKOI2WIN);
    const std::optional<int32_t> channels = run_.Start(10, conv::IsAnySource(mode_));
    if (!channels) return;
    channels_ = *channels;
    run_.host.Call(common_.ConvertSuccessSteps, conv::CountDays(days_) * channels_);

    conv::WorkOnSource(mode_, days_,
                       {[&] { GetFromInternet(); }, [&] { ParsePage(); }, [&] { ParseDays(kPlainText); },
                        [&] { ParseDays(kClipboard); }});
  }

 private:
  conv::TConversion run_;
  conv::TCommonApi common_;
  TMarbukOwnApi api_;
  int32_t mode_;
  int32_t days_;
  int32_t channels_ = 0;

  void Status(std::string_view text) { run_.host.Call(common_.ConvertStatus, vd::ShortArg(text)); }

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
    if (run_.host.Call(common_.ConvertGetHTML, url.c_str(), run_.data.raw()) == 0) {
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
    conv::TChannelFinder finder(run_, channels_, common_.ConvertIsChannel);
    conv::WeekTextLoop(run_, days_, channels_, common_.ConvertWeekDay, common_.ConvertStatus, common_.write,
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

const conv::TConverterModule conv::ThisConverter = {kPluginName, conv::IsAnySource, Info, Convert};
