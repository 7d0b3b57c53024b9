// The real clock's local time follows TZ as the process changes it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include "services.h"
#include "zoned_clock.h"

namespace {

int MinutesOfDay(const std::tm& tm) { return tm.tm_hour * 60 + tm.tm_min; }

std::tm UtcNow() {
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  gmtime_r(&now, &tm);
  return tm;
}

// The local time's lead over UTC, in minutes modulo a day; a minute that
// turns between the reads counts either way.
bool LeadIs(int minutes) {
  const std::tm before = UtcNow();
  SYSTEMTIME local{};
  platform::SystemClock().LocalTime(&local);
  const std::tm after = UtcNow();
  const int localMinutes = local.wHour * 60 + local.wMinute;
  for (const std::tm& utc : {before, after}) {
    if ((localMinutes - MinutesOfDay(utc) - minutes) % 1440 == 0) return true;
  }
  return false;
}

// Each way the environment can change: TZ replaced, added after other entries
// came and went, set again to a value it had before, given by putenv.
TEST(ZoneVariableTest, LocalTimeFollowsEveryChangeOfTz) {
  const tovik_test::ScopedTimeZone restored("UTC0");
  EXPECT_TRUE(LeadIs(0));
  setenv("TZ", "XST-5", 1);
  EXPECT_TRUE(LeadIs(5 * 60));
  unsetenv("TZ");
  setenv("TOVIK_TEST_OTHER", "1", 1);
  setenv("TZ", "YST-9:30", 1);
  EXPECT_TRUE(LeadIs(9 * 60 + 30));
  unsetenv("TOVIK_TEST_OTHER");
  EXPECT_TRUE(LeadIs(9 * 60 + 30));
  setenv("TZ", "UTC0", 1);
  EXPECT_TRUE(LeadIs(0));
  static char putZone[] = "TZ=ZST2";
  putenv(putZone);
  EXPECT_TRUE(LeadIs(-2 * 60));
  setenv("TZ", "XST-5", 1);
  EXPECT_TRUE(LeadIs(5 * 60));
}

}  // namespace
