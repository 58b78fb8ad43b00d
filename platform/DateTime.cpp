/*
 * Converts between calendar fields and TDateTime, and reads the present moment through a
 * replaceable clock. Encoding checks the fields and builds the number from a day count or a
 * fraction of a day. Decoding first turns the value into whole milliseconds with TotalMsec, so
 * that date and time of day are cut from the same rounding. Now(), Date() and Time() go through
 * gClock, which SetClock redirects for the whole process.
 */
#include "DateTime.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <sys/time.h>

namespace plat {
namespace {
constexpr double kMsecPerDay = 86400000.0;
// Day 0 of TDateTime is 1899-12-30; days_from_civil counts from 1970-01-01.
constexpr std::int64_t kUnixEpochOffset = 25569;

// Years are counted from March, so the leap day is the last day of its year, and grouped into eras
// of 400 years, each 146097 days long. For 1970-01-01, y becomes 1969, era 4, yoe 369, doy 306 and
// doe 135080; 4 * 146097 + 135080 - 719468 is 0.
std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d) {
  y -= m <= 2;
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  // With March as month 0, (153 * month + 2) / 5 gives the days before it: 0, 31, 61, 92 and so
  // on.
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

// The inverse of DaysFromCivil, with the same eras and March-based years.
void CivilFromDays(std::int64_t z, int& y, int& m, int& d) {
  z += 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  // Takes out the leap days passed so far before dividing by 365; the last day of an era, 146096,
  // thus gives year 399 and not 400.
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t yy = static_cast<std::int64_t>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  // January and February belong to the March-based year before, so they get one year added back.
  y = static_cast<int>(yy + (m <= 2));
}

const SystemClock kSystemClock;
// Never null: SetClock puts the system clock in place of a null pointer.
const Clock* gClock = &kSystemClock;

// The values a date can take: 0001-01-01 .. 9999-12-31 23:59:59.999.
constexpr double kFirstDay = -693593.0;
constexpr double kLastMoment = 2958466.0 - 1.0 / kMsecPerDay;

// Whole milliseconds of a value, rounded as the platform rounds them. A value that is no
// date at all (NaN, infinite, beyond the years 1..9999), as a damaged file or a module may
// hand over, is taken as the nearest date there is, so every routine built on these keeps
// to real calendar dates.
std::int64_t TotalMsec(TDateTime value) {
  // Must come before the clamp, which lets NaN through. The clamped range also keeps the product
  // below well within 64 bits.
  if (std::isnan(value)) value = 0;
  value = std::clamp(value, kFirstDay, kLastMoment);
  return static_cast<std::int64_t>(std::llround(value * kMsecPerDay));
}
}  // namespace

bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

bool TryEncodeDate(int year, int month, int day, TDateTime& out) {
  static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // The month is checked before it indexes kDays. On failure `out` is left untouched.
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1) return false;
  const int dim = kDays[month - 1] + (month == 2 && IsLeapYear(year) ? 1 : 0);
  if (day > dim) return false;
  out = static_cast<double>(DaysFromCivil(year, static_cast<unsigned>(month),
                                          static_cast<unsigned>(day)) +
                            kUnixEpochOffset);
  return true;
}

// Fields that form no date give 0, the same value as 1899-12-30; TryEncodeDate tells the two
// apart.
TDateTime EncodeDate(int year, int month, int day) {
  TDateTime out = 0;
  TryEncodeDate(year, month, day, out);
  return out;
}

bool TryEncodeTime(int hour, int minute, int second, int msec, TDateTime& out) {
  if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 ||
      msec < 0 || msec > 999)
    return false;
  // 18:00 is 64800000 ms, which gives 0.75; the largest time accepted stays below 1.
  out = (((hour * 60.0 + minute) * 60.0 + second) * 1000.0 + msec) / kMsecPerDay;
  return true;
}

TDateTime EncodeTime(int hour, int minute, int second, int msec) {
  TDateTime out = 0;
  TryEncodeTime(hour, minute, second, msec, out);
  return out;
}

void DecodeDate(TDateTime value, int& year, int& month, int& day) {
  // Rounding before the split carries a value a hair below midnight into the next day:
  // 0.9999999999 is day 1, and DecodeTime gives 00:00 for it.
  const std::int64_t ms = TotalMsec(value);
  std::int64_t days = ms / 86400000;
  if (ms < 0 && ms % 86400000 != 0) --days;
  CivilFromDays(days - kUnixEpochOffset, year, month, day);
}

void DecodeTime(TDateTime value, int& hour, int& minute, int& second, int& msec) {
  std::int64_t ms = TotalMsec(std::fabs(value)) % 86400000;
  msec = static_cast<int>(ms % 1000);
  ms /= 1000;
  second = static_cast<int>(ms % 60);
  ms /= 60;
  minute = static_cast<int>(ms % 60);
  hour = static_cast<int>(ms / 60);
}

TDateTime DatePart(TDateTime value) {
  const std::int64_t ms = TotalMsec(value);
  std::int64_t days = ms / 86400000;
  if (ms < 0 && ms % 86400000 != 0) --days;
  return static_cast<double>(days);
}

// Rebuilding from the decoded fields gives exactly what EncodeTime gives for that time, without
// the noise a subtraction would leave.
TDateTime TimePart(TDateTime value) {
  int h = 0, m = 0, s = 0, ms = 0;
  DecodeTime(value, h, m, s, ms);
  return EncodeTime(h, m, s, ms);
}

int DayOfWeek(TDateTime value) {
  // 1899-12-30 was a Saturday (7).
  const auto days = static_cast<std::int64_t>(DatePart(value));
  // Day 0 gives 6 + 1 = 7, day 1 gives 1. Adding 7 before the second remainder keeps days before
  // 1899-12-30 in range, as % can be negative.
  return static_cast<int>(((days + 6) % 7 + 7) % 7) + 1;
}

TDateTime SystemClock::Now() const {
  // One reading supplies both the seconds and the milliseconds, so the parts can't come from
  // different moments.
  timeval tv{};
  gettimeofday(&tv, nullptr);
  std::tm local{};
  const std::time_t secs = tv.tv_sec;
  localtime_r(&secs, &local);
  // A leap second is held at 59, since EncodeTime refuses 60 and would return 0, midnight.
  return EncodeDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday) +
         EncodeTime(local.tm_hour, local.tm_min, local.tm_sec > 59 ? 59 : local.tm_sec,
                    static_cast<int>(tv.tv_usec / 1000));
}

const Clock& CurrentClock() { return *gClock; }
void SetClock(const Clock* clock) { gClock = clock ? clock : &kSystemClock; }
TDateTime Now() { return gClock->Now(); }
// Date() and Time() each read the clock anew; code that needs a matching pair should split one
// Now() with DatePart and TimePart.
TDateTime Date() { return DatePart(Now()); }
TDateTime Time() { return TimePart(Now()); }

}  // namespace plat
