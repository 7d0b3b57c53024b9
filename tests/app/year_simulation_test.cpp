// A year of the real program on a zoned clock: the timer's ticks through the
// message loop, Timer1Timer reading the real settings file, ParseRebootTime and
// the reboot window, under time zones with daylight-saving changes.
//
// One-second ticks for 365 days would be 31.5 million reads of the file, far too
// slow for a unit test. The timer ticks every second wherever the outcome can
// change: from two and a half minutes before each day's window to two and a half
// minutes after it, and within an hour of each change of the zone's offset.
// Elsewhere the clock moves five minutes per tick, as if the thread had been
// busy: the platform then delivers one tick for the missed ones, as it does in a
// real run. A step is coarse only when both of its ends lie outside every
// one-second band; each band is wider than a step, so no coarse step can land in
// or skip over a window: about 340,000 ticks a year instead of 31.5 million.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <vector>

#include "program_fixture.h"
#include "zoned_clock.h"

namespace tovik_test {
namespace {

constexpr long long S = 1000, M = 60 * S, H = 60 * M, D = 24 * H;
constexpr long long kCoarseStep = 5 * M;
constexpr long long kWindowBand = 3 * M;  // each side of the window's middle
constexpr long long kChangeBand = 1 * H;  // each side of a change of offset
static_assert(2 * kWindowBand > kCoarseStep && 2 * kChangeBand > kCoarseStep);

struct Transition {
  const char* date;    // local date of the change
  int windows;         // reboot windows that local day
  long long opens[2];  // UTC instants at which they open
};

struct YearCase {
  const char* name;
  const char* zone;
  long januaryOffset, julyOffset;  // seconds east of UTC
  long long changes[2];            // UTC instants of the zone's two changes in 2026
  const char* text;                // the stored reboot time
  long long T;                     // its time of day
  Transition spring, fall;
};

void PrintTo(const YearCase& c, std::ostream* os) { *os << c.name; }

const YearCase kCases[] = {
    // 2:00 CET becomes 3:00 CEST on 29 March: 2:30 never comes, and the window
    // opens at 3:00 CEST. 3:00 CEST goes back to 2:00 CET on 25 October: 2:30
    // comes twice, an hour apart; the machine stayed up, so both ask.
    {"Berlin_0230",
     "Europe/Berlin",
     3600,
     7200,
     {UtcMs(2026, 3, 29, 1, 0, 0), UtcMs(2026, 10, 25, 1, 0, 0)},
     "2:30:00 AM",
     2 * H + 30 * M,
     {"2026-03-29", 1, {UtcMs(2026, 3, 29, 1, 0, 0)}},
     {"2026-10-25", 2, {UtcMs(2026, 10, 25, 0, 30, 0), UtcMs(2026, 10, 25, 1, 30, 0)}}},
    // 2:00 EST becomes 3:00 EDT on 8 March: 2:30 never comes, the window opens at
    // 3:00 EDT. 2:00 EDT goes back to 1:00 EST on 1 November: 1:00 to 2:00
    // repeats, 2:30 comes once (EST).
    {"NewYork_0230",
     "America/New_York",
     -5 * 3600,
     -4 * 3600,
     {UtcMs(2026, 3, 8, 7, 0, 0), UtcMs(2026, 11, 1, 6, 0, 0)},
     "2:30:00 AM",
     2 * H + 30 * M,
     {"2026-03-08", 1, {UtcMs(2026, 3, 8, 7, 0, 0)}},
     {"2026-11-01", 1, {UtcMs(2026, 11, 1, 7, 30, 0)}}},
    // 1:30 comes once on 8 March (still EST) and twice on 1 November.
    {"NewYork_0130",
     "America/New_York",
     -5 * 3600,
     -4 * 3600,
     {UtcMs(2026, 3, 8, 7, 0, 0), UtcMs(2026, 11, 1, 6, 0, 0)},
     "1:30:00 AM",
     1 * H + 30 * M,
     {"2026-03-08", 1, {UtcMs(2026, 3, 8, 6, 30, 0)}},
     {"2026-11-01", 2, {UtcMs(2026, 11, 1, 5, 30, 0), UtcMs(2026, 11, 1, 6, 30, 0)}}},
    // Half an hour: 2:00 +10:30 becomes 2:30 +11 on 4 October, and the window of
    // 2:15 opens then; 2:00 +11 goes back to 1:30 +10:30 on 5 April, after 2:15.
    {"LordHowe_0215",
     "Australia/Lord_Howe",
     11 * 3600,
     10 * 3600 + 1800,
     {UtcMs(2026, 4, 4, 15, 0, 0), UtcMs(2026, 10, 3, 15, 30, 0)},
     "2:15:00 AM",
     2 * H + 15 * M,
     {"2026-10-04", 1, {UtcMs(2026, 10, 3, 15, 30, 0)}},
     {"2026-04-05", 1, {UtcMs(2026, 4, 4, 15, 45, 0)}}},
    // At midnight: 0:00 -04 becomes 1:00 -03 on 6 September, so 0:30 opens at
    // 1:00; 0:00 -03 on 5 April goes back to 23:00 -04 of the 4th, and 0:30 of
    // the 5th comes once.
    {"Santiago_0030",
     "America/Santiago",
     -3 * 3600,
     -4 * 3600,
     {UtcMs(2026, 4, 5, 3, 0, 0), UtcMs(2026, 9, 6, 4, 0, 0)},
     "12:30:00 AM",
     30 * M,
     {"2026-09-06", 1, {UtcMs(2026, 9, 6, 4, 0, 0)}},
     {"2026-04-05", 1, {UtcMs(2026, 4, 5, 4, 30, 0)}}},
    // 23:00 to midnight comes twice on 4 April; 6 September has no 23:30 skipped.
    {"Santiago_2330",
     "America/Santiago",
     -3 * 3600,
     -4 * 3600,
     {UtcMs(2026, 4, 5, 3, 0, 0), UtcMs(2026, 9, 6, 4, 0, 0)},
     "11:30:00 PM",
     23 * H + 30 * M,
     {"2026-09-05", 1, {UtcMs(2026, 9, 6, 3, 30, 0)}},
     {"2026-04-04", 2, {UtcMs(2026, 4, 5, 2, 30, 0), UtcMs(2026, 4, 5, 3, 30, 0)}}},
};

class YearSimulationTest : public ProgramFixture, public ::testing::WithParamInterface<YearCase> {
 protected:
  // The UTC instants of the year's restart requests. Granted requests restart
  // the machine (its uptime starts again); otherwise it stays up all year.
  std::vector<long long> RunYear(const YearCase& c, bool restarts) {
    ScopedTimeZone zone(c.zone);
    long offset = 0;
    LocalOf(UtcMs(2026, 1, 15, 12, 0, 0), &offset);
    EXPECT_EQ(offset, c.januaryOffset) << c.zone << " unknown: is tzdata installed?";
    if (offset != c.januaryOffset) return {};
    LocalOf(UtcMs(2026, 7, 15, 12, 0, 0), &offset);
    EXPECT_EQ(offset, c.julyOffset) << c.zone;
    if (offset != c.julyOffset) return {};

    // Local midnight of 1 January; ticks fall half a second after each whole second.
    const long long start = UtcMs(2026, 1, 1, 0, 0, 0, 500) - c.januaryOffset * S;
    ZonedClock zoned(start, 7 * D);
    std::vector<long long> requests;  // UTC instant of each restart request
    platform::SetRestartRequest([&](UINT flags, DWORD) {
      EXPECT_EQ(flags, static_cast<UINT>(EWX_REBOOT));
      requests.push_back(zoned.Utc());
      // The machine comes back at once, and the program with it.
      if (restarts) zoned.SetSinceBootMs(0);
      return TRUE;
    });

    const auto oneSecondTicks = [&](long long utc) {
      for (long long change : c.changes)
        if (std::llabs(utc - change) <= kChangeBand) return true;
      long long apart = std::llabs(LocalMsOfDay(utc) - (c.T + 30 * S));
      return std::min(apart, D - apart) <= kWindowBand;
    };
    backend->onIdle = [&](std::optional<platform::MonoTime> deadline) {
      if (auto* box = backend->OpenBox()) {
        ADD_FAILURE() << "box: " << box->text;
        backend->AnswerBox(box->modalId);
        return;
      }
      if (!deadline) {
        ADD_FAILURE() << "the timer stopped";
        zoned.Advance(std::chrono::hours(24 * 366));  // ends the run
        PostMessageA(0, WM_NULL, 0, 0);
        return;
      }
      const long long dueUtc = zoned.Utc() + std::chrono::duration_cast<std::chrono::milliseconds>(
                                                 *deadline - zoned.Monotonic())
                                                 .count();
      platform::MonoTime to = *deadline;
      const long long late = kCoarseStep - S;  // the tick comes this much after its deadline
      if (!oneSecondTicks(dueUtc) && !oneSecondTicks(dueUtc + late))
        to += std::chrono::milliseconds(late);
      zoned.AdvanceTo(to);
      ++ticks;
    };

    StoreTime(c.text);
    StartProgram();
    const platform::MonoTime end = zoned.Monotonic() + std::chrono::hours(24 * 365);
    MSG msg;
    while (zoned.Monotonic() < end) {
      if (PeekMessageA(&msg, 0, 0, 0, PM_REMOVE))
        DispatchMessageA(&msg);
      else
        WaitMessage();
    }
    backend->onIdle = nullptr;
    EXPECT_TRUE(backend->boxes.empty());
    EXPECT_EQ(LocalDate(zoned.Utc()), "2027-01-01");
    return requests;
  }

  long long ticks = 0;
};

TEST_P(YearSimulationTest, RequestsOnlyInsideEachDaysWindows) {
  const YearCase& c = GetParam();
  ScopedTimeZone zone(c.zone);  // for LocalDate below
  const std::vector<long long> requests = RunYear(c, false);

  // Requests one tick apart belong to one window.
  struct Window {
    long long opened;
    int requests;
  };
  std::map<std::string, std::vector<Window>> byDate;
  for (std::size_t i = 0; i < requests.size(); ++i) {
    const long long at = requests[i];
    const long long tod = LocalMsOfDay(at);
    const bool changeDay = LocalDate(at) == c.spring.date || LocalDate(at) == c.fall.date;
    EXPECT_TRUE(changeDay || (tod >= c.T && tod <= c.T + M))
        << "request outside the window at local " << LocalDate(at) << " +" << tod << " ms";
    if (i > 0 && at - requests[i - 1] <= 1500)
      ++byDate[LocalDate(requests[i - 1])].back().requests;
    else
      byDate[LocalDate(at)].push_back({at, 1});
  }

  int days = 0;
  for (long long noon = UtcMs(2026, 1, 1, 12, 0, 0); noon < UtcMs(2027, 1, 1, 0, 0, 0);
       noon += D, ++days) {
    const std::string date = LocalDate(noon);
    const Transition* special = date == c.spring.date ? &c.spring
                                : date == c.fall.date ? &c.fall
                                                      : nullptr;
    const auto found = byDate.find(date);
    const std::vector<Window> windows =
        found == byDate.end() ? std::vector<Window>{} : found->second;
    ASSERT_EQ(static_cast<int>(windows.size()), special ? special->windows : 1) << date;
    for (std::size_t w = 0; w < windows.size(); ++w) {
      // About sixty: one request per tick from the reboot time to a minute after it.
      EXPECT_GE(windows[w].requests, 60) << date;
      EXPECT_LE(windows[w].requests, 61) << date;
      if (special) {
        EXPECT_GE(windows[w].opened, special->opens[w]) << date << " window " << w;
        EXPECT_LT(windows[w].opened, special->opens[w] + S) << date << " window " << w;
      }
    }
  }
  EXPECT_EQ(days, 365);
  EXPECT_EQ(byDate.size(), 365u - (c.spring.windows == 0));
  RecordProperty("ticks", std::to_string(ticks));
  RecordProperty("requests", std::to_string(requests.size()));
}

// Every request restarts the machine: one request a day, at the window's first
// tick; on a day the clocks go back, none in the second pass of a repeated time.
TEST_P(YearSimulationTest, RestartsOnceADayWhenEachRequestRestarts) {
  const YearCase& c = GetParam();
  ScopedTimeZone zone(c.zone);  // for LocalDate below
  const std::vector<long long> requests = RunYear(c, true);
  std::map<std::string, std::vector<long long>> byDate;
  for (long long at : requests) byDate[LocalDate(at)].push_back(at);
  int days = 0;
  for (long long noon = UtcMs(2026, 1, 1, 12, 0, 0); noon < UtcMs(2027, 1, 1, 0, 0, 0);
       noon += D, ++days) {
    const std::string date = LocalDate(noon);
    const Transition* special = date == c.spring.date ? &c.spring
                                : date == c.fall.date ? &c.fall
                                                      : nullptr;
    const auto found = byDate.find(date);
    ASSERT_TRUE(found != byDate.end()) << date << ": no restart";
    ASSERT_EQ(found->second.size(), 1u) << date;
    const long long at = found->second[0];
    if (special) {
      EXPECT_GE(at, special->opens[0]) << date;
      EXPECT_LT(at, special->opens[0] + S) << date;
    } else {
      const long long tod = LocalMsOfDay(at);
      EXPECT_TRUE(tod >= c.T && tod < c.T + S) << date << " +" << tod << " ms";
    }
  }
  EXPECT_EQ(days, 365);
  EXPECT_EQ(byDate.size(), 365u);
}

INSTANTIATE_TEST_SUITE_P(Zones, YearSimulationTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tovik_test
