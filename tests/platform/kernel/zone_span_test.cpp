// The kept zone offset gives what localtime_r gives, second by second across
// the transitions of real zones, a leap second, and a clock set back.
#include <gtest/gtest.h>

#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include "zone_span.h"
#include "zoned_clock.h"

namespace {

SYSTEMTIME Expected(std::time_t t) { return tovik_test::LocalOf(t * 1000LL); }

std::string Text(const SYSTEMTIME& s) {
  char text[64];
  std::snprintf(text, sizeof text, "%04u-%02u-%02u (%u) %02u:%02u:%02u", s.wYear, s.wMonth, s.wDay,
                s.wDayOfWeek, s.wHour, s.wMinute, s.wSecond);
  return text;
}

// The moments in [from, to) where the hour of the day does not advance by one
// (or wraps) from one hour to the next: the zone's transitions.
std::vector<std::time_t> Transitions(std::time_t from, std::time_t to) {
  std::vector<std::time_t> found;
  for (std::time_t t = from; t + 3600 < to; t += 3600) {
    std::tm a{}, b{};
    const std::time_t next = t + 3600;
    localtime_r(&t, &a);
    localtime_r(&next, &b);
    if (b.tm_min != a.tm_min || (a.tm_hour + 1) % 24 != b.tm_hour) found.push_back(t);
  }
  return found;
}

// Each second of [from, to] in turn, as the ticks see them, then back down.
void ExpectEverySecond(platform::ZoneSpan& span, std::time_t from, std::time_t to) {
  for (std::time_t t = from; t <= to; ++t) {
    SYSTEMTIME got{};
    span.Convert(t, &got);
    ASSERT_EQ(Text(got), Text(Expected(t))) << "at " << t;
  }
  for (std::time_t t = to; t >= from; t -= 7) {
    SYSTEMTIME got{};
    span.Convert(t, &got);
    ASSERT_EQ(Text(got), Text(Expected(t))) << "at " << t << " going back";
  }
}

TEST(ZoneSpanTest, FollowsEveryTransitionOfTheYear) {
  // A rule given in TZ, a zone file, half-hour offsets, a half-hour shift.
  const std::time_t year2026 = 1767225600;  // 2026-01-01 00:00:00 UTC
  for (const char* tz : {"CET-1CEST,M3.5.0,M10.5.0/3", "Europe/Berlin", "America/St_Johns",
                         "Australia/Lord_Howe", "Asia/Kolkata"}) {
    SCOPED_TRACE(tz);
    const tovik_test::ScopedTimeZone zone(tz);
    platform::ZoneSpan span;
    const std::vector<std::time_t> transitions = Transitions(year2026, year2026 + 366 * 86400);
    if (std::string(tz) != "Asia/Kolkata") {
      EXPECT_EQ(transitions.size(), 2u);
    }
    for (std::time_t t : transitions) ExpectEverySecond(span, t - 120, t + 3600 + 120);
    // Far from any transition, across a day and a year's end.
    ExpectEverySecond(span, year2026 - 200, year2026 + 200);
  }
}

TEST(ZoneSpanTest, LeapSecondReadsAsTheMinutesLast) {
  const tovik_test::ScopedTimeZone zone("right/UTC");
  // The leap second at the end of 2016: find where this zone names it.
  std::time_t leap = 0;
  for (std::time_t t = 1483228800; t < 1483228800 + 60 && !leap; ++t) {
    std::tm tm{};
    localtime_r(&t, &tm);
    if (tm.tm_sec == 60) leap = t;
  }
  if (!leap) GTEST_SKIP() << "no right/UTC zone with leap seconds here";
  platform::ZoneSpan span;
  ExpectEverySecond(span, leap - 150, leap + 150);
}

}  // namespace
