// The end of the session reaches every top-level window as WM_QUERYENDSESSION,
// then WM_ENDSESSION, from inside GetMessageA.
#include <algorithm>
#include <clocale>
#include <csignal>
#include <ostream>
#include <string>

#include <gmock/gmock.h>

#include "platform_fixture.h"
#include "startup.h"

namespace platform_test {
namespace {

using ::testing::ElementsAre;

class SessionEnd : public PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    savedLocale_ = std::setlocale(LC_ALL, nullptr);
    // Startup keeps an inherited SIG_IGN (a background job's SIGINT, say); these
    // tests want the handlers.
    for (int signal : {SIGINT, SIGHUP}) {
      struct sigaction action {};
      if (sigaction(signal, nullptr, &action) == 0 && action.sa_handler == SIG_IGN)
        std::signal(signal, SIG_DFL);
    }
    platform::Startup();  // keeps the fixture's backend, installs the signal handlers
  }
  void TearDown() override {
    // Shutdown releases the backend too; the fixture's would dangle.
    backend->onIdle = nullptr;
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
  ASSERT_NE(child, nullptr);

  ASSERT_EQ(std::raise(GetParam()), 0);
  MSG msg;
  ASSERT_TRUE(GetMessageA(&msg, 0, 0, 0));
  EXPECT_EQ(msg.message, WM_NULL) << "the caller's loop gets control back";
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
    if (msg == WM_QUERYENDSESSION && hWnd == objects) return FALSE;
    return std::nullopt;
  };
  backend->EndSession();  // the desktop session manager's request
  MSG msg;
  ASSERT_TRUE(PeekMessageA(&msg, 0, 0, 0, PM_NOREMOVE));
  EXPECT_EQ(msg.message, WM_NULL);
  EXPECT_THAT(MessagesOf(agrees, {WM_QUERYENDSESSION, WM_ENDSESSION}),
              ElementsAre(WM_QUERYENDSESSION, WM_ENDSESSION));
  EXPECT_THAT(EndSessionParams(), ElementsAre(FALSE, FALSE));
}

// The end of the session while a box or a menu is open, or a box inside a menu:
// every one of them closes, the calls return (a box as answered OK, a menu with
// nothing chosen), and none opens any more. Otherwise the program would wait
// for someone to answer while the session manager waits for it.
struct OpenModalCase {
  const char* name;
  bool menu;       // TrackPopupMenu, else MessageBoxA
  bool boxInside;  // a box opened from the menu's loop
  int signal;      // 0: the session manager's request
};

void PrintTo(const OpenModalCase& c, std::ostream* out) { *out << c.name; }

class SessionEndWhileOpen : public SessionEnd,
                            public ::testing::WithParamInterface<OpenModalCase> {};

TEST_P(SessionEndWhileOpen, ClosesEveryOpenBoxAndMenu) {
  const OpenModalCase& c = GetParam();
  backend->holdBoxes = true;
  const HWND hWnd = CreateTestWindow();
  ASSERT_NE(hWnd, nullptr);
  int innerResult = -1;
  handler = [&](HWND, UINT msg, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (msg != WM_USER + 1) return std::nullopt;
    innerResult = MessageBoxA(hWnd, "inner", "Tovik", MB_OK | MB_ICONSTOP);
    return 0;
  };
  const std::size_t open = c.boxInside ? 2 : 1;
  int idles = 0;
  backend->onIdle = [&](std::optional<platform::MonoTime>) {
    const auto shown = std::count_if(backend->boxes.begin(), backend->boxes.end(),
                                     [](const auto& b) { return b.open; }) +
                       std::count_if(backend->menus.begin(), backend->menus.end(),
                                     [](const auto& m) { return m.open; });
    if (++idles > 50) {  // hung: answer everything so that the test can fail
      for (auto& box : backend->boxes) backend->AnswerBox(box.modalId);
      for (auto& menu : backend->menus) backend->ChooseMenuItem(menu.modalId, 0);
      return;
    }
    if (static_cast<std::size_t>(shown) < open) return;
    if (c.signal)
      std::raise(c.signal);
    else
      backend->EndSession();
  };
  if (c.menu) {
    HMENU menu = CreatePopupMenu();
    AppendMenuA(menu, MF_STRING, 7, "&Exit");
    if (c.boxInside) PostMessageA(hWnd, WM_USER + 1, 0, 0);
    EXPECT_TRUE(TrackPopupMenu(menu, 0, 1, 1, 0, hWnd, nullptr));
    DestroyMenu(menu);
  } else {
    EXPECT_EQ(MessageBoxA(hWnd, "text", "Tovik", MB_OK | MB_ICONSTOP), IDOK);
  }
  EXPECT_LE(idles, 50) << "the end of the session left a box or menu open";
  if (c.boxInside) EXPECT_EQ(innerResult, IDOK);
  for (const auto& box : backend->boxes) EXPECT_FALSE(box.open);
  for (const auto& menu : backend->menus) EXPECT_FALSE(menu.open);
  EXPECT_EQ(backend->boxes.size() + backend->menus.size(), open);
  EXPECT_THAT(EndSessionParams(), ElementsAre(TRUE));
  MSG msg;
  EXPECT_FALSE(PeekMessageA(&msg, 0, WM_COMMAND, WM_COMMAND, PM_REMOVE)) << "nothing chosen";

  // Afterwards a box returns at once and shows nothing.
  backend->onIdle = nullptr;
  EXPECT_EQ(MessageBoxA(hWnd, "late", "Tovik", MB_OK), IDOK);
  EXPECT_EQ(backend->boxes.size() + backend->menus.size(), open);
}

INSTANTIATE_TEST_SUITE_P(Cases, SessionEndWhileOpen,
                         ::testing::Values(OpenModalCase{"BoxSigterm", false, false, SIGTERM},
                                           OpenModalCase{"MenuSighup", true, false, SIGHUP},
                                           OpenModalCase{"BoxInsideMenuSigint", true, true, SIGINT},
                                           OpenModalCase{"BoxSessionManager", false, false, 0},
                                           OpenModalCase{"BoxInsideMenuSessionManager", true, true,
                                                         0}),
                         [](const ::testing::TestParamInfo<OpenModalCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace platform_test
