// The queue and the loop: order, the quit message, dropped messages, peeking,
// and blocking in the backend rather than polling.
#include <gmock/gmock.h>

#include "platform_fixture.h"

namespace platform_test {
namespace {

using ::testing::ElementsAre;

// Messages are posted, timers set or a quit requested, and then the queue is read through RunLoop,
// GetMessageA, PeekMessageA or WaitMessage to check what comes out and in what order. Time moves
// only when a test advances the clock. The backend's onIdle callback runs in place of a blocking
// wait, so its call count shows how often the loop waited. A blocking call keeps coming back to it
// until a timer is due or something has been posted.
TEST_F(PlatformTest, MessagesPostedBeforeTheQuitAreDispatchedFirst) {
  const HWND hWnd = CreateTestWindow();
  PostMessageA(hWnd, WM_USER + 1, 0, 0);
  PostQuitMessage(7);
  PostMessageA(hWnd, WM_USER + 2, 0, 0);
  SetTimer(hWnd, 1, 10, nullptr);
  clock.Advance(std::chrono::seconds(1));  // the timer is due, yet the quit comes first

  EXPECT_EQ(RunLoop(), 7);
  // WM_USER + 2 was posted after the quit and still runs, so the quit is taken once posted
  // messages have run out. The timer has been due for 990 ms by then and still gets no turn.
  EXPECT_THAT(MessagesOf(hWnd, {WM_USER + 1, WM_USER + 2, WM_TIMER}),
              ElementsAre(WM_USER + 1, WM_USER + 2));
  MSG msg;
  // A peek may succeed here because the timer is still due; only a second WM_QUIT fails the check.
  EXPECT_FALSE(PeekMessageA(&msg, 0, 0, 0, PM_NOREMOVE) && msg.message == WM_QUIT)
      << "the quit message is taken once";
}

TEST_F(PlatformTest, GetMessageReturnsFalseForQuitPostedAsAMessage) {
  PostMessageA(0, WM_QUIT, 3, 0);
  MSG msg;
  EXPECT_EQ(GetMessageA(&msg, 0, 0, 0), FALSE);
  EXPECT_EQ(msg.message, WM_QUIT);
  EXPECT_EQ(msg.wParam, 3u);
}

TEST_F(PlatformTest, MessagesForADestroyedWindowAreDropped) {
  const HWND gone = CreateTestWindow();
  const HWND kept = CreateTestWindow();
  PostMessageA(gone, WM_USER, 1, 0);
  PostMessageA(kept, WM_USER, 2, 0);
  // Message 1 is already queued at this point, so destroying the window has to take it out;
  // message 2 must then be the first one found.
  DestroyWindow(gone);
  EXPECT_FALSE(PostMessageA(gone, WM_USER, 3, 0));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
  MSG msg;
  ASSERT_TRUE(PeekMessageA(&msg, 0, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.hwnd, kept);
  EXPECT_EQ(msg.wParam, 2u);
  EXPECT_FALSE(PeekMessageA(&msg, 0, 0, 0, PM_REMOVE));
}

TEST_F(PlatformTest, PeekMessageLeavesOrTakesAndNeverWaits) {
  int waits = 0;
  // Any call to this hook would mean that a peek had blocked.
  backend->onIdle = [&](std::optional<platform::MonoTime>) { ++waits; };
  MSG msg;
  EXPECT_FALSE(PeekMessageA(&msg, 0, 0, 0, PM_REMOVE));
  PostMessageA(0, WM_USER, 5, 6);
  ASSERT_TRUE(PeekMessageA(&msg, 0, 0, 0, PM_NOREMOVE));
  EXPECT_EQ(msg.message, WM_USER);
  ASSERT_TRUE(PeekMessageA(&msg, 0, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.lParam, 6);
  EXPECT_FALSE(PeekMessageA(&msg, 0, 0, 0, PM_REMOVE));
  EXPECT_EQ(waits, 0);
}

TEST_F(PlatformTest, FiltersSelectByWindowAndMessageRange) {
  const HWND a = CreateTestWindow();
  const HWND b = CreateTestWindow();
  PostMessageA(a, WM_USER, 0, 0);
  PostMessageA(b, WM_USER + 5, 0, 0);
  PostMessageA(0, WM_USER + 9, 0, 0);
  MSG msg;
  ASSERT_TRUE(PeekMessageA(&msg, b, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, WM_USER + 5);
  // A null window matches messages of all windows, and equal range ends select one number, so the
  // older WM_USER of a is passed over.
  ASSERT_TRUE(PeekMessageA(&msg, 0, WM_USER + 9, WM_USER + 9, PM_REMOVE));
  EXPECT_EQ(msg.hwnd, nullptr);
  ASSERT_TRUE(PeekMessageA(&msg, 0, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.hwnd, a);
}

TEST_F(PlatformTest, EmptyLoopBlocksInTheBackendUntilTheEarliestTimer) {
  const HWND hWnd = CreateTestWindow();
  const platform::MonoTime start = clock.Monotonic();
  SetTimer(hWnd, 1, 5000, nullptr);
  SetTimer(hWnd, 2, 2000, nullptr);
  std::vector<std::optional<platform::MonoTime>> waits;
  backend->onIdle = [&](std::optional<platform::MonoTime> deadline) {
    waits.push_back(deadline);
    AdvanceToDeadline(deadline);
  };
  MSG msg;
  // The wait gets the nearer of the two deadlines, 2000 ms rather than 5000 ms, although that
  // timer was set last.
  ASSERT_TRUE(GetMessageA(&msg, 0, 0, 0));
  EXPECT_EQ(msg.message, WM_TIMER);
  EXPECT_EQ(msg.wParam, 2u);
  ASSERT_EQ(waits.size(), 1u) << "one wait per message: no polling";
  EXPECT_EQ(waits[0], start + std::chrono::milliseconds(2000));
}

TEST_F(PlatformTest, WaitMessageReturnsOnceSomethingCanBeTaken) {
  int waits = 0;
  backend->onIdle = [&](std::optional<platform::MonoTime>) {
    // The first two waits end with nothing to take, so WaitMessage has to wait again instead of
    // returning on the mere wake.
    if (++waits == 3) PostMessageA(0, WM_USER, 0, 0);
  };
  EXPECT_TRUE(WaitMessage());
  EXPECT_EQ(waits, 3);
  EXPECT_TRUE(WaitMessage()) << "the message is still there";
  EXPECT_EQ(waits, 3);
}

TEST_F(PlatformTest, PostedInputFromTheBackendWakesTheLoop) {
  const HWND hWnd = CreateTestWindow();
  backend->onIdle = [&](std::optional<platform::MonoTime>) { backend->CloseWindow(hWnd); };
  MSG msg;
  ASSERT_TRUE(GetMessageA(&msg, 0, 0, 0));
  EXPECT_EQ(msg.hwnd, hWnd);
  EXPECT_EQ(msg.message, WM_SYSCOMMAND);
  EXPECT_EQ(msg.wParam, SC_CLOSE);
}

}  // namespace
}  // namespace platform_test
