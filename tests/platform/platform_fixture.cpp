/*
 * Gives each test a freshly reset platform, a recording backend and a window class whose procedure
 * logs what it receives. RunLoop dispatches messages to that procedure, which logs them, offers
 * them to the test's handler and otherwise falls back to DefWindowProcA. The idle hook moves the
 * test clock on instead of waiting. The log and the handler are static because a window procedure
 * has no fixture pointer, so SetUp has to clear them between tests.
 */
#include "platform_fixture.h"

#include <algorithm>
#include <memory>

namespace platform_test {

std::function<std::optional<LRESULT>(HWND, UINT, WPARAM, LPARAM)> PlatformTest::handler;
std::vector<Logged> PlatformTest::log;

namespace {
LRESULT CALLBACK TestWindowProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  PlatformTest::log.push_back(Logged{hWnd, msg, wParam, lParam});
  if (PlatformTest::handler) {
    // A result of 0 still counts as an answer; an empty optional is what passes the message on to
    // DefWindowProcA.
    if (const auto result = PlatformTest::handler(hWnd, msg, wParam, lParam)) return *result;
  }
  return DefWindowProcA(hWnd, msg, wParam, lParam);
}
}  // namespace

void PlatformTest::SetUp() {
  platform::ResetForTest();
  log.clear();
  handler = nullptr;
  auto headless = std::make_unique<tovik_test::RecordingBackend>();
  // The plain pointer is taken before SetBackend receives the ownership, because headless is empty
  // after the move.
  backend = headless.get();
  backend->echoBoxes = false;
  backend->onIdle = [this](std::optional<platform::MonoTime> deadline) {
    AdvanceToDeadline(deadline);
  };
  platform::SetBackend(std::move(headless));

  WNDCLASSA wc{};
  wc.lpfnWndProc = TestWindowProc;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.lpszClassName = "TestWindow";
  ASSERT_TRUE(RegisterClassA(&wc));
}

void PlatformTest::TearDown() {
  // Cleared before the reset, so that messages sent while windows go away cannot reach a handler
  // that refers to the finished test's variables.
  handler = nullptr;
  platform::ResetForTest();
  // The backend outlives the fixture; its idle hook must not.
  if (backend) backend->onIdle = nullptr;
}

HWND PlatformTest::CreateTestWindow(DWORD style, HWND parent, int id, const char* text) {
  return CreateWindowExA(0, "TestWindow", text, style, 10, 20, 300, 200, parent,
                         static_cast<HMENU>(id), GetModuleHandleA(nullptr), nullptr);
}

PlatformTest::FontedLabel PlatformTest::CreateLabelWithFont(LONG lfHeight) {
  FontedLabel result{};
  result.label = CreateWindowExA(0, "STATIC", "", WS_CHILD, 0, 0, 10, 10, CreateTestWindow(),
                                 static_cast<HMENU>(1), 0, nullptr);
  result.logFont.lfHeight = lfHeight;
  result.font = CreateFontIndirectA(&result.logFont);
  SendMessageA(result.label, WM_SETFONT, (WPARAM)result.font, 0);
  return result;
}

std::vector<UINT> PlatformTest::MessagesOf(HWND hWnd, std::vector<UINT> only) const {
  std::vector<UINT> result;
  for (const Logged& entry : log) {
    if (entry.hwnd != hWnd) continue;
    if (only.empty() || std::find(only.begin(), only.end(), entry.msg) != only.end()) {
      result.push_back(entry.msg);
    }
  }
  return result;
}

int PlatformTest::RunLoop() {
  MSG msg{};
  while (GetMessageA(&msg, 0, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  return static_cast<int>(msg.wParam);
}

void PlatformTest::AdvanceToDeadline(std::optional<platform::MonoTime> deadline) {
  // A loop that waits with nothing to wait for would hang the test: end it.
  if (!deadline || ++idleCalls_ > 100'000) {
    ADD_FAILURE() << "the loop blocked with nothing that could wake it";
    // Posting WM_QUIT makes GetMessageA return 0, so RunLoop ends and returns -1 after the failure
    // is recorded.
    PostQuitMessage(-1);
    return;
  }
  clock.AdvanceTo(*deadline);
}

}  // namespace platform_test
