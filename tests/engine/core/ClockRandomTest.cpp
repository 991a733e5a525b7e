/*
 * Checks calendar breakdown of Unix times, local days under a fake clock, and the repeatability
 * and bounds of the random generator.
 */
#include <gtest/gtest.h>

#include "engine/core/Clock.h"
#include "engine/core/Random.h"

namespace {

TEST(Clock, BreaksDownUtcAndLocalDates) {
  struct Case {
    int64_t seconds;
    // Days of the year count from 1 and weekdays from Sunday as 0: 29 February 2000 is day 31 + 29
    // = 60, a Tuesday.
    int y, m, d, h, dayOfYear, dayOfWeek;
  } cases[] = {
      {0, 1970, 1, 1, 0, 1, 4},
      {951782400, 2000, 2, 29, 0, 60, 2},
      {1767225599, 2025, 12, 31, 23, 365, 3},
      {4102444800, 2100, 1, 1, 0, 1, 5},  // past 2038: 64-bit seconds
  };
  for (auto& c : cases) {
    auto t = engine::Clock::Breakdown(c.seconds);
    EXPECT_EQ(t.year, c.y) << c.seconds;
    EXPECT_EQ(t.month, c.m) << c.seconds;
    EXPECT_EQ(t.day, c.d) << c.seconds;
    EXPECT_EQ(t.hour, c.h) << c.seconds;
    EXPECT_EQ(t.dayOfYear, c.dayOfYear) << c.seconds;
    EXPECT_EQ(t.dayOfWeek, c.dayOfWeek) << c.seconds;
  }
  engine::FakeClock clock(1767225599000, 3600);  // 23:59:59 UTC, one hour east
  EXPECT_EQ(clock.Local().year, 2026);
  EXPECT_EQ(clock.LocalDayNumber(), clock.UtcDayNumber() + 1);
}

TEST(Random, SameSeedSameSequenceAndBounds) {
  // Both generators must be asked for the same ranges in the same order, or their sequences drift
  // apart.
  engine::Random a(42), b(42);
  bool sawLow = false, sawHigh = false;  // a inclusive, b exclusive: 3 and 8 both come up, 9 never
  for (int i = 0; i < 1000; ++i) {
    int x = a.Range(3, 9);
    sawLow |= x == 3;
    sawHigh |= x == 8;
    EXPECT_EQ(x, b.Range(3, 9));
    EXPECT_GE(x, 3);
    EXPECT_LT(x, 9);
    float f = a.Range(0.5f, 1.5f);
    EXPECT_EQ(f, b.Range(0.5f, 1.5f));
    EXPECT_GE(f, 0.5f);
    EXPECT_LE(f, 1.5f);
  }
  EXPECT_TRUE(sawLow && sawHigh);
  // An empty range gives its lower bound.
  EXPECT_EQ(a.Range(5, 5), 5);
}

}  // namespace
