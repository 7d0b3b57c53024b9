// GetTimeZoneInformation from the zone data: the year's changes as the record
// holds them, and which time is in force.
#include <gtest/gtest.h>

#include <windows.h>

#include "zoned_clock.h"

namespace tovik_test {
namespace {

struct ZoneYearCase {
  const char* zone;
  long long at;  // a UTC instant (ms) in the year
  DWORD id;
  // Minutes to add to local time to get UTC, with the daylight bias added on top while daylight
  // time is in force: New York has 300 in winter and 300 - 60 = 240 in summer, which is UTC-4.
  LONG bias, daylightBias;
  // SYSTEMTIME puts the day of the week before the day, so {2026, 3, 0, 29, 2, 0, 0, 0} is Sunday,
  // 29 March 2026, 02:00. A year that is not zero marks a full date instead of the "nth weekday of
  // the month" form. Zones without changes expect both dates to be all zero.
  SYSTEMTIME daylightDate, standardDate;  // local, on the clock before the change
};

class ZoneYearTest : public ::testing::TestWithParam<ZoneYearCase> {};

// Compares field by field so that a failure names the field and, through which, the date it
// belongs to. Milliseconds are not compared.
void ExpectDate(const SYSTEMTIME& got, const SYSTEMTIME& want, const char* which) {
  EXPECT_EQ(got.wYear, want.wYear) << which;
  EXPECT_EQ(got.wMonth, want.wMonth) << which;
  EXPECT_EQ(got.wDay, want.wDay) << which;
  EXPECT_EQ(got.wDayOfWeek, want.wDayOfWeek) << which;
  EXPECT_EQ(got.wHour, want.wHour) << which;
  EXPECT_EQ(got.wMinute, want.wMinute) << which;
  EXPECT_EQ(got.wSecond, want.wSecond) << which;
}

TEST_P(ZoneYearTest, TheYearsChangesAndTheTimeInForce) {
  const ZoneYearCase& c = GetParam();
  ScopedTimeZone zone(c.zone);
  // The zone and the clock both have to be in place before the call, whose record depends on the
  // local year at this instant.
  ZonedClock clock(c.at);
  TIME_ZONE_INFORMATION tzi;
  EXPECT_EQ(GetTimeZoneInformation(&tzi), c.id);
  EXPECT_EQ(tzi.Bias, c.bias);
  EXPECT_EQ(tzi.StandardBias, 0);
  EXPECT_EQ(tzi.DaylightBias, c.daylightBias);
  ExpectDate(tzi.DaylightDate, c.daylightDate, "DaylightDate");
  ExpectDate(tzi.StandardDate, c.standardDate, "StandardDate");
}

// The first two rows stand one second apart, on both sides of the spring change: 00:59:59 UTC is
// 01:59:59 in Berlin, 01:00:00 UTC is already 03:00:00. The October rows, 00:30 and 01:30 UTC,
// both read 02:30 there, first at UTC+2 and then at UTC+1. In Lord Howe daylight time adds half an
// hour, and as in Santiago it ends in April and begins again later in the year, so the daylight
// date comes after the standard one.
INSTANTIATE_TEST_SUITE_P(
    Zones, ZoneYearTest,
    ::testing::Values(ZoneYearCase{"Europe/Berlin",
                                   UtcMs(2026, 3, 29, 0, 59, 59),
                                   TIME_ZONE_ID_STANDARD,
                                   -60,
                                   -60,
                                   {2026, 3, 0, 29, 2, 0, 0, 0},
                                   {2026, 10, 0, 25, 3, 0, 0, 0}},
                      ZoneYearCase{"Europe/Berlin",
                                   UtcMs(2026, 3, 29, 1, 0, 0),
                                   TIME_ZONE_ID_DAYLIGHT,
                                   -60,
                                   -60,
                                   {2026, 3, 0, 29, 2, 0, 0, 0},
                                   {2026, 10, 0, 25, 3, 0, 0, 0}},
                      // Inside the repeated hour: the time in force tells its two passes apart.
                      ZoneYearCase{"Europe/Berlin",
                                   UtcMs(2026, 10, 25, 0, 30, 0),
                                   TIME_ZONE_ID_DAYLIGHT,
                                   -60,
                                   -60,
                                   {2026, 3, 0, 29, 2, 0, 0, 0},
                                   {2026, 10, 0, 25, 3, 0, 0, 0}},
                      ZoneYearCase{"Europe/Berlin",
                                   UtcMs(2026, 10, 25, 1, 30, 0),
                                   TIME_ZONE_ID_STANDARD,
                                   -60,
                                   -60,
                                   {2026, 3, 0, 29, 2, 0, 0, 0},
                                   {2026, 10, 0, 25, 3, 0, 0, 0}},
                      ZoneYearCase{"America/New_York",
                                   UtcMs(2027, 6, 1, 12, 0, 0),
                                   TIME_ZONE_ID_DAYLIGHT,
                                   300,
                                   -60,
                                   {2027, 3, 0, 14, 2, 0, 0, 0},
                                   {2027, 11, 0, 7, 2, 0, 0, 0}},
                      ZoneYearCase{"Australia/Lord_Howe",
                                   UtcMs(2026, 6, 1, 0, 0, 0),
                                   TIME_ZONE_ID_STANDARD,
                                   -630,
                                   -30,
                                   {2026, 10, 0, 4, 2, 0, 0, 0},
                                   {2026, 4, 0, 5, 2, 0, 0, 0}},
                      // Changes at midnight: the clock before reads 0:00 of the next day.
                      ZoneYearCase{"America/Santiago",
                                   UtcMs(2026, 1, 1, 12, 0, 0),
                                   TIME_ZONE_ID_DAYLIGHT,
                                   240,
                                   -60,
                                   {2026, 9, 0, 6, 0, 0, 0, 0},
                                   {2026, 4, 0, 5, 0, 0, 0, 0}},
                      // The local year, not the UTC one: 31 December 22:00 UTC is 2027 in Tokyo.
                      ZoneYearCase{"Asia/Tokyo",
                                   UtcMs(2026, 12, 31, 22, 0, 0),
                                   TIME_ZONE_ID_UNKNOWN,
                                   -540,
                                   0,
                                   {},
                                   {}},
                      ZoneYearCase{
                          "UTC", UtcMs(2026, 6, 1, 0, 0, 0), TIME_ZONE_ID_UNKNOWN, 0, 0, {}, {}}));

TEST(ZoneYearFollows, AnotherZoneOrYearGivesItsOwnRecord) {
  // In Berlin this is 31 December 2026, 23:59:59, one second before the local year changes.
  ZonedClock clock(UtcMs(2026, 12, 31, 22, 59, 59));
  TIME_ZONE_INFORMATION tzi;
  {
    ScopedTimeZone zone("Europe/Berlin");
    GetTimeZoneInformation(&tzi);
    EXPECT_EQ(tzi.DaylightDate.wYear, 2026);
    clock.Advance(std::chrono::seconds(1));  // midnight in Berlin: 2027
    GetTimeZoneInformation(&tzi);
    EXPECT_EQ(tzi.DaylightDate.wYear, 2027);
    // The last Sunday of March is the 28th in 2027 but the 29th in 2026, so a day kept from the
    // old year would fail here.
    EXPECT_EQ(tzi.DaylightDate.wDay, 28);
  }
  // The clock now stands at 23:00 UTC, which is 18:00 on 31 December 2026 in New York, so the
  // expected year goes back to 2026 along with the change of zone.
  ScopedTimeZone zone("America/New_York");
  GetTimeZoneInformation(&tzi);
  EXPECT_EQ(tzi.Bias, 300);
  EXPECT_EQ(tzi.DaylightDate.wYear, 2026);
  EXPECT_EQ(tzi.DaylightDate.wDay, 8);
}

TEST(ZoneYearFollows, TheRealClockGivesTheZoneInForce) {
  ScopedTimeZone zone("Asia/Tokyo");
  TIME_ZONE_INFORMATION tzi;
  // Tokyo has no changes, so the expected id and bias do not depend on the day the test runs.
  EXPECT_EQ(platform::SystemClock().TimeZoneInformation(&tzi), TIME_ZONE_ID_UNKNOWN);
  EXPECT_EQ(tzi.Bias, -540);
  EXPECT_EQ(GetTimeZoneInformation(nullptr), TIME_ZONE_ID_INVALID);
}

}  // namespace
}  // namespace tovik_test
