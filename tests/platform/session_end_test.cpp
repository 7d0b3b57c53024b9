// The end of the session reaches every top-level window as WM_QUERYENDSESSION,
// then WM_ENDSESSION, from inside GetMessageA.
#include <clocale>
#include <csignal>
#include <string>

#include <gmock/gmock.h>

#include "platform_fixture.h"
#include "startup.h"

namespace platform_test {
namespace {

using ::testing::ElementsAre;

// Checks that a request to end the session, made by a signal or by the backend, reaches the
// windows while the program fetches messages. The fixture runs Startup before each test and
// Shutdown after it, and its helpers reduce the fixture's log to the two session messages and
// their parameters. A test makes the request, calls GetMessageA or PeekMessageA once, expects
// WM_NULL back and then reads the log.
class SessionEnd : public PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    // Copied into a string before Startup runs, because the text setlocale returns may be
    // overwritten by a later call.
    savedLocale_ = std::setlocale(LC_ALL, nullptr);
    platform::Startup();  // keeps the fixture's backend, installs the signal handlers
  }
  void TearDown() override {
    // Shutdown releases the backend too; the fixture's would dangle.
    backend->onIdle = nullptr;
    // By now onIdle has to be cleared, since a test may have set it to a lambda holding references
    // to its own locals, which are gone.
    platform::Shutdown();
    backend = nullptr;
    platform::ResetForTest();
    std::setlocale(LC_ALL, savedLocale_.c_str());  // Startup took the environment's
  }

  // The session-end sequence as the windows saw it.
  std::vector<std::pair<HWND, UINT>> Sequence() const {
    std::vector<std::pair<HWND, UINT>> result;
    for (const Logged& entry : log) {
      if (entry.msg == WM_QUERYENDSESSION || entry.msg == WM_ENDSESSION) {
        result.emplace_back(entry.hwnd, entry.msg);
      }
    }
    return result;
  }
  std::vector<WPARAM> EndSessionParams() const {
    std::vector<WPARAM> result;
    for (const Logged& entry : log) {
      if (entry.msg == WM_ENDSESSION) result.push_back(entry.wParam);
    }
    return result;
  }

 private:
  std::string savedLocale_;
};

class SessionEndSignal : public SessionEnd, public ::testing::WithParamInterface<int> {};

TEST_P(SessionEndSignal, AsksEveryTopLevelWindowInCreationOrderThenEndsTheSession) {
  const HWND first = CreateTestWindow();
  const HWND child = CreateTestWindow(WS_CHILD, first, 1);
  const HWND second = CreateTestWindow(WS_POPUP);
  ASSERT_NE(child, 0u);

  // raise returns only after the handler has run, so the request is already pending when
  // GetMessageA is called.
  ASSERT_EQ(std::raise(GetParam()), 0);
  MSG msg;
  ASSERT_TRUE(GetMessageA(&msg, 0, 0, 0));
  EXPECT_EQ(msg.message, WM_NULL) << "the caller's loop gets control back";
  // All windows are asked before the first is told, because the answer passed on depends on every
  // reply. The child window is missing from the list, and with no objection both get TRUE.
  EXPECT_THAT(
      Sequence(),
      ElementsAre(std::pair{first, WM_QUERYENDSESSION}, std::pair{second, WM_QUERYENDSESSION},
                  std::pair{first, WM_ENDSESSION}, std::pair{second, WM_ENDSESSION}));
  EXPECT_THAT(EndSessionParams(), ElementsAre(TRUE, TRUE));

  // Once only: the next call blocks for real input again.
  PostQuitMessage(0);
  EXPECT_FALSE(GetMessageA(&msg, 0, 0, 0));
  EXPECT_EQ(Sequence().size(), 4u);
}

INSTANTIATE_TEST_SUITE_P(Signals, SessionEndSignal, ::testing::Values(SIGTERM, SIGINT, SIGHUP));

TEST_F(SessionEnd, ASignalWakesALoopBlockedInTheBackend) {
  const HWND hWnd = CreateTestWindow();
  int waits = 0;
  // Runs when the loop has nothing left to do and would block, so raising here stands for a signal
  // that arrives during the wait. A count of 1 shows that the loop did not go back to waiting.
  backend->onIdle = [&](std::optional<platform::MonoTime>) {
    ++waits;
    std::raise(SIGTERM);
  };
  MSG msg;
  ASSERT_TRUE(GetMessageA(&msg, 0, 0, 0));
  EXPECT_EQ(msg.message, WM_NULL);
  EXPECT_EQ(waits, 1);
  EXPECT_THAT(MessagesOf(hWnd, {WM_QUERYENDSESSION, WM_ENDSESSION}),
              ElementsAre(WM_QUERYENDSESSION, WM_ENDSESSION));
}

TEST_F(SessionEnd, AWindowThatObjectsMakesEndSessionFalse) {
  const HWND agrees = CreateTestWindow();
  const HWND objects = CreateTestWindow();
  handler = [&](HWND hWnd, UINT msg, WPARAM, LPARAM) -> std::optional<LRESULT> {
    // FALSE is a reply and becomes the window's result; nullopt means that the handler gives none
    // of its own.
    if (msg == WM_QUERYENDSESSION && hWnd == objects) return FALSE;
    return std::nullopt;
  };
  backend->EndSession();  // the desktop session manager's request
  MSG msg;
  // Looking without removing is enough to run the whole sequence.
  ASSERT_TRUE(PeekMessageA(&msg, 0, 0, 0, PM_NOREMOVE));
  EXPECT_EQ(msg.message, WM_NULL);
  EXPECT_THAT(MessagesOf(agrees, {WM_QUERYENDSESSION, WM_ENDSESSION}),
              ElementsAre(WM_QUERYENDSESSION, WM_ENDSESSION));
  // One objection decides for all: the window that agreed is also told FALSE.
  EXPECT_THAT(EndSessionParams(), ElementsAre(FALSE, FALSE));
}

}  // namespace
}  // namespace platform_test
