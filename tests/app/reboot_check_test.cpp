#include <algorithm>
#include <chrono>
#include <string>

#include <gtest/gtest.h>

#include "program_fixture.h"

namespace tovik_test {
namespace {

constexpr long long H = 3'600'000, M = 60'000, S = 1000;
// A week of uptime, far longer than any window, so the guard against repeated restarts plays no
// part in the window cases.
constexpr unsigned long long kLongUp = 7ULL * 24 * H;

// A tick on a day without a change of the clocks, in a zone without any.
SYSTEMTIME PlainDay(long long msOfDay) {
  SYSTEMTIME t{2026, 6, 1, 15, 0, 0, 0, 0};
  t.wHour = static_cast<WORD>(msOfDay / H);
  t.wMinute = static_cast<WORD>(msOfDay / M % 60);
  t.wSecond = static_cast<WORD>(msOfDay / S % 60);
  t.wMilliseconds = static_cast<WORD>(msOfDay % S);
  return t;
}

bool InPlainWindow(TDateTimeMs T, long long msOfDay, unsigned long long upMs) {
  return InRebootWindow(T, PlainDay(msOfDay), upMs, TIME_ZONE_ID_UNKNOWN, TIME_ZONE_INFORMATION{});
}

// now is in milliseconds since local midnight.
struct WindowCase {
  const char* text;
  long long now;
  bool restart;
};

class RebootWindowTest : public ::testing::TestWithParam<WindowCase> {};

TEST_P(RebootWindowTest, RequestsOnlyInsideTheMinute) {
  const WindowCase& c = GetParam();
  EXPECT_EQ(InPlainWindow(ParseRebootTime(c.text), c.now, kLongUp), c.restart)
      << c.text << " at " << c.now;
}

// Both ends of the minute count. 6:00:30 AM opens at 21,630,000 ms and still matches at
// 21,690,000, but not one millisecond later. Times at 11:59:30 PM get only the half minute left
// before midnight, and a text with a date in front does not match that time of day.
INSTANTIATE_TEST_SUITE_P(
    Edges, RebootWindowTest,
    ::testing::Values(
        WindowCase{"6:00:00 AM", 6 * H - 1, false}, WindowCase{"6:00:00 AM", 6 * H, true},
        WindowCase{"6:00:00 AM", 6 * H + M, true}, WindowCase{"6:00:00 AM", 6 * H + M + 1, false},
        WindowCase{"6:00:30 AM", 6 * H + 30 * S - 1, false},
        WindowCase{"6:00:30 AM", 6 * H + M + 30 * S, true},
        WindowCase{"6:00:30 AM", 6 * H + M + 30 * S + 1, false},
        WindowCase{"6:59:00 AM", 7 * H, true}, WindowCase{"6:59:00 AM", 7 * H + 1, false},
        WindowCase{"6:5:00 AM", 6 * H + 5 * M, true},
        WindowCase{"6:5:00 AM", 6 * H + 6 * M + 1, false},
        WindowCase{"11:59:30 PM", 23 * H + 59 * M + 30 * S, true},
        WindowCase{"11:59:30 PM", 24 * H - 1, true},
        // The window ends with the day; the next day's early tick does nothing.
        WindowCase{"11:59:30 PM", 10 * S, false}, WindowCase{"1/2/2003 6:00:00 AM", 6 * H, false}));

TEST(RebootLoopGuard, NoRequestWhenTheMachineBootedInsideTheWindow) {
  TDateTimeMs T = ParseRebootTime("6:00:00 AM");
  // 20 s into the window: booted 19 s ago (inside), 20 s ago (at the start), 21 s ago (before).
  EXPECT_FALSE(InPlainWindow(T, 6 * H + 20 * S, 19 * S));
  EXPECT_FALSE(InPlainWindow(T, 6 * H + 20 * S, 20 * S));
  EXPECT_TRUE(InPlainWindow(T, 6 * H + 20 * S, 21 * S));
}

class RebootCheckTest : public ProgramFixture {};

TEST_F(RebootCheckTest, TicksRequestTheRestartThroughTheMinuteOnly) {
  clock->SetLocalTimeOfDay(5, 59, 58);
  StartProgram();
  RunFor(std::chrono::seconds(1));
  EXPECT_TRUE(restarts.empty()) << "the first tick comes a second after start";
  RunFor(std::chrono::seconds(70));
  // 06:00:00 ... 06:01:00 inclusive, at one-second ticks from 05:59:59.
  ASSERT_GE(restarts.size(), 60u);
  // One tick a second over 60 seconds with both ends included makes at most 61.
  EXPECT_LE(restarts.size(), 61u);
  for (UINT flags : restarts) EXPECT_EQ(flags, EWX_REBOOT);
  std::size_t after = restarts.size();
  RunFor(std::chrono::minutes(10));
  EXPECT_EQ(restarts.size(), after);
}

// A refusal is reported once a window, in the system's words, while every tick
// of the window asks again (an inhibitor may go within the minute); the next
// window reports again. A time set in the middle of a window opens a new one.
TEST_F(RebootCheckTest, ARefusedRestartIsReportedOnceAWindowAndAskedForEveryTick) {
  platform::SetRestartRequest([this](UINT flags, DWORD) {
    restarts.push_back(flags);
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  });
  clock->SetLocalTimeOfDay(5, 59, 58);
  StartProgram();
  RunFor(std::chrono::seconds(70));
  EXPECT_GE(restarts.size(), 60u);
  ASSERT_EQ(backend->boxes.size(), 1u);
  EXPECT_EQ(backend->boxes[0].text, "Unable to restart the computer: Access is denied.");
  EXPECT_EQ(backend->boxes[0].caption, "Tovik");

  clock->SetLocalTimeOfDay(5, 59, 58);  // the next day
  RunFor(std::chrono::seconds(5));
  EXPECT_EQ(backend->boxes.size(), 2u);

  StoreTime("6:00:10 AM");
  RunFor(std::chrono::seconds(10));
  EXPECT_EQ(backend->boxes.size(), 3u);
}

// Accepted requests report nothing.
TEST_F(RebootCheckTest, AnAcceptedRestartShowsNoBox) {
  clock->SetLocalTimeOfDay(6, 0, 0);
  StartProgram();
  RunFor(std::chrono::seconds(10));
  EXPECT_GE(restarts.size(), 9u);
  EXPECT_TRUE(backend->boxes.empty());
}

TEST_F(RebootCheckTest, AnEditOfTheFileTakesEffectAtTheNextTick) {
  clock->SetLocalTimeOfDay(9, 15, 0);
  StartProgram();
  RunFor(std::chrono::seconds(3));
  EXPECT_TRUE(restarts.empty());
  StoreTime("9:15:00 AM");
  // A little more than one timer interval, so at least one tick reads the new text. The clock is
  // then about 4 seconds into the 9:15 window.
  RunFor(std::chrono::milliseconds(1100));
  EXPECT_FALSE(restarts.empty());
}

TEST_F(RebootCheckTest, AnUnreadableTimeIsReportedOnceAndNeverRestarts) {
  StoreTime("6:60:00 AM");
  // Inside the default time's window, so falling back to 6:00:00 AM on a bad text would show up as
  // a restart.
  clock->SetLocalTimeOfDay(6, 0, 0);
  backend->holdBoxes = true;  // nobody answers: ticks go on inside the open box
  StartProgram();
  RunFor(std::chrono::seconds(10));
  EXPECT_TRUE(restarts.empty());
  ASSERT_EQ(backend->boxes.size(), 1u);
  EXPECT_EQ(backend->boxes[0].text, "'6:60:00 AM' is not a valid date and time.");
  EXPECT_EQ(backend->boxes[0].caption, "Tovik");
  EXPECT_TRUE(backend->boxes[0].type & MB_ICONSTOP);
}

TEST_F(RebootCheckTest, TheErrorIsReportedAgainAfterAGoodTickOrADifferentText) {
  StoreTime("6:60:00 AM");
  // Noon lies outside every window used here, so only the error reports are at work.
  clock->SetLocalTimeOfDay(12, 0, 0);
  StartProgram();
  RunFor(std::chrono::seconds(3));
  ASSERT_EQ(backend->boxes.size(), 1u);
  StoreTime("7:60:00 AM");  // another message
  RunFor(std::chrono::seconds(3));
  ASSERT_EQ(backend->boxes.size(), 2u);
  // A good tick makes the program forget the last error. Without it, the 7:60 text stored next
  // would equal the one already reported and no third box would appear.
  StoreTime("7:00:00 AM");  // readable again
  RunFor(std::chrono::seconds(2));
  StoreTime("7:60:00 AM");
  RunFor(std::chrono::seconds(3));
  ASSERT_EQ(backend->boxes.size(), 3u);
  EXPECT_EQ(backend->boxes[2].text, "'7:60:00 AM' is not a valid date and time.");
}

// The default and every time "Set" stores are joined by ":", which the check
// reads whatever the locale's own separator.
TEST_F(RebootCheckTest, AnotherTimeSeparatorStillReadsTheDefault) {
  clock->SetLocalTimeOfDay(6, 0, 0);
  StartProgram();
  FormatSettings.TimeSeparator = '.';
  RunFor(std::chrono::seconds(5));
  GetFormatSettings();
  EXPECT_GE(restarts.size(), 4u);
  EXPECT_TRUE(backend->boxes.empty());
}

TEST_F(RebootCheckTest, NoRestartRightAfterARebootInsideTheWindow) {
  clock->SetLocalTimeOfDay(6, 0, 20);
  // At 6:00:20 this puts the boot at 6:00:05. Uptime and time since the window opened grow
  // together, so the gap never closes: at 6:01:00 the uptime is 55 s against 60 s. The run goes on
  // past the end of the window to cover every tick in it.
  clock->SetSinceBootMs(15 * S);  // came back up during this window
  StartProgram();
  RunFor(std::chrono::seconds(50));
  EXPECT_TRUE(restarts.empty());
}

}  // namespace
}  // namespace tovik_test

namespace tovik_test {
namespace {

// A new unreadable text every second while nobody answers the box: one box at
// a time, never one inside another; once it is closed the last report made
// meanwhile is shown, and nothing more while the text stays the same.
TEST_F(RebootCheckTest, OneErrorBoxAtATimeTheLastReportWaits) {
  backend->holdBoxes = true;
  StoreTime("1:60:00 AM");
  clock->SetLocalTimeOfDay(12, 0, 0);
  const platform::MonoTime start = clock->Monotonic();
  // The fixture's handler is kept and called at the end of the new one, since it is what moves the
  // clock and answers the box.
  const auto answering = backend->onIdle;
  long long stored = 0;
  std::size_t mostOpen = 0;
  backend->onIdle = [&](std::optional<platform::MonoTime> deadline) {
    const auto open = std::count_if(backend->boxes.begin(), backend->boxes.end(),
                                    [](const auto& box) { return box.open; });
    mostOpen = std::max(mostOpen, static_cast<std::size_t>(open));
    const long long second =
        std::chrono::duration_cast<std::chrono::seconds>(clock->Monotonic() - start).count();
    // Stores one new text per elapsed second, from 2:60 at second 1 to 6:60 at second 5, after
    // which the text stays the same.
    if (second > stored && second <= 5) {
      stored = second;
      StoreTime(std::to_string(second + 1) + ":60:00 AM");
    }
    answering(deadline);
  };
  StartProgram();
  RunFor(std::chrono::seconds(12));
  EXPECT_EQ(mostOpen, 1u);
  ASSERT_EQ(backend->boxes.size(), 2u);
  EXPECT_EQ(backend->boxes[0].text, "'1:60:00 AM' is not a valid date and time.");
  // The first box stays open for the whole run. The reports for 2:60 to 5:60 are each replaced by
  // the next one, so only the last is left to show.
  EXPECT_EQ(backend->boxes[1].text, "'6:60:00 AM' is not a valid date and time.");
  RunFor(std::chrono::seconds(3));
  EXPECT_EQ(backend->boxes.size(), 2u);
}

}  // namespace
}  // namespace tovik_test
