// Wall-clock time, injectable. Nothing outside this file reads the system clock.
#pragma once

#include <cstdint>
#include <ctime>

namespace engine {

struct DateTime {
  int year, month, day;  // month 1-12, day 1-31
  int hour, minute, second;
  int dayOfYear;  // 1-366
  int dayOfWeek;  // 0 = Sunday
};

class Clock {
 public:
  virtual ~Clock() = default;
  // Milliseconds since the Unix epoch, UTC.
  virtual int64_t UtcMillis() const = 0;
  // Seconds east of UTC for the local zone at the given UTC second.
  virtual int64_t LocalOffsetSeconds(int64_t utcSeconds) const = 0;

  int64_t UtcSeconds() const;
  DateTime Utc() const;
  DateTime Local() const;
  // Days since the epoch; the safe way to tell that a day changed.
  int64_t UtcDayNumber() const;
  int64_t LocalDayNumber() const;

  static DateTime Breakdown(int64_t seconds);
};

class SystemClock : public Clock {
 public:
  int64_t UtcMillis() const override;
  int64_t LocalOffsetSeconds(int64_t utcSeconds) const override;
};

// For tests: time stands still until set or advanced.
class FakeClock : public Clock {
 public:
  explicit FakeClock(int64_t utcMillis = 1767225600000 /* 2026-01-01 00:00 UTC */, int64_t offsetSeconds = 0)
      : millis_(utcMillis), offset_(offsetSeconds) {}
  int64_t UtcMillis() const override { return millis_; }
  int64_t LocalOffsetSeconds(int64_t) const override { return offset_; }
  void SetUtcMillis(int64_t ms) { millis_ = ms; }
  void SetUtcSeconds(int64_t s) { millis_ = s * 1000; }
  void AdvanceSeconds(double s) { millis_ += static_cast<int64_t>(s * 1000.0); }
  void SetOffsetSeconds(int64_t s) { offset_ = s; }

 private:
  int64_t millis_;
  int64_t offset_;
};

}  // namespace engine
