// The Zelvona listing converter: a site that serves its weekly listings in KOI8-R and groups
// channels into regional channel packages. From the Internet it fetches the start page (for
// the week number), the page of the user's channel package (for the site's channel codes)
// and one listing page for the whole week; it also reads a saved listing page or a text
// copied from it. It can rewrite the data package's channel list from the channel package.
//
// Its settings are Zelvona.cfg in the data package, written by the user and read anew at
// every use:
//   [City]  Name            the city as the site writes it in front of channel names
//           Packet          the site's code of the user's channel package
//           BeforeChannels  "1": the package page puts "(" + Name + ") " before each channel
//           UpdateChannels  "1": rewrite the channel list at each Internet conversion
//   [Site]  Address         the site's root address ("http://host/")
//           ListingPath     the path segment in front of the listing script
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ConverterChannels.h"
#include "ConverterCommon.h"
#include "ConverterLoops.h"
#include "Encoding.h"
#include "TextFile.h"
#include "Trim.h"
#include "ZelvonaRoutines.h"
#include "vidorra_module.hpp"

namespace {

constexpr const char* kPluginName = "Zelvona Convertor";

// The host functions of this converter beside the common ones, with their codes.
struct TZelvonaOwnApi {
  VdFn_ConvertDeleteTags ConvertDeleteTags = nullptr;  // 4
  VdFn_GetWeekDate GetWeekDate = nullptr;              // 8
  VdFn_ConvertKOI2WIN ConvertKOI2WIN = nullptr;        // 9
  VdFn_ConvertReplaceTag ConvertReplaceTag = nullptr;  // 10
};

// Text forms of the page parsing: where the programmes start below a day heading.
enum TStyle { kWebPage = 1, kClipboard = 2, kPlainText = 3 };

int OffsetOf(int style) {
  switch (style) {
    case kClipboard:
      return 6;
    case kPlainText:
      return 4;
    default:
      return 1;
  }
}

// A site's text shown in a log row: control characters would break the row.
std::string Printable(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (static_cast<unsigned char>(c) < 32 || c == 127) c = '?';
  return out;
}

class TZelvonaRun {
 public:
  TZelvonaRun(VdStrings* data, int32_t mode, int32_t days) : run_(data), mode_(mode), days_(days) {}

  void Execute() {
    if (!run_.Begin()) return;
    run_.BindCommon(common_, VD_NAME_ConvertStdWriteData5,
                    [&] { run_.Bind(4, VD_NAME_ConvertDeleteTags, api_.ConvertDeleteTags); });
    run_.Bind(8, VD_NAME_GetWeekDate, api_.GetWeekDate);
    run_.Bind(9, VD_NAME_ConvertKOI2WIN, api_.ConvertKOI2WIN);
    run_.Bind(10, VD_NAME_ConvertReplaceTag, api_.ConvertReplaceTag);
    const std::optional<int32_t> channels = run_.Start(11, conv::IsAnySource(mode_));
    if (!channels) return;
    channels_ = *channels;
    run_.host.Call(common_.ConvertSuccessSteps, conv::CountDays(days_) * channels_);

    conv::WorkOnSource(mode_, days_,
                       {[&] { GetFromInternet(); }, [&] { ParseHtmlPage(); }, [&] { ParseDays(kPlainText); },
                        [&] { ParseDays(kClipboard); }});
  }

 private:
  conv::TConversion run_;
  conv::TCommonApi common_;
  TZelvonaOwnApi api_;
  int32_t mode_;
  int32_t days_;
  int32_t channels_ = 0;  // real channels, counted once before anything can change the list

  void Status(std::string_view text) { run_.host.Call(common_.ConvertStatus, vd::ShortArg(text)); }
  void Koi2Win() { run_.host.Call(api_.ConvertKOI2WIN, run_.data.raw()); }
  bool GetHTML(const std::string& url) {
    return run_.host.Call(common_.ConvertGetHTML, url.c_str(), run_.data.raw()) != 0;
  }
  std::string Cfg(std::string_view section, std::string_view key) {
    return conv::ReadCfgValue(run_, zelvona::kCfgFile, section, key);
  }
  std::string Site() { return conv::ConfiguredSite(run_, zelvona::kCfgFile, zelvona::kDefaultSiteAddress); }
  // The caption key of the channel package page for the city of the settings.
  std::string PackageKey() { return zelvona::PackageKey(Cfg("City", "Name"), Cfg("City", "BeforeChannels") == "1"); }

  void GetFromInternet() {
    const std::string failed = W1251("Загрузка из интернет!");
    if (!GetHTML(Site())) return run_.Message(VD_MSG_ERROR, failed);
    const std::string week = zelvona::FindWeekValue(run_.data);

    if (!GetHTML(zelvona::PackagePageUrl(Site(), week, Cfg("City", "Packet"))))
      return run_.Message(VD_MSG_ERROR, failed);
    Status(W1251("Установка каналов..."));
    Koi2Win();
    // The package page does not change while both read it: its lines are cleaned once.
    const std::vector<std::string> lines = conv::CleanUpperLines(run_.data);
    if (Cfg("City", "UpdateChannels") == "1") WriteChannelList(lines);
    const std::string query = BuildChannelQuery(lines);

    const std::string listing =
        zelvona::ListingPageUrl(Site(), zelvona::ListingPath(Cfg("Site", "ListingPath")), week, query);
    if (!GetHTML(listing)) return run_.Message(VD_MSG_ERROR, failed);
    Status(W1251("Перекодировка..."));
    Koi2Win();
    ParseHtmlPage();
  }

  void ParseHtmlPage() {
    Status(W1251("Удаление тегов..."));
    run_.host.Call(api_.ConvertReplaceTag, run_.data.raw(), vd::ShortArg("<BR>"), vd::ShortArg("\r\n"));
    run_.host.Call(api_.ConvertDeleteTags, run_.data.raw());
    ParseDays(kWebPage);
  }

  // Day by day, channel by channel: the channel's day is the lines below the first heading
  // that begins with the day's name and names the channel.
  void ParseDays(int style) {
    const int offset = OffsetOf(style);
    // The page does not change while it is parsed, so each line is cleaned once and the
    // channels are looked for once.
    const std::vector<std::string> lines = conv::CleanUpperLines(run_.data);
    conv::TChannelFinder finder(run_, channels_, common_.ConvertIsChannel);
    std::array<std::string, 7> dayNames;
    for (int d = 0; d < 7; ++d) dayNames[static_cast<std::size_t>(d)] = conv::UpperCase(conv::DayNamesRus(d));
    conv::WeekTextLoop(run_, days_, channels_, common_.ConvertWeekDay, common_.ConvertStatus, common_.write,
                       [&](int day, int32_t channel) -> std::optional<int32_t> {
                         const std::string& dayName = dayNames[static_cast<std::size_t>(day)];
                         for (const int32_t i : finder.Candidates(channel)) {
                           const std::string& l = lines[static_cast<std::size_t>(i)];
                           if (l.empty() || (style != kWebPage && l.front() == '-')) continue;
                           if (conv::StartsWith(l, dayName) && finder.IsChannel(channel, i)) return i + offset;
                         }
                         return std::nullopt;
                       });
  }

  // "&chanel=" + code for every channel of the host found on the channel package page.
  std::string BuildChannelQuery(const std::vector<std::string>& lines) {
    const std::string key = PackageKey();
    const zelvona::TLinePrefixes captions(lines, key);
    std::string query;
    for (int32_t c = 1; c <= channels_; ++c) {
      if (conv::BreakFlag) break;
      for (const int32_t i : captions.Find(key + conv::UpperCase(run_.ChannelName(c))))
        query += zelvona::ChannelQueryPair(zelvona::ChannelValue(run_.data, i - 1));
    }
    return query;
  }

  // The data package's channel list from the channel package page. Made in memory first and
  // written only when the page held a usable channel, so a page that is not what it should
  // be cannot empty the list; the file is replaced in one step.
  void WriteChannelList(const std::vector<std::string>& lines) {
    const std::string key = PackageKey();
    std::vector<zelvona::TSiteChannel> channels;
    for (std::size_t i = 0; i < lines.size(); ++i) {
      if (lines[i].empty() || !conv::StartsWith(lines[i], key)) continue;
      zelvona::TSiteChannel channel;
      channel.name = zelvona::TextBeforeTag(std::string_view(lines[i]).substr(key.size()));
      const std::string code = zelvona::ChannelValue(run_.data, static_cast<int32_t>(i) - 1);
      channel.code = std::string(plat::TrimView(code, " "));
      if (!zelvona::IsSafeChannelCode(channel.code)) {
        run_.Message(VD_MSG_WARNING, W1251("Канал ") + conv::Quoted(Printable(channel.name)) +
                                         W1251(" пропущен: код ") + conv::Quoted(Printable(channel.code)) +
                                         W1251(" не годится для имени файла"));
        continue;
      }
      channels.push_back(std::move(channel));
    }
    if (channels.empty()) return;

    const std::string file = run_.CurrentDataDir() + std::string(zelvona::kChannelListFile);
    plat::WriteError error = plat::WriteError::None;
    if (!plat::WriteFileAtomic(std::string_view(file), zelvona::ChannelListText(channels), 0644, &error)) {
      if (error == plat::WriteError::NotCreated) return;  // as a file that cannot be created: skipped
      throw vd::Error("the channel list could not be written");
    }
    run_.host.CallByName<VdFn_UpdateChannels>(VD_NAME_UpdateChannels);
  }
};

conv::TConverterInfo Info() {
  // The site is a setting; a host that cannot name the data package yet gets the default.
  return {"\"" + W1251("ТВ программы на Zelvona") + "\"",
          W1251("Конвертор данных с сайта ") +
              conv::ConfiguredSiteOrDefault(zelvona::kCfgFile, zelvona::kDefaultSiteAddress),
          "2.6", "Zelvona.rtf"};
}

void Convert(VdStrings* data, int32_t mode, int32_t days) { TZelvonaRun(data, mode, days).Execute(); }

}  // namespace

const conv::TConverterModule conv::ThisConverter = {kPluginName, conv::IsAnySource, Info, Convert};
