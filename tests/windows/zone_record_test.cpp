// Wine's GetTimeZoneInformation, whose zone follows TZ, read by the reboot
// window on this year's change days: the skipped time opens as the clocks jump,
// the repeated one asks the second time only while the machine stayed up.
// Lord Howe is not among them: Wine's record gives every zone an hour of
// daylight time, where Windows gives Lord Howe its half hour (the rules test
// has that record).
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include <windows.h>

#include "RebootWindow.h"

namespace {

using namespace std::chrono;
constexpr long long S = 1000, M = 60 * S, H = 60 * M;
constexpr ULONGLONG kLong = 7 * 24 * H;

struct Zone {
  const char* tz;
  LONG bias, daylightBias;
  unsigned forwardMonth, forwardWeek;  // the week: 1 to 4, 5 the last
  unsigned backMonth, backWeek;
  long long skipped, opens;   // a time the clocks skip, and where its window opens
  long long repeated, shift;  // a time they repeat, and by how much
};

const Zone kZones[] = {
    {"Europe/Berlin", -60, -60, 3, 5, 10, 5, 2 * H + 30 * M, 3 * H, 2 * H + 30 * M, H},
    {"America/New_York", 300, -60, 3, 2, 11, 1, 2 * H + 30 * M, 3 * H, H + 30 * M, H},
};

// The given Sunday of a month of the year, at a time of day.
SYSTEMTIME SundayAt(int year, unsigned month, unsigned week, long long ms) {
  const year_month_weekday nth{std::chrono::year{year} / std::chrono::month{month} / Sunday[week]};
  const year_month_day day =
      nth.ok() ? year_month_day(sys_days(nth))
               : year_month_day(sys_days(year_month_weekday_last{
                     std::chrono::year{year} / std::chrono::month{month} / Sunday[last]}));
  SYSTEMTIME t{};
  t.wYear = static_cast<WORD>(year);
  t.wMonth = static_cast<WORD>(month);
  t.wDay = static_cast<WORD>(static_cast<unsigned>(day.day()));
  t.wHour = static_cast<WORD>(ms / H);
  t.wMinute = static_cast<WORD>(ms / M % 60);
  t.wSecond = static_cast<WORD>(ms / S % 60);
  t.wMilliseconds = static_cast<WORD>(ms % S);
  return t;
}

TEST(ZoneRecord, ThisYearsChangesOpenTheWindows) {
  const char* tz = std::getenv("TZ");
  ASSERT_TRUE(tz) << "run with TZ set";
  const Zone* zone = nullptr;
  for (const Zone& z : kZones)
    if (std::string(tz) == z.tz) zone = &z;
  ASSERT_TRUE(zone) << tz;

  TIME_ZONE_INFORMATION record{};
  ASSERT_NE(GetTimeZoneInformation(&record), TIME_ZONE_ID_INVALID);
  EXPECT_EQ(record.Bias + record.StandardBias, zone->bias);
  EXPECT_EQ(record.DaylightBias - record.StandardBias, zone->daylightBias);
  const auto date = [](const SYSTEMTIME& t) {
    return std::to_string(t.wYear) + "-" + std::to_string(t.wMonth) + " week " +
           std::to_string(t.wDay) + " day " + std::to_string(t.wDayOfWeek) + " " +
           std::to_string(t.wHour) + ":" + std::to_string(t.wMinute) + ":" +
           std::to_string(t.wSecond) + "." + std::to_string(t.wMilliseconds);
  };
  SCOPED_TRACE("bias " + std::to_string(record.Bias) + "/" + std::to_string(record.StandardBias) +
               "/" + std::to_string(record.DaylightBias) + ", daylight " +
               date(record.DaylightDate) + ", standard " + date(record.StandardDate));
  SYSTEMTIME now{};
  GetLocalTime(&now);
  const int year = now.wYear;

  const SYSTEMTIME jumped =
      SundayAt(year, zone->forwardMonth, zone->forwardWeek, zone->opens + 500);
  EXPECT_TRUE(InRebootWindow(zone->skipped, jumped, kLong, TIME_ZONE_ID_DAYLIGHT, record))
      << "skipped time, " << year << "-" << jumped.wMonth << "-" << jumped.wDay;
  const SYSTEMTIME later =
      SundayAt(year, zone->forwardMonth, zone->forwardWeek, zone->opens + 2 * M);
  EXPECT_FALSE(InRebootWindow(zone->skipped, later, kLong, TIME_ZONE_ID_DAYLIGHT, record));

  const SYSTEMTIME again = SundayAt(year, zone->backMonth, zone->backWeek, zone->repeated + 10 * S);
  const ULONGLONG sinceFirst = static_cast<ULONGLONG>(zone->shift + 10 * S);
  EXPECT_TRUE(
      InRebootWindow(zone->repeated, again, sinceFirst - 20 * S, TIME_ZONE_ID_DAYLIGHT, record))
      << "the first time, booted before it";
  EXPECT_FALSE(
      InRebootWindow(zone->repeated, again, sinceFirst - 20 * S, TIME_ZONE_ID_STANDARD, record))
      << "the second time, booted since the first";
  EXPECT_TRUE(
      InRebootWindow(zone->repeated, again, sinceFirst + 20 * S, TIME_ZONE_ID_STANDARD, record))
      << "the second time, up since before the first";
}

}  // namespace
