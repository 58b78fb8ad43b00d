/*
 * Checks conversions between calendar values and day serials, whose fraction is the time of day,
 * then replaces the clock behind Now and Date with a manual one.
 */
#include "DateTime.h"

#include <gtest/gtest.h>

TEST(DateTime, EncodesAndDecodesAcrossYears) {
  struct Case { int y, m, d; double serial; } cases[] = {
      {1899, 12, 30, 0}, {1900, 1, 1, 2}, {2000, 2, 29, 36585}, {2026, 12, 17, 46373}};
  for (const auto& c : cases) {
    EXPECT_EQ(plat::EncodeDate(c.y, c.m, c.d), c.serial);
    int y = 0, m = 0, d = 0;
    // The added 0.75 is 18:00, so decoding must drop the fraction; rounding would give the next
    // day.
    plat::DecodeDate(c.serial + 0.75, y, m, d);
    EXPECT_EQ(y * 10000 + m * 100 + d, c.y * 10000 + c.m * 100 + c.d);
  }
  TDateTime t = 0;
  EXPECT_FALSE(plat::TryEncodeDate(2001, 2, 29, t));
  int h = 0, mi = 0, s = 0, ms = 0;
  plat::DecodeTime(plat::EncodeTime(23, 59, 59, 999), h, mi, s, ms);
  EXPECT_EQ(h * 10000000 + mi * 100000 + s * 1000 + ms, 235959999);
  EXPECT_EQ(plat::DayOfWeek(plat::EncodeDate(2026, 12, 17)), 5);  // a Thursday
}

TEST(DateTime, ManualClockDrivesNow) {
  plat::ManualClock clock(plat::EncodeDate(2024, 3, 1) + plat::EncodeTime(10, 0));
  plat::SetClock(&clock);
  clock.AdvanceMinutes(90);
  int h = 0, m = 0, s = 0, ms = 0;
  plat::DecodeTime(plat::Now(), h, m, s, ms);
  EXPECT_EQ(h * 60 + m, 11 * 60 + 30);
  EXPECT_EQ(plat::Date(), plat::EncodeDate(2024, 3, 1));
  // The manual clock is a local object, so it must be uninstalled before the test returns.
  plat::SetClock(nullptr);
  EXPECT_GT(plat::Now(), plat::EncodeDate(2020, 1, 1));
}
