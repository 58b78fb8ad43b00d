/*
 * Turns date-time values into sortable keys, shifted dates and times, and Windows-1251 texts. Date
 * arithmetic works on whole serial days, and the week routines build on the Monday-first day
 * index. Time arithmetic instead goes through a count of minutes in the day, which is wrapped and
 * encoded back. The formatters share zero padding, the 255-character cut and the month names.
 * Nothing is kept between calls except the name tables, which are built on first use.
 */
#include "Dates.h"

#include <algorithm>
#include <initializer_list>
#include <vector>

#include "Encoding.h"

namespace {

constexpr std::size_t kShortStringMax = 255;

// Windows-1251 uses one byte per character, so cutting by bytes cannot split a letter.
std::string ShortString(std::string text) {
  if (text.size() > kShortStringMax) text.resize(kShortStringMax);
  return text;
}

// A name table converted to Windows-1251 once, indexed from first.
class NameTable {
 public:
  NameTable(int first, std::initializer_list<const char*> utf8) : first_(first) {
    for (const char* name : utf8) names_.push_back(plat::Utf8ToCp1251(name));
  }
  // An index outside the table gets a reference to a static empty string, so the result stays
  // valid after the call. With first_ = 1, index 0 becomes -1 and takes that path.
  const std::string& operator[](int index) const {
    static const std::string kNone;
    const int i = index - first_;
    if (i < 0 || i >= static_cast<int>(names_.size())) return kNone;
    return names_[static_cast<std::size_t>(i)];
  }

 private:
  int first_;
  std::vector<std::string> names_;
};

// Seconds and milliseconds go out separately so that a caller can shift the minutes and put the
// rest back unchanged.
int TotalMinutes(TDateTime time, int& second, int& msec) {
  int h = 0, m = 0;
  plat::DecodeTime(time, h, m, second, msec);
  return h * 60 + m;
}

// Does no wrapping of its own: a total of 1440 would ask for hour 24, so callers reduce it first.
TDateTime FromTotalMinutes(int total, int second, int msec) {
  return plat::EncodeTime(total / 60, total % 60, second, msec);
}

// Minutes of a day moved by delta, wrapped into 0..1439; dayChanged when it wrapped.
TDateTime ShiftMinutes(TDateTime time, long long delta, bool& dayChanged) {
  int second = 0, msec = 0;
  long long total = TotalMinutes(time, second, msec) + delta;
  dayChanged = total < 0 || total >= 1440;
  // The remainder keeps the sign of a negative total, hence the correction below. 00:10 less 30
  // minutes gives -20, then 1420, which is 23:40 with dayChanged set.
  total %= 1440;
  if (total < 0) total += 1440;
  return FromTotalMinutes(static_cast<int>(total), second, msec);
}

}  // namespace

int DateKey(TDateTime date) {
  int y = 0, m = 0, d = 0;
  plat::DecodeDate(date, y, m, d);
  // 372 is 12 * 31, so keys keep growing across a year's end: 31 December adds 403 and the next 1
  // January 372 + 32 = 404. Shorter months leave gaps, so the difference of two keys is not a
  // number of days.
  return (y - 1900) * 372 + m * 31 + d;
}

int TimeToMinutes(TDateTime time) {
  int second = 0, msec = 0;
  return TotalMinutes(time, second, msec);
}

std::string MinutesToStr(int minutes) {
  return ZeroPad(minutes / 60, 2) + ":" + ZeroPad(minutes % 60, 2);
}

TDateTime MinutesToTime(int minutes) { return FromTotalMinutes(minutes % 1440, 0, 0); }

std::string ZeroPad(int value, int width) {
  std::string digits = std::to_string(value);
  // Compared as int before the cast below, so a zero or negative width returns the plain digits
  // instead of becoming a huge unsigned count.
  if (width <= static_cast<int>(digits.size())) return ShortString(std::move(digits));
  // Only the first 255 characters survive, so a huge width never builds a huge text.
  const std::size_t zeros = static_cast<std::size_t>(width) - digits.size();
  // With this many zeros in front, the cut would drop every digit anyway.
  if (zeros >= kShortStringMax) return std::string(kShortStringMax, '0');
  return ShortString(std::string(zeros, '0') + digits);
}

std::string FormatDateKind(int kind, TDateTime date) {
  int y = 0, m = 0, d = 0;
  plat::DecodeDate(date, y, m, d);
  const std::string D = std::to_string(d);
  const std::string DD = ZeroPad(d, 2);
  const std::string MM = ZeroPad(m, 2);
  // For 5 March 2024, kind 1 gives "05.03.2024", kind 6 "0305", kind 7 "050324" and the default
  // "5.3.2024".
  switch (kind) {
    case 1: return ShortString(DD + "." + MM + "." + ZeroPad(y, 4));
    case 2: return ShortString(D + " " + MonthNames(m) + " " + std::to_string(y));
    case 3: return ShortString(DD + "." + MM);
    case 4: return ShortString(D + " " + MonthNames(m));
    case 5: return ShortString(D + " ");
    case 6: return ShortString(MM + DD);
    case 7: return ShortString(DD + MM + ZeroPad(y - 2000, 2));
    default: return ShortString(D + "." + std::to_string(m) + "." + std::to_string(y));
  }
}

std::string TimeToStrPad(int width, TDateTime time) {
  int h = 0, m = 0, s = 0, ms = 0;
  plat::DecodeTime(time, h, m, s, ms);
  if (width <= 0) return std::to_string(h) + ":" + std::to_string(m);
  return ShortString(ZeroPad(h, width) + ":" + ZeroPad(m, width));
}

// Only a leap February differs from the fixed table; a month outside 1..12 gives 0.
int DaysOfMonth(int year, int month) {
  if (month == 2 && plat::IsLeapYear(year)) return 29;
  return DaysPerMonth(month);
}

TDateTime DecMinutes(int minutes, TDateTime time, bool& dayChanged) {
  dayChanged = false;
  // Returns the value as it came, without decoding and encoding it again.
  if (minutes == 0) return time;
  // Widened before negation, because the lowest int has no positive counterpart.
  return ShiftMinutes(time, -static_cast<long long>(minutes), dayChanged);
}

TDateTime IncMinutes(int minutes, TDateTime time, bool& dayChanged) {
  dayChanged = false;
  if (minutes == 0) return time;
  return ShiftMinutes(time, minutes, dayChanged);
}

TDateTime IncHours(int hours, TDateTime time, bool& dayChanged) {
  // 24 hours from 10:00 makes 2040 minutes, which wraps to 10:00 with dayChanged set.
  return ShiftMinutes(time, static_cast<long long>(hours) * 60, dayChanged);
}

namespace {

// Adding days to the day of the month and carrying whole months into the next (or the
// previous) month and year is day counting on the calendar, which the serial day number does
// directly, for any step and without a loop a huge step could keep busy.
TDateTime ShiftDays(long long days, TDateTime date) {
  return plat::DatePart(date) + static_cast<double>(days);
}

}  // namespace

TDateTime IncDays(int days, TDateTime date) { return ShiftDays(days, date); }

TDateTime DecDays(int days, TDateTime date) {
  return ShiftDays(-static_cast<long long>(days), date);
}

// Rotates a Sunday = 1 numbering to Monday = 0: Sunday gives 6 % 7 = 6, Monday 7 % 7 = 0.
int DayOfWeekMon(TDateTime date) { return (plat::DayOfWeek(date) + 5) % 7; }

TDateTime WeekBegin(TDateTime date) { return DecDays(DayOfWeekMon(date), date); }

// Thursday has index 3, so its week begins 3 days earlier and ends 6 - 3 = 3 days later.
TDateTime WeekEnd(TDateTime date) { return IncDays(6 - DayOfWeekMon(date), date); }

std::string WeekFolderName(TDateTime date) { return FormatDateKind(1, WeekBegin(date)); }

TDateTime WeekDayDate(int dayIndex, TDateTime date) { return IncDays(dayIndex, WeekBegin(date)); }

std::string WeekRangeStr(int kind, TDateTime date) {
  // Byte 96 hex is the en dash in Windows-1251; the space after it also ends the hex escape.
  return ShortString(FormatDateKind(kind, WeekBegin(date)) + " \x96 " +
                     FormatDateKind(kind, WeekEnd(date)));
}

const std::string& DayNames(int index) {
  // A function-local static is converted once, on the first call, and lives until the program
  // ends, so callers may hold the returned reference.
  static const NameTable table(1, {"Понедельник", "Вторник", "Среда", "Четверг", "Пятница",
                                   "Суббота", "Воскресенье"});
  return table[index];
}

const std::string& DayShortNames(int index) {
  static const NameTable table(1, {"Пн", "Вт", "Ср", "Чт", "Пт", "Сб", "Вс"});
  return table[index];
}

const std::string& DayNamesEng(int index) {
  static const NameTable table(
      1, {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"});
  return table[index];
}

const std::string& MonthNames(int index) {
  static const NameTable table(1, {"января", "февраля", "марта", "апреля", "мая", "июня",
                                   "июля", "августа", "сентября", "октября", "ноября",
                                   "декабря"});
  return table[index];
}

int DaysPerMonth(int index) {
  // February is always 28 here; DaysOfMonth adds the leap day.
  static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (index < 1 || index > 12) return 0;
  return kDays[index - 1];
}

const std::string& SortNames(int index) {
  static const NameTable table(0, {"типу", "времени", "каналу", "названию"});
  return table[index];
}

const std::string& FavorNames(int index) {
  static const NameTable table(0, {"Стоит посмотреть", "Хорошие", "Самые любимые"});
  return table[index];
}

const std::string& FavorKeys(int index) {
  // Kept in the same order as FavorNames, so one level index picks both the caption and its key.
  static const NameTable table(0, {"Normal", "Good", "Cool"});
  return table[index];
}

const std::string& InfoNames(int index) {
  static const NameTable table(
      0, {"Дата", "Канал", "Длительность эфира", "Осталось до начала эфира", "Сортировка",
          "Прогресс", "Количество телепередач", "Осталось до конца эфира"});
  return table[index];
}

const std::string& RemindKindNames(int index) {
  static const NameTable table(0, {"Единожды", "Каждый день", "Только"});
  return table[index];
}
