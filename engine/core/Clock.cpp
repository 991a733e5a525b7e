/*
 * Turns a count of milliseconds since the epoch into calendar fields and day numbers. The derived
 * values start from UtcMillis(), and the local ones add LocalOffsetSeconds() before the same
 * breakdown. Divisions that can meet a negative time round down, so moments before 1970 land on
 * the right day.
 */
#include "engine/core/Clock.h"

#include <chrono>

namespace engine {
namespace {

int64_t FloorDiv(int64_t a, int64_t b) {
  // Division truncates toward zero, so a negative inexact quotient is lowered by one: second -1
  // gives day -1, leaving 86399 seconds, or 23:59:59.
  int64_t q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return q;
}

// Civil date from days since 1970-01-01 (H. Hinnant's algorithm).
void CivilFromDays(int64_t z, int& y, int& m, int& d) {
  z += 719468;
  const int64_t era = FloorDiv(z, 146097);
  const int64_t doe = z - era * 146097;
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t yy = yoe + era * 400;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  // Years are counted from March here, so January and February belong to the next civil year: day
  // 0 gives yy 1969 and month 1, hence 1970.
  y = static_cast<int>(yy + (m <= 2));
}

bool IsLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

}  // namespace

int64_t Clock::UtcSeconds() const { return FloorDiv(UtcMillis(), 1000); }

DateTime Clock::Breakdown(int64_t seconds) {
  DateTime t{};
  int64_t days = FloorDiv(seconds, 86400);
  int64_t rest = seconds - days * 86400;
  CivilFromDays(days, t.year, t.month, t.day);
  t.hour = static_cast<int>(rest / 3600);
  t.minute = static_cast<int>(rest % 3600 / 60);
  t.second = static_cast<int>(rest % 60);
  static const int kBefore[] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
  t.dayOfYear = kBefore[t.month - 1] + t.day + ((t.month > 2 && IsLeap(t.year)) ? 1 : 0);
  // The remainder can be negative; adding 7 first keeps the index in 0-6. Day -1 gives 10 % 7 = 3,
  // a Wednesday.
  t.dayOfWeek = static_cast<int>(((days % 7) + 7 + 4) % 7);  // 1970-01-01 was a Thursday
  return t;
}

DateTime Clock::Utc() const { return Breakdown(UtcSeconds()); }

DateTime Clock::Local() const {
  // Read once, so the offset and the time it shifts belong to the same instant.
  int64_t s = UtcSeconds();
  return Breakdown(s + LocalOffsetSeconds(s));
}

int64_t Clock::UtcDayNumber() const { return FloorDiv(UtcSeconds(), 86400); }

int64_t Clock::LocalDayNumber() const {
  int64_t s = UtcSeconds();
  return FloorDiv(s + LocalOffsetSeconds(s), 86400);
}

int64_t SystemClock::UtcMillis() const {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

int64_t SystemClock::LocalOffsetSeconds(int64_t utcSeconds) const {
  std::time_t t = static_cast<std::time_t>(utcSeconds);
  std::tm local{};
  localtime_r(&t, &local);
  return local.tm_gmtoff;
}

}  // namespace engine
