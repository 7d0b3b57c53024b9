// Timers: ticks on the monotonic clock, coalesced when the thread was busy.
#include <gmock/gmock.h>

#include "platform_fixture.h"

namespace platform_test {
namespace {

using namespace std::chrono_literals;

// Timers run against a clock that the tests move by hand, and the checks are about when WM_TIMER
// comes out and how often. In the parameterised test RunLoop drives one timer: the handler notes
// the time of each tick and makes the first one slow, while onIdle jumps to the deadline and then
// past it by wakeLate. The other tests advance the clock and peek, or let dispatch call
// RecordTick, which adds to the shared procCalls; that list must be cleared before each use.
struct TickCase {
  const char* name;
  std::chrono::milliseconds firstTickBusy;  // how long the first tick's handler takes
  std::chrono::milliseconds runFor;
  std::vector<long long> tickAtMs;       // since the timer was set
  std::chrono::milliseconds wakeLate{};  // how far past each deadline the wait ends
};

// GoogleTest finds this overload by argument type and prints the case's name instead of its raw
// bytes.
void PrintTo(const TickCase& c, std::ostream* os) { *os << c.name; }

class TimerTicks : public PlatformTest, public ::testing::WithParamInterface<TickCase> {};

// A 1000 ms timer; the loop runs until runFor has passed.
TEST_P(TimerTicks, MissedIntervalsCoalesceIntoOneTick) {
  const TickCase& c = GetParam();
  const HWND hWnd = CreateTestWindow();
  const platform::MonoTime start = clock.Monotonic();
  std::vector<long long> ticks;
  handler = [&](HWND, UINT msg, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (msg != WM_TIMER) return std::nullopt;
    ticks.push_back(
        std::chrono::duration_cast<std::chrono::milliseconds>(clock.Monotonic() - start).count());
    // The time is noted before the clock moves, so the busy spell shows up in the second tick, not
    // in the first.
    if (ticks.size() == 1) clock.Advance(c.firstTickBusy);
    return 0;
  };
  ASSERT_EQ(SetTimer(hWnd, 1, 1000, nullptr), 1u);
  backend->onIdle = [&](std::optional<platform::MonoTime> deadline) {
    // The timer stays set for the whole run, so there is a deadline at each wait. With runFor at
    // 3500 ms, the wait for 4000 ms is replaced by the quit and three ticks remain; a deadline
    // exactly at runFor is still waited for.
    if (*deadline - start > c.runFor) {
      PostQuitMessage(0);
      return;
    }
    AdvanceToDeadline(deadline);
    // In WokenLateAndBusy the first tick is taken at 1030 and the handler runs until 2010. The
    // tick due at 2000 is then taken without a wait, and the next wait ends at 3000 + 30.
    clock.Advance(c.wakeLate);
  };
  RunLoop();
  // In BusyTwoAndAHalfIntervals the handler runs from 1000 to 3500. The ticks due at 2000 and 3000
  // become one at 3500, and the next follow at 4500 and 5500.
  EXPECT_EQ(ticks, c.tickAtMs);
}

// After a busy spell, the intervals missed give one tick, and the next tick is
// an interval after it, not on the old beat. A wake that comes a little late
// keeps the beat.
INSTANTIATE_TEST_SUITE_P(
    Loop, TimerTicks,
    ::testing::Values(TickCase{"Idle", 0ms, 3500ms, {1000, 2000, 3000}},
                      TickCase{"BusyLessThanAnInterval", 600ms, 4000ms, {1000, 2000, 3000, 4000}},
                      TickCase{"BusyExactlyOneInterval", 1000ms, 4000ms, {1000, 2000, 3000, 4000}},
                      TickCase{
                          "BusyTwoAndAHalfIntervals", 2500ms, 6000ms, {1000, 3500, 4500, 5500}},
                      TickCase{"BusyTenIntervals", 10'500ms, 13'000ms, {1000, 11'500, 12'500}},
                      TickCase{"WokenLate", 0ms, 3500ms, {1030, 2030, 3030}, 30ms},
                      TickCase{"WokenLateAndBusy", 980ms, 3500ms, {1030, 2010, 3030}, 30ms}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PlatformTest, ABlockedThreadGetsOneTickHoweverLongItWasBusy) {
  const HWND hWnd = CreateTestWindow();
  SetTimer(hWnd, 1, 1000, nullptr);
  clock.Advance(10'500ms);
  MSG msg;
  ASSERT_TRUE(PeekMessageA(&msg, 0, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, WM_TIMER);
  EXPECT_FALSE(PeekMessageA(&msg, 0, 0, 0, PM_REMOVE)) << "the next tick is a full interval away";
  // The tick was taken at 10,500 ms, so the next is due at 11,500; on the old beat it would
  // already have come at 11,000.
  clock.Advance(999ms);
  EXPECT_FALSE(PeekMessageA(&msg, 0, 0, 0, PM_REMOVE));
  clock.Advance(1ms);
  EXPECT_TRUE(PeekMessageA(&msg, 0, 0, 0, PM_REMOVE));
}

TEST_F(PlatformTest, SettingATimerAgainReplacesItAndKillingStopsIt) {
  const HWND hWnd = CreateTestWindow();
  SetTimer(hWnd, 9, 1000, nullptr);
  clock.Advance(900ms);
  EXPECT_EQ(SetTimer(hWnd, 9, 300, nullptr), 9u);
  MSG msg;
  // This is 1100 ms after the first call, when the replaced timer would have fired; the new one is
  // due at 900 + 300 = 1200.
  clock.Advance(200ms);
  EXPECT_FALSE(PeekMessageA(&msg, 0, 0, 0, PM_REMOVE)) << "counted afresh from the second call";
  clock.Advance(100ms);
  ASSERT_TRUE(PeekMessageA(&msg, 0, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.wParam, 9u);
  EXPECT_FALSE(PeekMessageA(&msg, 0, 0, 0, PM_REMOVE)) << "one timer, not two";

  EXPECT_TRUE(KillTimer(hWnd, 9));
  clock.Advance(10s);
  EXPECT_FALSE(PeekMessageA(&msg, 0, 0, 0, PM_REMOVE));
  EXPECT_FALSE(KillTimer(hWnd, 9));
}

TEST_F(PlatformTest, SetTimerFailsWhenNoTimerIsAvailable) {
  const HWND hWnd = CreateTestWindow();
  platform::SetAvailableTimers(1);
  EXPECT_EQ(SetTimer(hWnd, 1, 1000, nullptr), 1u);
  EXPECT_EQ(SetTimer(hWnd, 1, 500, nullptr), 1u) << "replacing needs no new timer";
  EXPECT_EQ(SetTimer(hWnd, 2, 1000, nullptr), 0u);
  EXPECT_EQ(GetLastError(), ERROR_NO_SYSTEM_RESOURCES);
  platform::SetAvailableTimers(0);
  // With the old timer gone, setting the same id is no longer a replacement and needs a free
  // timer.
  KillTimer(hWnd, 1);
  EXPECT_EQ(SetTimer(hWnd, 1, 1000, nullptr), 0u);
  EXPECT_EQ(SetTimer(0, 0, 1000, nullptr), 0u);
  // A negative count lifts the limit again.
  platform::SetAvailableTimers(-1);
  EXPECT_NE(SetTimer(hWnd, 1, 1000, nullptr), 0u);
  EXPECT_EQ(SetTimer(HWND(CreateTestWindow().Value() + 1000), 1, 1000, nullptr), 0u)
      << "not a window";
}

// A timer procedure is a plain function pointer and can capture nothing, so its calls are recorded
// at namespace scope.
std::vector<std::pair<HWND, UINT_PTR>> procCalls;
void CALLBACK RecordTick(HWND hWnd, UINT msg, UINT_PTR id, DWORD) {
  EXPECT_EQ(msg, WM_TIMER);
  procCalls.emplace_back(hWnd, id);
  if (procCalls.size() == 2) PostQuitMessage(0);
}

TEST_F(PlatformTest, TimerProcedureIsCalledByDispatch) {
  procCalls.clear();
  // With no window the id passed in is not used; the one returned is the only way to kill the
  // timer.
  const UINT_PTR id = SetTimer(0, 0, 100, RecordTick);
  ASSERT_NE(id, 0u);
  const UINT_PTR other = SetTimer(0, 0, 100, RecordTick);
  EXPECT_NE(other, id) << "thread timers get ids of their own";
  EXPECT_TRUE(KillTimer(0, other));
  RunLoop();
  ASSERT_GE(procCalls.size(), 2u);
  EXPECT_EQ(procCalls[0], std::make_pair(HWND{0}, id));
}

TEST_F(PlatformTest, APostedTimerMessageDoesNotCallAnArbitraryProcedure) {
  procCalls.clear();
  const HWND hWnd = CreateTestWindow();
  const MSG forged{hWnd, WM_TIMER, 5, reinterpret_cast<LPARAM>(&RecordTick), 0, {}};
  // No timer 5 exists yet, so the procedure address in lParam is not called. Once one is set with
  // that procedure, the same message reaches it, even though the clock has not moved.
  DispatchMessageA(&forged);
  EXPECT_TRUE(procCalls.empty());
  SetTimer(hWnd, 5, 100, RecordTick);
  DispatchMessageA(&forged);
  EXPECT_EQ(procCalls.size(), 1u);
}

}  // namespace
}  // namespace platform_test
