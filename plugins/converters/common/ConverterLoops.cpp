/*
 * Drives a conversion over days and channels, leaving the converter's own knowledge to callbacks.
 * ChannelLoop is the core: WeekTextLoop runs it once per enabled day, and ChannelsAfterNamingLines
 * runs it with a ready-made heading rule. DayPagesLoop downloads a page per day and hands it to
 * pageWork. The loops share BreakFlag, which they poll between steps, so a call in progress
 * finishes first.
 */
#include "ConverterLoops.h"

#include "ConverterChannels.h"
#include "Encoding.h"
#include "IniFile.h"
#include "Trim.h"

namespace conv {

std::string ReadSettingsValue(std::string_view path, std::string_view section, std::string_view key) {
  return plat::TIniFile(std::string(path), kMaxSettingsFileSize).ReadString(section, key, "");
}

std::string ReadCfgValue(const TConversion& run, std::string_view file, std::string_view section,
                         std::string_view key) {
  // The two parts are joined as they are, so the separator has to come from one of them.
  return ReadSettingsValue(run.CurrentDataDir() + std::string(file), section, key);
}

std::string ReadCfgValueOrEmpty(std::string_view file, std::string_view section, std::string_view key) {
  try {
    return ReadCfgValue(TConversion(nullptr), file, section, key);
  } catch (const vd::Error&) {
    return {};
  }
}

// "site/tv" becomes "site/tv/", and a setting of blanks alone counts as empty. If the fallback is
// empty too, the result stays empty instead of becoming a lone "/".
std::string SiteAddress(std::string_view setting, std::string_view fallback) {
  setting = plat::TrimView(setting);
  std::string site(setting.empty() ? fallback : setting);
  if (!site.empty() && site.back() != '/') site += '/';
  return site;
}

std::string ConfiguredSite(const TConversion& run, std::string_view file, std::string_view fallback) {
  return SiteAddress(ReadCfgValue(run, file, "Site", "Address"), fallback);
}

std::string ConfiguredSiteOrDefault(std::string_view file, std::string_view fallback) {
  return SiteAddress(ReadCfgValueOrEmpty(file, "Site", "Address"), fallback);
}

std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

// Entry i belongs to line i of data, so an index found in the result can be used as a line number
// there.
std::vector<std::string> CleanUpperLines(const vd::Strings& data) {
  const int32_t count = data.Count();
  std::vector<std::string> lines;
  lines.reserve(count > 0 ? static_cast<std::size_t>(count) : 0u);
  for (int32_t i = 0; i < count; ++i) lines.push_back(UpperCase(CleanLine(data.View(i))));
  return lines;
}

TChannelLoopResult ChannelLoop(const TConversion& run, int32_t channels, VdFn_ConvertStatus status,
                               VdFn_ConvertStdWriteData write, const THeadingRule& rule) {
  TChannelLoopResult result;
  for (int32_t c = 1; c <= channels; ++c) {
    if (BreakFlag) {
      result.broken = true;
      return result;
    }
    const std::string name = UpperCase(run.ChannelName(c));
    run.host.Call(status, vd::ShortArg(W1251("Канал: ") + name));
    // Reset for each channel, because a missing heading skips the collector call; otherwise the
    // previous channel's success would hide this one's error row.
    result.lastFound = false;
    if (const std::optional<int32_t> start = rule(c, name))
      result.lastFound = run.host.Call(write, c, *start, run.data.raw()) != 0;
    if (!result.lastFound) run.Message(VD_MSG_ERROR, W1251("Канал ") + Quoted(name) + W1251(" не найден!"));
  }
  return result;
}

TChannelLoopResult ChannelsAfterNamingLines(const TConversion& run, int32_t channels, VdFn_ConvertStatus status,
                                            VdFn_ConvertStdWriteData write, VdFn_ConvertIsChannel isChannel) {
  TChannelFinder finder(run, channels, isChannel);
  return ChannelLoop(run, channels, status, write, [&](int32_t channel, const std::string&) -> std::optional<int32_t> {
    const std::optional<int32_t> line = finder.FirstNamingLine(channel);
    return line ? std::optional<int32_t>(*line + 1) : std::nullopt;
  });
}

void WeekTextLoop(const TConversion& run, int32_t days, int32_t channels, VdFn_ConvertWeekDay weekDay,
                  VdFn_ConvertStatus status, VdFn_ConvertStdWriteData write, const TDayHeadingRule& rule) {
  for (int d = 0; d < 7; ++d) {
    if (!IsDayEnabled(days, d)) continue;
    // Must come before the channel loop, whose collector calls write to the day chosen here.
    run.host.Call(weekDay, d);
    const TChannelLoopResult result =
        ChannelLoop(run, channels, status, write,
                    [&](int32_t channel, const std::string&) { return rule(d, channel); });
    // Leaves before the day's name is logged, since lastFound may still be true from the channel
    // before the cancel.
    if (result.broken) return;
    if (result.lastFound) run.Message(VD_MSG_PLAIN, DayNamesRus(d));
  }
}

void DayPagesLoop(TConversion& run, int32_t days, int32_t channels, std::string_view cfgFile,
                  std::string_view defaultSite, const TDayPageCalls& calls) {
  // Announced once, before any download: 3 enabled days and 10 channels give 30 steps.
  run.host.Call(calls.successSteps, CountDays(days) * channels);
  const std::string site = ConfiguredSite(run, cfgFile, defaultSite);
  for (int d = 0; d < 7; ++d) {
    if (!IsDayEnabled(days, d)) continue;
    if (BreakFlag) {
      run.Message(VD_MSG_WARNING, W1251("Загрузка прервана пользователем!"));
      return;
    }
    // Keeps the previous day's lines from being taken for this day's page.
    run.data.Clear();
    run.host.Call(calls.weekDay, d);
    const std::string url = calls.address(site, d);
    if (run.host.Call(calls.getHTML, url.c_str(), run.data.raw()) == 0) {
      run.Message(VD_MSG_ERROR, W1251("Загрузка данных на ") + Quoted(DayNamesRus(d)));
      // A failed day skips pageWork and its plain log row, but not the days after it.
      continue;
    }
    calls.pageWork(d);
    run.Message(VD_MSG_PLAIN, DayNamesRus(d));
  }
}

// The days mask carries the plain-text flag beside the day bits, and it is looked at for local
// files alone. The handler chosen must be set, as calling an empty std::function throws; the
// others may stay empty.
void WorkOnSource(int32_t mode, int32_t days, const TSourceWork& work) {
  switch (mode) {
    case VD_MODE_INTERNET:
      work.internet();
      break;
    case VD_MODE_LOCAL_FILE:
      if ((days & VD_DAYS_PLAIN_TEXT) != 0)
        work.textFile();
      else
        work.webPage();
      break;
    default:
      work.clipboard();
      break;
  }
}

}  // namespace conv
