// The reboot window on the days the clocks change, against zone records as
// Windows keeps them: yearly rules (the wDay-th wDayOfWeek of a month, 5 the
// last), which the stand-in never gives. Built for both editions.
#include <gtest/gtest.h>

#include <windows.h>

#include "RebootWindow.h"

namespace {

// Times are in milliseconds, so 2 * H + 30 * M is 9,000,000. Each constant builds on the one
// before it, so their order in the declaration matters.
constexpr long long S = 1000, M = 60 * S, H = 60 * M;
// Seven days of uptime, 604,800,000 ms. It is far longer than a window or a repeated hour, so in
// cases that use it the time since boot cannot be what decides the result.
constexpr ULONGLONG kLong = 7 * 24 * H;

// Builds a zone record from biases in minutes, where UTC is local time plus bias: Berlin's -60 and
// -60 add up to -120 in summer, two hours ahead of UTC. Everything not set stays zero, including
// the standard bias. The daylight date comes before the standard date here, the reverse of their
// order in the Windows structure, so swapped arguments would compile and turn the seasons round. A
// year of zero in a date marks it as a yearly rule.
TIME_ZONE_INFORMATION Rule(LONG bias, LONG daylightBias, SYSTEMTIME daylight, SYSTEMTIME standard) {
  TIME_ZONE_INFORMATION zone{};
  zone.Bias = bias;
  zone.DaylightBias = daylightBias;
  zone.DaylightDate = daylight;
  zone.StandardDate = standard;
  return zone;
}

// Last Sunday of March 2:00 and of October 3:00.
const TIME_ZONE_INFORMATION kBerlin =
    Rule(-60, -60, {0, 3, 0, 5, 2, 0, 0, 0}, {0, 10, 0, 5, 3, 0, 0, 0});
// Second Sunday of March, first of November, 2:00.
const TIME_ZONE_INFORMATION kNewYork =
    Rule(300, -60, {0, 3, 0, 2, 2, 0, 0, 0}, {0, 11, 0, 1, 2, 0, 0, 0});
// Half an hour: first Sunday of October and of April, 2:00.
const TIME_ZONE_INFORMATION kLordHowe =
    Rule(-630, -30, {0, 10, 0, 1, 2, 0, 0, 0}, {0, 4, 0, 1, 2, 0, 0, 0});
// A change at midnight as Windows writes it: the last millisecond of the
// first Saturday of September and of April.
const TIME_ZONE_INFORMATION kSantiago =
    Rule(240, -60, {0, 9, 6, 1, 23, 59, 59, 999}, {0, 4, 6, 1, 23, 59, 59, 999});

// One call of InRebootWindow with its expected answer. T is the wanted time as milliseconds of the
// day, now is the local wall clock, and up is the milliseconds since boot. The id tells which side
// of a change is in force. It cannot be worked out from now alone: 2:30:10 on the day Berlin's
// clocks go back occurs twice, with equal fields, first under DST and then under STD.
struct Case {
  const char* what;
  const TIME_ZONE_INFORMATION* zone;
  long long T;
  SYSTEMTIME now;  // the day of the week is not read
  DWORD id;
  ULONGLONG up;
  bool restart;
};

// GoogleTest finds this by the argument's namespace, so it must stay in the same one as Case.
// Without it a failing case would be printed as raw bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.what; }

// Needs no set-up, since the clock, the uptime and the zone all come in as arguments. The results
// do not depend on the machine's own zone or date.
class RebootWindowRulesTest : public ::testing::TestWithParam<Case> {};

// A time that the change skips moves to the end of the jump. On 29 March 2026 Berlin goes from
// 2:00 straight to 3:00, so a window for 2:30 opens at 3:00: half a second past 3:00 requests the
// restart, half a second past 3:01 does not, and neither does 3:00 on the next day. Where the jump
// is half an hour, as on Lord Howe, 2:15 opens at 2:30.
TEST_P(RebootWindowRulesTest, RequestsAsCronRunsADailyTime) {
  const Case& c = GetParam();
  EXPECT_EQ(InRebootWindow(c.T, c.now, c.up, c.id, *c.zone), c.restart) << c.what;
}

// Short names for the table below. The case without daylight time spells out TIME_ZONE_ID_UNKNOWN,
// and with that id Berlin's rules do not count: 2:30:10 on the day of the jump is an ordinary time
// inside its window.
constexpr DWORD STD = TIME_ZONE_ID_STANDARD, DST = TIME_ZONE_ID_DAYLIGHT;

// In the second pass of a repeated time, the uptime shows whether the machine was already running
// at the first. At Berlin's second 2:30:10 the first window opened 60 minutes and 10 seconds ago,
// so 61 minutes of uptime still requests and 30 minutes does not. Lord Howe repeats only half an
// hour, so there 31 minutes is enough and 20 is not. On other days only a boot inside the window
// itself counts: 30 minutes of uptime requests in February, while 5 seconds at 1:30:10 in January
// does not.
INSTANTIATE_TEST_SUITE_P(
    Rules, RebootWindowRulesTest,
    ::testing::Values(Case{"Berlin skipped 2:30 opens at 3:00",
                           &kBerlin,
                           2 * H + 30 * M,
                           {2026, 3, 0, 29, 3, 0, 0, 500},
                           DST,
                           kLong,
                           true},
                      Case{"Berlin skipped 2:30 closes at 3:01",
                           &kBerlin,
                           2 * H + 30 * M,
                           {2026, 3, 0, 29, 3, 1, 0, 500},
                           DST,
                           kLong,
                           false},
                      Case{"Berlin skipped 2:30: that day only",
                           &kBerlin,
                           2 * H + 30 * M,
                           {2026, 3, 0, 30, 3, 0, 0, 500},
                           DST,
                           kLong,
                           false},
                      Case{"Berlin skipped 2:30, booted since 3:00",
                           &kBerlin,
                           2 * H + 30 * M,
                           {2026, 3, 0, 29, 3, 0, 20, 0},
                           DST,
                           10 * S,
                           false},
                      Case{"Berlin rule in 2027",
                           &kBerlin,
                           2 * H + 30 * M,
                           {2027, 3, 0, 28, 3, 0, 0, 500},
                           DST,
                           kLong,
                           true},
                      Case{"Berlin repeated 2:30, first",
                           &kBerlin,
                           2 * H + 30 * M,
                           {2026, 10, 0, 25, 2, 30, 10, 0},
                           DST,
                           30 * M,
                           true},
                      Case{"Berlin repeated 2:30, second, booted since the first",
                           &kBerlin,
                           2 * H + 30 * M,
                           {2026, 10, 0, 25, 2, 30, 10, 0},
                           STD,
                           30 * M,
                           false},
                      Case{"Berlin repeated 2:30, second, up since before the first",
                           &kBerlin,
                           2 * H + 30 * M,
                           {2026, 10, 0, 25, 2, 30, 10, 0},
                           STD,
                           61 * M,
                           true},
                      Case{"Berlin 3:00 after the repeated hour: once",
                           &kBerlin,
                           3 * H,
                           {2026, 10, 0, 25, 3, 0, 10, 0},
                           STD,
                           30 * S,
                           true},
                      Case{"Berlin 6:00 on a change day: as any day",
                           &kBerlin,
                           6 * H,
                           {2026, 3, 0, 29, 6, 0, 10, 0},
                           DST,
                           20 * S,
                           true},
                      Case{"New York skipped 2:30 in 2027",
                           &kNewYork,
                           2 * H + 30 * M,
                           {2027, 3, 0, 14, 3, 0, 0, 500},
                           DST,
                           kLong,
                           true},
                      Case{"New York not skipped the week before",
                           &kNewYork,
                           2 * H + 30 * M,
                           {2027, 3, 0, 7, 3, 0, 0, 500},
                           STD,
                           kLong,
                           false},
                      Case{"New York repeated 1:30, second, booted since the first",
                           &kNewYork,
                           H + 30 * M,
                           {2027, 11, 0, 7, 1, 30, 10, 0},
                           STD,
                           40 * M,
                           false},
                      Case{"New York repeated 1:30, second, up for two hours",
                           &kNewYork,
                           H + 30 * M,
                           {2027, 11, 0, 7, 1, 30, 10, 0},
                           STD,
                           2 * H,
                           true},
                      Case{"Lord Howe skipped 2:15 opens at 2:30",
                           &kLordHowe,
                           2 * H + 15 * M,
                           {2026, 10, 0, 4, 2, 30, 0, 500},
                           DST,
                           kLong,
                           true},
                      Case{"Lord Howe repeated 1:45, second, booted since the first",
                           &kLordHowe,
                           H + 45 * M,
                           {2026, 4, 0, 5, 1, 45, 10, 0},
                           STD,
                           20 * M,
                           false},
                      Case{"Lord Howe repeated 1:45, second, up 31 minutes",
                           &kLordHowe,
                           H + 45 * M,
                           {2026, 4, 0, 5, 1, 45, 10, 0},
                           STD,
                           31 * M,
                           true},
                      Case{"Santiago skipped 0:30 opens at the end of the jump",
                           &kSantiago,
                           30 * M,
                           {2026, 9, 0, 6, 1, 0, 0, 500},
                           DST,
                           kLong,
                           true},
                      Case{"Santiago skipped 0:30 closes a minute later",
                           &kSantiago,
                           30 * M,
                           {2026, 9, 0, 6, 1, 1, 0, 0},
                           DST,
                           kLong,
                           false},
                      Case{"Santiago repeated 11:30 PM, first",
                           &kSantiago,
                           23 * H + 30 * M,
                           {2026, 4, 0, 4, 23, 30, 10, 0},
                           DST,
                           30 * M,
                           true},
                      Case{"Santiago repeated 11:30 PM, second, booted since the first",
                           &kSantiago,
                           23 * H + 30 * M,
                           {2026, 4, 0, 4, 23, 30, 10, 0},
                           STD,
                           30 * M,
                           false},
                      // Standard time before the change back of the year: the guard as on any day.
                      Case{"Berlin in February, booted before the window",
                           &kBerlin,
                           2 * H + 30 * M,
                           {2026, 2, 0, 15, 2, 30, 10, 0},
                           STD,
                           30 * M,
                           true},
                      Case{"New York in January, booted inside the window",
                           &kNewYork,
                           H + 30 * M,
                           {2027, 1, 0, 20, 1, 30, 10, 0},
                           STD,
                           5 * S,
                           false},
                      // No daylight time: the window as on any day.
                      Case{"no changes",
                           &kBerlin,
                           2 * H + 30 * M,
                           {2026, 3, 0, 29, 2, 30, 10, 0},
                           TIME_ZONE_ID_UNKNOWN,
                           kLong,
                           true}));

}  // namespace
