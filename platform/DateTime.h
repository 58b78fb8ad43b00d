#pragma once
// TDateTime: days since 1899-12-30 plus the fraction of the day, the date type that the
// listing files, the settings and the plug-in boundary all share.
#include <cstdint>

using TDateTime = double;

namespace plat {

TDateTime EncodeDate(int year, int month, int day);
TDateTime EncodeTime(int hour, int minute, int second = 0, int msec = 0);
bool TryEncodeDate(int year, int month, int day, TDateTime& out);
bool TryEncodeTime(int hour, int minute, int second, int msec, TDateTime& out);
void DecodeDate(TDateTime value, int& year, int& month, int& day);
void DecodeTime(TDateTime value, int& hour, int& minute, int& second, int& msec);
// The whole days of a value (its date part) and its time of day.
TDateTime DatePart(TDateTime value);
TDateTime TimePart(TDateTime value);
// 1 = Sunday .. 7 = Saturday, as the platform counts.
int DayOfWeek(TDateTime value);
bool IsLeapYear(int year);

// "Now" comes from one clock that tests can replace, so every time rule can be driven
// without waiting for real minutes.
class Clock {
 public:
  virtual ~Clock() = default;
  virtual TDateTime Now() const = 0;
};

// The system's local time.
class SystemClock final : public Clock {
 public:
  TDateTime Now() const override;
};

// A clock that stands still until it is set or advanced.
class ManualClock final : public Clock {
 public:
  explicit ManualClock(TDateTime now = 0) : now_(now) {}
  TDateTime Now() const override { return now_; }
  void Set(TDateTime now) { now_ = now; }
  void AdvanceMinutes(double minutes) { now_ += minutes / 1440.0; }

 private:
  TDateTime now_;
};

// The clock in use; SetClock(nullptr) returns to the system clock. The caller keeps
// ownership and must reset it before the clock goes away.
const Clock& CurrentClock();
void SetClock(const Clock* clock);

TDateTime Now();   // CurrentClock().Now()
TDateTime Date();  // date part of Now()
TDateTime Time();  // time part of Now()

}  // namespace plat
