#pragma once
// The loops and settings the listing converters that cut a page by channel headings share:
// the channel loop (one heading and one collector call per channel), the day loop of the
// converters that fetch one page per day, and the site address of a converter's settings
// file in the data package.
//
// Texts are Windows-1251, as everywhere in a converter.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ConverterCommon.h"
#include "vidorra_module.hpp"

namespace conv {

// ---- Settings ---------------------------------------------------------------------------------

// Settings files are small; a larger one is not read (its values are empty).
inline constexpr std::size_t kMaxSettingsFileSize = 1u << 20;

// A value of the INI file at `path` as the program's INI class reads it (sections and keys
// ignoring letter case, the first match, blanks and one pair of quotes around the value
// removed); empty when the file (a regular file of at most kMaxSettingsFileSize bytes) or
// the key is missing.
std::string ReadSettingsValue(std::string_view path, std::string_view section, std::string_view key);

// A value of the converter's settings file `file` in the data package the host names now
// (GetCurrentDataDir); empty when the file or the key is missing.
std::string ReadCfgValue(const TConversion& run, std::string_view file, std::string_view section, std::string_view key);
// The same outside a conversion (OnConvertGetInfo), where a host that cannot name the data
// package yet gives the empty text instead of an error.
std::string ReadCfgValueOrEmpty(std::string_view file, std::string_view section, std::string_view key);

// A site's root address from a setting: trimmed and ending with "/"; `fallback` when the
// setting is empty.
std::string SiteAddress(std::string_view setting, std::string_view fallback);
// The site of [Site] Address in the converter's settings file `file`, or `fallback`; the
// second form outside a conversion.
std::string ConfiguredSite(const TConversion& run, std::string_view file, std::string_view fallback);
std::string ConfiguredSiteOrDefault(std::string_view file, std::string_view fallback);

// ---- Texts ------------------------------------------------------------------------------------

// text between double quotation marks.
std::string Quoted(std::string_view text);
// Every line of data cleaned (CleanLine) and upper-cased, once per page, for scans that test
// every channel against the same page.
std::vector<std::string> CleanUpperLines(const vd::Strings& data);

// ---- The channel loop -------------------------------------------------------------------------

// Where channel `channel` (its name upper-cased in `upperName`) has its programmes in the
// page: the line the collector starts at, or nothing when the page has no heading for it.
using THeadingRule = std::function<std::optional<int32_t>(int32_t channel, const std::string& upperName)>;

struct TChannelLoopResult {
  bool lastFound = false;  // the last channel tried had a heading and programmes
  bool broken = false;     // Cancel ended the loop before every channel was tried
};

// For each real channel 1..channels: Cancel leaves the loop silently; the status
// "Канал: NAME"; the heading `rule` finds, whose programmes `write` collects; when there is
// no heading or no programme, the error row "Канал "NAME" не найден!".
TChannelLoopResult ChannelLoop(const TConversion& run, int32_t channels, VdFn_ConvertStatus status,
                               VdFn_ConvertStdWriteData write, const THeadingRule& rule);

// The channel loop of a page where each channel's programmes follow the first line that
// names it (ConvertIsChannel).
TChannelLoopResult ChannelsAfterNamingLines(const TConversion& run, int32_t channels, VdFn_ConvertStatus status,
                                            VdFn_ConvertStdWriteData write, VdFn_ConvertIsChannel isChannel);

// ---- One text for the whole week --------------------------------------------------------------

// Where channel `channel` has its programmes of day `day` (0..6) in the text.
using TDayHeadingRule = std::function<std::optional<int32_t>(int day, int32_t channel)>;

// For each day the mask enables: the writes go to the day and the channel loop runs with
// the day's heading rule. Cancel ends the whole run silently; the day's name is logged as a
// plain row when the last channel of its loop was found.
void WeekTextLoop(const TConversion& run, int32_t days, int32_t channels, VdFn_ConvertWeekDay weekDay,
                  VdFn_ConvertStatus status, VdFn_ConvertStdWriteData write, const TDayHeadingRule& rule);

// ---- One page per day -------------------------------------------------------------------------

struct TDayPageCalls {
  VdFn_ConvertWeekDay weekDay = nullptr;
  VdFn_ConvertGetHTML getHTML = nullptr;
  VdFn_ConvertSuccessSteps successSteps = nullptr;
  // The page address of a day on the site; called after the writes were turned to that day.
  std::function<std::string(const std::string& site, int day)> address;
  // What is done with a day's page once it is in the data list.
  std::function<void(int day)> pageWork;
};

// The Internet run of the converters that fetch one page per day: CountDays(days) *
// channels success steps are announced and the site is read from [Site] Address of the
// settings file `cfgFile` (`defaultSite` without one). Then for each day the mask enables:
// Cancel ends the run with the warning "Загрузка прервана пользователем!"; the data list is
// cleared and the writes go to the day; its page is downloaded (a failure logs "Загрузка
// данных на "День"" and the next day follows), worked on, and the day's name is logged as a
// plain row.
void DayPagesLoop(TConversion& run, int32_t days, int32_t channels, std::string_view cfgFile,
                  std::string_view defaultSite, const TDayPageCalls& calls);

// ---- The sources ------------------------------------------------------------------------------

// What a converter does with each source it offers. A local file (mode 2) is a saved web
// page unless the days mask marks it as plain text (VD_DAYS_PLAIN_TEXT).
struct TSourceWork {
  std::function<void()> internet;
  std::function<void()> webPage;
  std::function<void()> textFile;
  std::function<void()> clipboard;
};

// Runs the work of the source `mode` (Internet, local file or clipboard; any other mode
// was refused before).
void WorkOnSource(int32_t mode, int32_t days, const TSourceWork& work);

}  // namespace conv
