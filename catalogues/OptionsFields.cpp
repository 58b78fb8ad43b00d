/*
 * Converts between the texts of the settings dialog and the values that are stored: the day start,
 * the update server folder, the reminder template and the list of known update hosts. The
 * functions keep no state between calls and show no messages; a day start outside the clock comes
 * back as an empty optional, which the caller must check.
 */
#include "OptionsFields.h"

#include <charconv>

#include "Dates.h"
#include "Encoding.h"
#include "Folders.h"
#include "IniFile.h"
#include "Paths.h"
#include "Strs.h"
#include "Trim.h"

namespace {

// A whole decimal number with an optional sign and blanks around it, or def.
int StrToIntDef(std::string_view text, int def) {
  // Trailing characters count as failure because parsing must reach the end: " +7 " gives 7, "7x"
  // gives def.
  text = plat::TrimView(text);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  int value = 0;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  return text.empty() || ec != std::errc() || ptr != end ? def : value;
}

}  // namespace

std::string FormatNewDay(int minutes) { return ZeroPad(minutes / 60, 2) + ":" + ZeroPad(minutes % 60, 2); }

// "5:30" gives 330, an empty text gives 360, and "24:00" gives nothing.
std::optional<int> ParseNewDay(std::string_view text) {
  std::string hours;
  std::string minutes;
  SplitAt(text, ':', hours, minutes);
  const int h = StrToIntDef(hours, 6);
  const int m = StrToIntDef(minutes, 0);
  if (h < 0 || h > 23 || m < 0 || m > 59) return std::nullopt;
  return h * 60 + m;
}

std::string UpdateHostText(std::string_view text) {
  std::string host = plat::Trim(text);
  AddPathDelimiter(host, 0);
  return host;
}

const std::string& StandardRemindFormat() {
  return W1251("Через %beforebegin% мин на канале \"%channel%\" начнется телепередача \"%title%\"");
}

std::string RemindFormatText(std::string_view memo) {
  return plat::Trim(memo).empty() ? StandardRemindFormat() : std::string(memo);
}

std::vector<std::string> ReadUpdateHosts(const std::string& fileName) {
  std::vector<std::string> hosts;
  if (!plat::FileExists(fileName)) return hosts;
  const plat::TIniFile ini(fileName);
  for (const std::string& key : ini.ReadSection("Hosts")) hosts.push_back(ini.ReadString("Hosts", key, ""));
  return hosts;
}
