#pragma once
// Calendar arithmetic with Monday-first weeks, times of day inside a programme day, the
// fixed date and time text forms of file names, listing files and the plug-in API, and the
// constant name tables of the user interface.
//
// Day index: 0 = Monday .. 6 = Sunday. Date routines use and return the date part only,
// time routines the time part only. Texts are Windows-1251; the results of ZeroPad,
// FormatDateKind, TimeToStrPad and WeekRangeStr are cut at 255 characters, because the
// plug-in API hands them on as short strings.
//
// The constant tables are accessor functions indexed exactly as the tables are numbered:
// DayNames(1) is Monday, MonthNames(1) January, SortNames(0) the first sort order. An
// index outside a table's range gives an empty text (0 for DaysPerMonth).
#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "DateTime.h"

// (year - 1900) * 372 + month * 31 + day: orders dates and keys the week list.
int DateKey(TDateTime date);
int TimeToMinutes(TDateTime time);
// Two-digit hours (not wrapped: 1500 gives "25:00"), ":", two-digit minutes.
std::string MinutesToStr(int minutes);
// The time of day of minutes mod 1440; minutes must not be negative.
TDateTime MinutesToTime(int minutes);
std::string ZeroPad(int value, int width);

// kind 1 DD.MM.YYYY, 2 "D <month> Y", 3 DD.MM, 4 "D <month>", 5 "D ", 6 MMDD,
// 7 DDMMYY (year - 2000), any other D.M.Y without leading zeros.
std::string FormatDateKind(int kind, TDateTime date);
// width <= 0: "H:M" without leading zeros; otherwise hour and minute each padded to width.
std::string TimeToStrPad(int width, TDateTime time);
int DaysOfMonth(int year, int month);

// Time of day earlier/later by minutes; dayChanged tells whether it crossed midnight.
// Seconds and milliseconds are kept; 0 minutes returns time unchanged.
TDateTime DecMinutes(int minutes, TDateTime time, bool& dayChanged);
TDateTime IncMinutes(int minutes, TDateTime time, bool& dayChanged);
// Hours 0..24; past 23 the hour wraps to the next day.
TDateTime IncHours(int hours, TDateTime time, bool& dayChanged);
// Date later/earlier by days (callers pass 0..28).
TDateTime IncDays(int days, TDateTime date);
TDateTime DecDays(int days, TDateTime date);

int DayOfWeekMon(TDateTime date);
TDateTime WeekBegin(TDateTime date);
TDateTime WeekEnd(TDateTime date);
// "<DD.MM.YYYY>" of the Monday of date's week, as week folders are named.
std::string WeekFolderName(TDateTime date);
TDateTime WeekDayDate(int dayIndex, TDateTime date);
// FormatDateKind of the week's Monday, " – ", FormatDateKind of its Sunday.
std::string WeekRangeStr(int kind, TDateTime date);

// Memorable days: key "DD.MM", text with "+" between the lines of the hint.
struct THoliday {
  std::string Key;
  std::string Text;
};
// The whole table in calendar order.
std::span<const THoliday> Holidays();
// The text of the first row whose key equals key exactly; empty when none.
std::string HolidayOf(std::string_view key);

// Constant tables (index ranges in brackets).
const std::string& DayNames(int index);         // [1..7] Monday..Sunday
const std::string& DayShortNames(int index);    // [1..7]
const std::string& DayNamesEng(int index);      // [1..7]
const std::string& MonthNames(int index);       // [1..12] genitive
int DaysPerMonth(int index);                    // [1..12]
const std::string& SortNames(int index);        // [0..3] category, time, channel, title
const std::string& FavorNames(int index);       // [0..2] favourite levels
const std::string& FavorKeys(int index);        // [0..2]
const std::string& InfoNames(int index);        // [0..7] status information captions
const std::string& RemindKindNames(int index);  // [0..2] reminder kinds 1, 2, 3
