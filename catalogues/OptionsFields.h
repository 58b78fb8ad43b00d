#pragma once
// What the settings dialog makes of its texts, free of widgets. Texts are Windows-1251.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// "hh:mm" of a minute of the day, hours and minutes two digits each ("06:00" for 360).
std::string FormatNewDay(int minutes);
// The day-start minute of a typed "hh:mm": hours (6 when not a number) × 60 + minutes (0
// when not a number or missing); nothing when the hours are outside 0..23 or the minutes
// outside 0..59, since such a day start would move every programme day.
std::optional<int> ParseNewDay(std::string_view text);
// The update server folder as stored: trimmed, "/" appended; an empty text stays empty.
std::string UpdateHostText(std::string_view text);
// The reminder text template 'Через %beforebegin% мин на канале "%channel%" ...'.
const std::string& StandardRemindFormat();
// The template as stored: the memo's text, or the standard one when it is blank.
std::string RemindFormatText(std::string_view memo);
// The values of section [Hosts] of an INI file, in key order; none when the file is missing.
std::vector<std::string> ReadUpdateHosts(const std::string& fileName);
