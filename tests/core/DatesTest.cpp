/*
 * Checks calendar and clock routines that work on a TDateTime, a double with the day number in its
 * whole part and the time of day in its fraction. Many tests walk a table of inputs and expected
 * results, and the two helpers at the top turn dates and times into short text, so that a failure
 * prints something readable. Where a rule must hold from day to day, a loop over a span of years
 * compares the routine with plain day counting. The last tests cover the holiday and name tables.
 * The tests share no state, so their order does not matter.
 */
#include "Dates.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "DateTime.h"
#include "Encoding.h"

namespace {

using plat::EncodeDate;
using plat::EncodeTime;

// The parts are not padded, so 5 March 2001 gives "2001-3-5". The time of day does not show; a
// test that cares about it has to compare the doubles.
std::string Ymd(TDateTime date) {
  int y = 0, m = 0, d = 0;
  plat::DecodeDate(date, y, m, d);
  return std::to_string(y) + "-" + std::to_string(m) + "-" + std::to_string(d);
}

// Unpadded as well, down to the milliseconds: "10:5:30.250". A date part would not show here,
// which is why ClockArithmetic also checks that its results stay below 1.
std::string Hms(TDateTime time) {
  int h = 0, m = 0, s = 0, ms = 0;
  plat::DecodeTime(time, h, m, s, ms);
  return std::to_string(h) + ":" + std::to_string(m) + ":" + std::to_string(s) + "." +
         std::to_string(ms);
}

}  // namespace

TEST(DateKey, FormulaAndOrderOfNeighbours) {
  // The key is (year - 1900) * 372 + month * 31 + day, with 372 = 12 * 31. Here that is 37572 + 93
  // + 5 = 37670, and the 0.75 of a day adds nothing.
  EXPECT_EQ(DateKey(EncodeDate(2001, 3, 5) + 0.75), 101 * 372 + 3 * 31 + 5);
  // Within the year, 31 January gives 31 + 31 = 62 and 1 February gives 62 + 1 = 63. After a
  // shorter month the key jumps: 28 February 2001 gives 90 and 1 March gives 94, so a difference
  // of keys is not a count of days.
  EXPECT_EQ(DateKey(EncodeDate(2001, 2, 1)) - DateKey(EncodeDate(2001, 1, 31)), 1);
  EXPECT_EQ(DateKey(EncodeDate(2001, 1, 1)) - DateKey(EncodeDate(2000, 12, 31)), 1);
  // Strictly increasing from day to day, so no two dates share a key.
  int previous = DateKey(EncodeDate(1998, 12, 31));
  for (TDateTime d = EncodeDate(1999, 1, 1); d <= EncodeDate(2031, 12, 31); d += 1) {
    const int key = DateKey(d);
    ASSERT_GT(key, previous) << Ymd(d);
    previous = key;
  }
}

TEST(Minutes, TextAndTimeForms) {
  // 13 * 60 + 45 = 825; the 30 seconds are dropped, not rounded up.
  EXPECT_EQ(TimeToMinutes(EncodeTime(13, 45, 30)), 825);
  EXPECT_EQ(TimeToMinutes(EncodeDate(2001, 3, 5) + EncodeTime(0, 7)), 7);
  // The text form does not wrap at 24 hours, and two digits are only the least width of the hours:
  // 6000 minutes are "100:00".
  const std::pair<int, const char*> texts[] = {
      {0, "00:00"}, {65, "01:05"}, {1439, "23:59"}, {1500, "25:00"}, {6000, "100:00"}};
  for (const auto& [minutes, text] : texts) EXPECT_EQ(MinutesToStr(minutes), text) << minutes;
  // As a clock time the same 1500 minutes wrap: 1500 - 1440 = 60, so the clock reads 1:00.
  EXPECT_EQ(Hms(MinutesToTime(1500)), "1:0:0.0");
  EXPECT_EQ(Hms(MinutesToTime(725)), "12:5:0.0");
  EXPECT_EQ(MinutesToTime(0), 0.0);
}

TEST(ShortStrings, ZeroPadAndTimeToStrPad) {
  EXPECT_EQ(ZeroPad(5, 2), "05");
  EXPECT_EQ(ZeroPad(123, 2), "123");
  EXPECT_EQ(ZeroPad(7, 0), "7");
  EXPECT_EQ(ZeroPad(5, 255), std::string(254, '0') + "5");
  // The result is cut to 255 characters after padding, so at this width the digit itself falls off
  // the end and only zeros remain. At width 255 the digit still fits.
  EXPECT_EQ(ZeroPad(5, 100000), std::string(255, '0'));

  const TDateTime t = EncodeTime(9, 5, 42);
  // The first argument is the width of both the hours and the minutes. Zero, negative and one all
  // leave the numbers as they are, and seconds are never written.
  EXPECT_EQ(TimeToStrPad(0, t), "9:5");
  EXPECT_EQ(TimeToStrPad(-3, t), "9:5");
  EXPECT_EQ(TimeToStrPad(1, t), "9:5");
  EXPECT_EQ(TimeToStrPad(2, t), "09:05");
  EXPECT_EQ(TimeToStrPad(3, t), "009:005");
  EXPECT_EQ(TimeToStrPad(2, EncodeTime(23, 59)), "23:59");
  // Two fields of 200 and the colon would make 401 characters; the limit of 255 holds here too.
  EXPECT_EQ(TimeToStrPad(200, t).size(), 255u);
}

TEST(FormatDateKind, EveryKind) {
  const TDateTime d = EncodeDate(2001, 3, 5);
  // Kinds 1 to 7 each have their own form, and any other number tried falls back to the unpadded
  // "5.3.2001". Kind 6 puts the month before the day, while kind 7 is day, month and two-digit
  // year. The blank after the day in kind 5 belongs to the result.
  const struct {
    int kind;
    std::string text;
  } cases[] = {
      {1, "05.03.2001"}, {2, W1251("5 марта 2001")}, {3, "05.03"}, {4, W1251("5 марта")},
      {5, "5 "}, {6, "0305"}, {7, "050301"}, {0, "5.3.2001"}, {8, "5.3.2001"}, {-1, "5.3.2001"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatDateKind(c.kind, d), c.text) << c.kind;
  EXPECT_EQ(FormatDateKind(7, EncodeDate(2009, 11, 30)), "301109");
  EXPECT_EQ(FormatDateKind(1, EncodeDate(987, 12, 24)), "24.12.0987");
  // A time just before midnight must not round the date up to 1 January.
  EXPECT_EQ(FormatDateKind(2, EncodeDate(2024, 12, 31) + 0.99), W1251("31 декабря 2024"));
}

TEST(DaysOfMonth, LeapYears) {
  // A century year is a leap year only when 400 divides it, hence 29 days for February 2000 but 28
  // for 1900.
  const struct {
    int year, month, days;
  } cases[] = {{2000, 2, 29}, {1900, 2, 28}, {2004, 2, 29}, {2001, 2, 28},
               {2001, 4, 30}, {2001, 12, 31}, {2004, 1, 31}};
  for (const auto& c : cases) EXPECT_EQ(DaysOfMonth(c.year, c.month), c.days) << c.year << "/" << c.month;
}

TEST(ClockArithmetic, MinutesAndHoursAcrossMidnight) {
  enum Op { Inc, Dec, Hours };
  // The flag tells whether midnight was crossed. 23:45 plus 30 minutes is minute 1455, less 1440
  // is 0:15 with the flag set. 0:30 less 30 minutes lands exactly on 0:00, which is still the same
  // day, while 23:59 plus one minute reaches the next. Adding 24 hours gives the same clock time
  // but another day.
  const struct {
    Op op;
    int amount;
    TDateTime from;
    const char* to;
    bool dayChanged;
  } cases[] = {
      {Inc, 30, EncodeTime(23, 45), "0:15:0.0", true},
      {Inc, 15, EncodeTime(22, 50), "23:5:0.0", false},
      {Inc, 1, EncodeTime(23, 59), "0:0:0.0", true},
      {Inc, 5, EncodeTime(10, 0, 30, 250), "10:5:30.250", false},  // seconds kept
      {Dec, 90, EncodeTime(0, 30), "23:0:0.0", true},
      {Dec, 30, EncodeTime(0, 30), "0:0:0.0", false},
      {Dec, 1, EncodeTime(0, 0, 15), "23:59:15.0", true},
      {Dec, 99, EncodeTime(12, 0), "10:21:0.0", false},
      {Hours, 2, EncodeTime(23, 10), "1:10:0.0", true},
      {Hours, 1, EncodeTime(22, 59), "23:59:0.0", false},
      {Hours, 24, EncodeTime(5, 0), "5:0:0.0", true},
      {Hours, 0, EncodeTime(5, 0), "5:0:0.0", false},
  };
  for (const auto& c : cases) {
    bool flag = !c.dayChanged;  // the routines must clear a stale flag too
    TDateTime r = 0;
    switch (c.op) {
      case Inc: r = IncMinutes(c.amount, c.from, flag); break;
      case Dec: r = DecMinutes(c.amount, c.from, flag); break;
      case Hours: r = IncHours(c.amount, c.from, flag); break;
    }
    EXPECT_EQ(Hms(r), c.to) << c.op << " " << c.amount << " " << Hms(c.from);
    EXPECT_LT(r, 1.0);  // a time of day, no date part
    EXPECT_EQ(flag, c.dayChanged) << c.op << " " << c.amount << " " << Hms(c.from);
  }
  // Zero minutes hand the value back as it came and clear the flag.
  const TDateTime full = EncodeDate(2001, 3, 5) + EncodeTime(23, 59);
  // The flag starts as true, so a routine that returned early without writing it would fail. The
  // value must keep its date part here, unlike the results in the table.
  bool flag = true;
  EXPECT_EQ(IncMinutes(0, full, flag), full);
  EXPECT_FALSE(flag);
  flag = true;
  EXPECT_EQ(DecMinutes(0, full, flag), full);
  EXPECT_FALSE(flag);
}

TEST(DayArithmetic, MonthAndYearCarry) {
  // Carries are easy to check by hand: 20 February 2000 plus 14 is day 34, less the 29 days of
  // that leap February is 5 March.
  const struct {
    int days;
    TDateTime from;
    const char* inc;
  } incs[] = {
      {1, EncodeDate(2004, 2, 28), "2004-2-29"},
      {1, EncodeDate(2001, 2, 28), "2001-3-1"},
      {7, EncodeDate(2001, 12, 28), "2002-1-4"},
      {14, EncodeDate(2000, 2, 20), "2000-3-5"},
      {28, EncodeDate(2001, 1, 31), "2001-2-28"},
      {0, EncodeDate(2001, 3, 5) + 0.5, "2001-3-5"},
  };
  for (const auto& c : incs) EXPECT_EQ(Ymd(IncDays(c.days, c.from)), c.inc) << Ymd(c.from);
  // A step of zero still drops the time of day, which Ymd cannot show, so the doubles are
  // compared.
  EXPECT_EQ(IncDays(0, EncodeDate(2001, 3, 5) + 0.5), EncodeDate(2001, 3, 5));

  const struct {
    int days;
    TDateTime from;
    const char* dec;
  } decs[] = {
      {1, EncodeDate(2004, 3, 1), "2004-2-29"},
      {1, EncodeDate(2001, 3, 1), "2001-2-28"},
      {3, EncodeDate(2001, 1, 2), "2000-12-30"},
      {28, EncodeDate(2001, 3, 10), "2001-2-10"},
      {0, EncodeDate(2001, 3, 5), "2001-3-5"},
  };
  for (const auto& c : decs) EXPECT_EQ(Ymd(DecDays(c.days, c.from)), c.dec) << Ymd(c.from);

  // Every step callers make agrees with plain day counting, over several years.
  for (TDateTime d = EncodeDate(1999, 11, 1); d <= EncodeDate(2005, 3, 31); d += 1) {
    for (int days : {1, 6, 14, 28}) {
      // Exact comparison works because whole day numbers of this size are represented exactly in a
      // double.
      ASSERT_EQ(IncDays(days, d), d + days) << Ymd(d) << " + " << days;
      ASSERT_EQ(DecDays(days, d), d - days) << Ymd(d) << " - " << days;
    }
  }
}

TEST(Weeks, MondayFirst) {
  const TDateTime monday = EncodeDate(2001, 3, 5);
  const TDateTime sunday = EncodeDate(2001, 3, 11);
  EXPECT_EQ(DayOfWeekMon(monday), 0);
  EXPECT_EQ(DayOfWeekMon(sunday), 6);
  EXPECT_EQ(WeekBegin(sunday), monday);
  EXPECT_EQ(WeekEnd(monday + 0.3), sunday);
  EXPECT_EQ(Ymd(WeekBegin(EncodeDate(2005, 3, 2))), "2005-2-28");  // a Wednesday
  EXPECT_EQ(Ymd(WeekEnd(EncodeDate(2004, 12, 29))), "2005-1-2");
  // The first argument is a FormatDateKind number, used for both ends of the week. Byte 0x96 is
  // the en dash in Windows-1251, the same character that W1251 produces in the next check.
  EXPECT_EQ(WeekRangeStr(1, EncodeDate(2001, 3, 7)), "05.03.2001 \x96 11.03.2001");
  EXPECT_EQ(WeekRangeStr(4, EncodeDate(2005, 3, 2)), W1251("28 февраля – 6 марта"));

  for (TDateTime d = EncodeDate(2003, 12, 1); d <= EncodeDate(2005, 1, 31); d += 1) {
    const TDateTime begin = WeekBegin(d);
    ASSERT_EQ(DayOfWeekMon(begin), 0) << Ymd(d);
    // The weekday index must equal the distance from the Monday. The span holds a leap February
    // and two turns of the year, where a week has its ends in different months or years.
    ASSERT_EQ(d - begin, DayOfWeekMon(d)) << Ymd(d);
    ASSERT_EQ(WeekEnd(d), begin + 6) << Ymd(d);
    for (int i = 0; i < 7; ++i) ASSERT_EQ(WeekDayDate(i, d), begin + i) << Ymd(d) << " " << i;
  }
}

TEST(DateArithmetic, ValuesThatAreNoDatesStayOnTheCalendar) {
  // A damaged file or a module can hand over any double; the routines answer with the
  // nearest real date instead of overflowing.
  const TDateTime first = EncodeDate(1, 1, 1);
  const TDateTime last = EncodeDate(9999, 12, 31);
  // NaN has no nearest date and is treated as day 0; the other values are held to the first or
  // last day of years 1 to 9999.
  const struct {
    TDateTime value;
    TDateTime asDate;
  } cases[] = {
      {std::nan(""), 0},
      {std::numeric_limits<double>::infinity(), last},
      {-std::numeric_limits<double>::infinity(), first},
      {1e300, last},
      {-1e300, first},
      {last + 5000, last},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(DateKey(c.value), DateKey(c.asDate));
    EXPECT_EQ(FormatDateKind(1, c.value), FormatDateKind(1, c.asDate));
    EXPECT_EQ(DayOfWeekMon(c.value), DayOfWeekMon(c.asDate));
    // Only the range is checked, since such a value has no meaningful time of day.
    const int minutes = TimeToMinutes(c.value);
    EXPECT_TRUE(minutes >= 0 && minutes < 1440) << minutes;
  }
  // A step far beyond one month's carry is still plain day counting, and quick.
  const TDateTime d = EncodeDate(2001, 3, 5);
  // The sum lies far beyond the year 9999, so the result of a step is not held to the calendar as
  // the values above are.
  EXPECT_EQ(IncDays(INT32_MAX, d), d + INT32_MAX);
  EXPECT_EQ(DecDays(INT32_MAX, d), d - INT32_MAX);
}

TEST(Holidays, TableShapeAndLookup) {
  const auto rows = Holidays();
  ASSERT_EQ(rows.size(), 112u);
  std::set<std::string> keys;
  int previous = 0;
  int joined = 0;
  for (const auto& row : rows) {
    // The length must be checked first, because the indexing and substr calls below rely on the
    // form "dd.mm".
    ASSERT_EQ(row.Key.size(), 5u) << row.Key;
    EXPECT_EQ(row.Key[2], '.') << row.Key;
    const int day = std::stoi(row.Key.substr(0, 2));
    const int month = std::stoi(row.Key.substr(3, 2));
    // 2004 is a leap year, so a row for 29.02 would be accepted.
    EXPECT_TRUE(month >= 1 && month <= 12 && day >= 1 && day <= DaysOfMonth(2004, month)) << row.Key;
    // Month times 100 plus day sorts by calendar: 31.01 gives 131 and 01.02 gives 201.
    EXPECT_GT(month * 100 + day, previous) << row.Key;  // calendar order, one row per day
    previous = month * 100 + day;
    keys.insert(row.Key);
    EXPECT_FALSE(row.Text.empty()) << row.Key;
    // A "+" joins the names of holidays that fall on the same day. The four such rows are 12.04,
    // 16.08, 08.09 and 10.11, looked up below.
    if (row.Text.find('+') != std::string::npos) ++joined;
  }
  EXPECT_EQ(keys.size(), 112u);
  EXPECT_EQ(joined, 4);

  EXPECT_EQ(HolidayOf("01.01"), W1251("Новогодний праздник"));
  EXPECT_EQ(HolidayOf("07.01"), W1251("Рождество Христово"));
  for (const char* key : {"24.02", "25.02", "26.02", "27.02", "28.02"})
    EXPECT_EQ(HolidayOf(key), W1251("Масленица")) << key;
  EXPECT_EQ(HolidayOf("12.04"),
            W1251("Всемирный День Авиации и Космонавтики+День Войск Противовоздушной Обороны"));
  EXPECT_EQ(HolidayOf("09.05"), W1251("День Победы"));
  EXPECT_EQ(HolidayOf("31.12"), W1251("С НАСТУПАЮЩИМ НОВЫМ ГОДОМ !!!"));
  for (const char* key : {"16.08", "08.09", "10.11"})
    EXPECT_NE(HolidayOf(key).find('+'), std::string::npos) << key;
  EXPECT_EQ(HolidayOf("1.01"), "");  // keys are matched exactly
  EXPECT_EQ(HolidayOf("02.01"), "");
  EXPECT_EQ(HolidayOf(""), "");
}

TEST(NameTables, RangesAndTexts) {
  // Days and months count from 1, the other tables from 0.
  EXPECT_EQ(DayNames(1), W1251("Понедельник"));
  EXPECT_EQ(DayNames(7), W1251("Воскресенье"));
  EXPECT_EQ(DayShortNames(1), W1251("Пн"));
  EXPECT_EQ(DayShortNames(7), W1251("Вс"));
  EXPECT_EQ(DayNamesEng(1), "Monday");
  EXPECT_EQ(DayNamesEng(7), "Sunday");
  EXPECT_EQ(MonthNames(1), W1251("января"));
  EXPECT_EQ(MonthNames(12), W1251("декабря"));
  EXPECT_EQ(SortNames(0), W1251("типу"));
  EXPECT_EQ(SortNames(3), W1251("названию"));
  EXPECT_EQ(FavorNames(0), W1251("Стоит посмотреть"));
  EXPECT_EQ(FavorNames(2), W1251("Самые любимые"));
  EXPECT_EQ(FavorKeys(0), "Normal");
  EXPECT_EQ(FavorKeys(2), "Cool");
  EXPECT_EQ(InfoNames(0), W1251("Дата"));
  EXPECT_EQ(InfoNames(7), W1251("Осталось до конца эфира"));
  EXPECT_EQ(RemindKindNames(0), W1251("Единожды"));
  EXPECT_EQ(RemindKindNames(2), W1251("Только"));

  // Just outside each range there is nothing.
  for (const std::string* none :
       {&DayNames(0), &DayNames(8), &DayShortNames(0), &DayNamesEng(8), &MonthNames(0),
        &MonthNames(13), &SortNames(-1), &SortNames(4), &FavorNames(3), &FavorKeys(-1),
        &InfoNames(8), &RemindKindNames(3)})
    EXPECT_TRUE(none->empty());

  // February counts 28 days in this table; the leap day comes only from DaysOfMonth, which knows
  // the year.
  int year = 0;
  for (int m = 1; m <= 12; ++m) year += DaysPerMonth(m);
  EXPECT_EQ(year, 365);
  EXPECT_EQ(DaysPerMonth(0), 0);
  EXPECT_EQ(DaysPerMonth(13), 0);
}
