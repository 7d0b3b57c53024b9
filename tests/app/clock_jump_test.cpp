// Steps of the wall clock while the program runs (a manual change, an NTP step).
// Timers run on the monotonic clock, so ticks go on once a second; each tick
// compares the local time of day it finds then, with nothing kept between ticks.
#include <gtest/gtest.h>

#include "program_fixture.h"

namespace tovik_test {
namespace {

using std::chrono::seconds;

class ClockJumpTest : public ProgramFixture {};

TEST_F(ClockJumpTest, AStepForwardOverTheWindowSkipsThatDaysRestart) {
  clock->SetLocalTimeOfDay(5, 59, 50);
  StartProgram();
  RunFor(seconds(5));  // last tick 05:59:55
  clock->StepWall(std::chrono::minutes(2));
  RunFor(std::chrono::hours(24) - std::chrono::minutes(2) - seconds(10));  // to 05:59:45
  EXPECT_TRUE(restarts.empty()) << "no tick fell in the window that day";
  RunFor(std::chrono::minutes(2));
  EXPECT_EQ(restarts.size(), 61u) << "the next day's window is as always";
}

TEST_F(ClockJumpTest, AStepForwardIntoTheWindowRequestsForTheRestOfIt) {
  clock->SetLocalTimeOfDay(5, 59, 50);
  StartProgram();
  RunFor(seconds(5));
  clock->StepWall(seconds(60));  // 06:00:55; ticks 06:00:56 ... 06:01:00 inside
  RunFor(std::chrono::minutes(5));
  EXPECT_EQ(restarts.size(), 5u);
}

struct BackCase {
  const char* name;
  int back;           // seconds stepped back after the tick at 06:01:30
  std::size_t again;  // requests after the step
};

void PrintTo(const BackCase& c, std::ostream* os) { *os << c.name; }

class StepBackTest : public ClockJumpTest, public ::testing::WithParamInterface<BackCase> {};

// The machine stayed up through the window (the restart was refused or failed):
// a step back into or before the window opens it again.
TEST_P(StepBackTest, TheWindowIsRequestedAgainFromWhereTheClockLands) {
  clock->SetLocalTimeOfDay(5, 59, 59);
  StartProgram();
  RunFor(seconds(91));  // ticks 06:00:00 ... 06:01:30
  ASSERT_EQ(restarts.size(), 61u);
  restarts.clear();
  clock->StepWall(seconds(-GetParam().back));
  RunFor(std::chrono::minutes(10));
  EXPECT_EQ(restarts.size(), GetParam().again);
}

INSTANTIATE_TEST_SUITE_P(Jumps, StepBackTest,
                         ::testing::Values(BackCase{"IntoTheWindow", 60, 30},  // 06:00:31 on
                                           BackCase{"BeforeTheWindow", 120, 61},
                                           BackCase{"StillPastIt", 30, 0},  // 06:01:01 on
                                           BackCase{"OneTickIntoIt", 31, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

struct GuardCase {
  int back;           // seconds stepped back after the tick at 06:00:42
  std::size_t again;  // requests after the step
};

void PrintTo(const GuardCase& c, std::ostream* os) { *os << "back " << c.back << " s"; }

class GuardAfterStepBackTest : public ClockJumpTest,
                               public ::testing::WithParamInterface<GuardCase> {};

// The machine came back up at 06:00:20 from this window's restart. The guard
// compares the uptime with the time since the window opened, both as the clock
// shows them: a step back of up to 20 s still places the boot inside the window;
// a longer one places it before the window, and the restart is requested again.
TEST_P(GuardAfterStepBackTest, TheGuardHoldsWhileTheBootStillSeemsInsideTheWindow) {
  clock->SetLocalTimeOfDay(6, 0, 40);
  clock->SetSinceBootMs(20'000);
  StartProgram();
  RunFor(seconds(2));  // ticks 06:00:41, 06:00:42
  ASSERT_TRUE(restarts.empty());
  clock->StepWall(seconds(-GetParam().back));
  RunFor(std::chrono::minutes(5));
  EXPECT_EQ(restarts.size(), GetParam().again) << "stepped back " << GetParam().back << " s";
}

INSTANTIATE_TEST_SUITE_P(Jumps, GuardAfterStepBackTest,
                         ::testing::Values(GuardCase{10, 0}, GuardCase{20, 0},
                                           GuardCase{21, 39},  // 06:00:22 ... 06:01:00
                                           GuardCase{50, 61}),
                         [](const auto& info) { return "Back" + std::to_string(info.param.back); });

}  // namespace
}  // namespace tovik_test
