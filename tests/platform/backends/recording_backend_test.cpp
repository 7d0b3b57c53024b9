// The recording backend acts as a person would and delivers what the desktop
// would deliver, through the platform's queue.
#include <gmock/gmock.h>

#include <cstring>
#include <string>

#include "platform_fixture.h"

namespace platform_test {
namespace {

using ::testing::ElementsAre;

// Lies in the range for private window messages, so the tests can pick the icon callbacks out of
// the log.
constexpr UINT kTrayMessage = WM_USER + 100;

// Fills in the fields whatever the flags say, so a test can check that only the flagged ones are
// used. The record starts zeroed and the copy stops one byte short, so the tip stays terminated.
NOTIFYICONDATAA IconRecord(HWND hWnd, UINT flags, const char* tip) {
  NOTIFYICONDATAA data{};
  data.cbSize = sizeof data;
  data.hWnd = hWnd;
  data.uID = 3;
  data.uFlags = flags;
  data.uCallbackMessage = kTrayMessage;
  data.hIcon = HICON(77);
  std::strncpy(data.szTip, tip, sizeof data.szTip - 1);
  return data;
}

TEST_F(PlatformTest, ShellIconsAreRecordedAndModifiedFieldByField) {
  const HWND hWnd = CreateTestWindow();
  NOTIFYICONDATAA data =
      IconRecord(hWnd, NIF_MESSAGE | NIF_ICON | NIF_TIP, "Tovik will reboot soon...");
  EXPECT_TRUE(Shell_NotifyIconA(NIM_ADD, &data));
  EXPECT_FALSE(Shell_NotifyIconA(NIM_ADD, &data)) << "already there";

  // The icon is cleared but NIF_ICON is not given: copying the whole record would lose 77.
  NOTIFYICONDATAA tipOnly = IconRecord(hWnd, NIF_TIP, "new tip");
  tipOnly.hIcon = 0;
  EXPECT_TRUE(Shell_NotifyIconA(NIM_MODIFY, &tipOnly));
  // Icons are keyed by window and id. The reference points into the backend's own data, so it is
  // used before the delete below.
  const NOTIFYICONDATAA& shown = backend->icons.at({hWnd, 3});
  EXPECT_STREQ(shown.szTip, "new tip");
  EXPECT_EQ(shown.hIcon, HICON(77)) << "not named by the flags: unchanged";

  EXPECT_TRUE(Shell_NotifyIconA(NIM_DELETE, &data));
  EXPECT_FALSE(Shell_NotifyIconA(NIM_DELETE, &data));
  EXPECT_TRUE(backend->icons.empty());
  // Add, refused add, modify, delete, refused delete: refused calls are recorded too, and index 1
  // is the refused add.
  ASSERT_EQ(backend->shellCalls.size(), 5u);
  EXPECT_EQ(backend->shellCalls[1].message, NIM_ADD);

  // A tip that fills all 64 bytes is cut, not run on.
  std::memset(data.szTip, 'a', sizeof data.szTip);
  // All 64 bytes are 'a' with no terminator, so the recorded copy keeps 63 and ends with a null.
  Shell_NotifyIconA(NIM_ADD, &data);
  EXPECT_EQ(std::strlen(backend->shellCalls.back().data.szTip), 63u);

  // The icon was added again just above, so the refusal comes from this switch and not from a
  // missing icon.
  backend->shellAccepts = false;
  EXPECT_FALSE(Shell_NotifyIconA(NIM_MODIFY, &data));
}

TEST_F(PlatformTest, TrayDoubleClickPostsPressThenDoubleClickToTheIconsWindow) {
  const HWND hWnd = CreateTestWindow();
  NOTIFYICONDATAA data = IconRecord(hWnd, NIF_MESSAGE | NIF_ICON, "");
  Shell_NotifyIconA(NIM_ADD, &data);
  backend->TrayDoubleClick(hWnd, 3);
  backend->TrayMouse(hWnd, 3, WM_RBUTTONDOWN);
  backend->TrayMouse(hWnd, 4, WM_RBUTTONDOWN);  // no such icon: nothing
  // Queued before the loop starts, so RunLoop delivers the pending messages and then returns.
  PostQuitMessage(0);
  RunLoop();
  std::vector<std::pair<WPARAM, LPARAM>> callbacks;
  for (const Logged& entry : log) {
    if (entry.msg == kTrayMessage) callbacks.emplace_back(entry.wParam, entry.lParam);
  }
  // wParam carries the icon's id and lParam the mouse message.
  EXPECT_THAT(callbacks, ElementsAre(std::pair<WPARAM, LPARAM>{3, WM_LBUTTONDOWN},
                                     std::pair<WPARAM, LPARAM>{3, WM_LBUTTONDBLCLK},
                                     std::pair<WPARAM, LPARAM>{3, WM_RBUTTONDOWN}));
}

TEST_F(PlatformTest, ButtonClickReachesTheParentAsCommandAndTypingChangesTheText) {
  const HWND form = CreateTestWindow();
  // Class names are matched without regard to case: the kind follows the class.
  const HWND button = CreateWindowExA(0, "button", "Set", WS_CHILD | WS_VISIBLE, 0, 0, 75, 25, form,
                                      static_cast<HMENU>(11), 0, nullptr);
  const HWND edit = CreateWindowExA(0, "EDIT", "6", WS_CHILD | WS_VISIBLE, 0, 0, 75, 25, form,
                                    static_cast<HMENU>(12), 0, nullptr);
  EXPECT_EQ(backend->FindWindow("Set", platform::ControlKind::Button), button);
  EXPECT_EQ(backend->FindWindow("6", platform::ControlKind::Edit), edit);
  // Text and kind must both match.
  EXPECT_EQ(backend->FindWindow("Set", platform::ControlKind::Edit), nullptr);

  // Typing replaces the old text: the result is "7", not "67".
  backend->Type(edit, "7");
  char text[8];
  GetWindowTextA(edit, text, sizeof text);
  EXPECT_STREQ(text, "7");

  backend->Click(button);
  // Disabled before the queue is run, yet the first click must still arrive, which makes one
  // command in total.
  EnableWindow(button, FALSE);
  backend->Click(button);  // disabled: nobody can click it
  PostQuitMessage(0);
  RunLoop();
  std::vector<Logged> commands;
  for (const Logged& entry : log) {
    if (entry.msg == WM_COMMAND) commands.push_back(entry);
  }
  ASSERT_EQ(commands.size(), 1u);
  EXPECT_EQ(commands[0].hwnd, form);
  EXPECT_EQ(LOWORD(commands[0].wParam), 11);
  EXPECT_EQ(HIWORD(commands[0].wParam), BN_CLICKED);
  EXPECT_EQ(static_cast<HWND>(commands[0].lParam), button);
}

TEST_F(PlatformTest, TheCloseBoxDestroysAWindowThroughItsProcedure) {
  const HWND hWnd = CreateTestWindow(WS_OVERLAPPED | WS_CAPTION | WS_VISIBLE);
  backend->CloseWindow(hWnd);
  PostQuitMessage(0);
  RunLoop();
  // Each message leads to the next: default handling turns the close command into WM_CLOSE, and
  // that into destroying the window.
  EXPECT_THAT(MessagesOf(hWnd, {WM_SYSCOMMAND, WM_CLOSE, WM_DESTROY}),
              ElementsAre(WM_SYSCOMMAND, WM_CLOSE, WM_DESTROY));
  EXPECT_FALSE(IsWindow(hWnd));
  // The backend has to forget the window as well.
  EXPECT_FALSE(backend->windows.count(hWnd));
}

}  // namespace
}  // namespace platform_test
