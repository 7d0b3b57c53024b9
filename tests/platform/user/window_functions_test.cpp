// Showing, placing, focusing and measuring windows.
#include <gmock/gmock.h>

#include "platform_fixture.h"

namespace platform_test {
namespace {

using ::testing::ElementsAre;

// A window function is called and its effect is checked in up to three places: the return value,
// the messages in log, and the state the backend holds for that window. Tests that check an exact
// run of messages clear log first, since creating windows fills it too. Expected sizes are worked
// out from the backend's own margins, dpi and text extents, so they hold whatever values it uses.
TEST_F(PlatformTest, ShowWindowSendsShowWindowOnlyOnChangeAndTracksIconicState) {
  const HWND hWnd = CreateTestWindow();
  EXPECT_FALSE(IsWindowVisible(hWnd));
  EXPECT_FALSE(ShowWindow(hWnd, SW_SHOWNORMAL)) << "returns whether it was visible";
  EXPECT_TRUE(IsWindowVisible(hWnd));
  EXPECT_TRUE(ShowWindow(hWnd, SW_SHOW));
  EXPECT_TRUE(ShowWindow(hWnd, SW_MINIMIZE));
  EXPECT_TRUE(IsIconic(hWnd));
  // A minimised window still counts as visible, so restoring it returns TRUE.
  EXPECT_TRUE(ShowWindow(hWnd, SW_RESTORE));
  EXPECT_FALSE(IsIconic(hWnd));
  EXPECT_TRUE(ShowWindow(hWnd, SW_HIDE));
  EXPECT_FALSE(ShowWindow(hWnd, SW_HIDE));
  EXPECT_FALSE(IsWindowVisible(hWnd));

  std::vector<WPARAM> shown;
  for (const Logged& entry : log) {
    if (entry.hwnd == hWnd && entry.msg == WM_SHOWWINDOW) shown.push_back(entry.wParam);
  }
  // Of the six calls only the first show and the first hide change visibility; minimising,
  // restoring and repeated calls send no WM_SHOWWINDOW.
  EXPECT_THAT(shown, ElementsAre(TRUE, FALSE));
  EXPECT_FALSE(backend->windows.at(hWnd).visible);
  EXPECT_EQ(backend->windows.at(hWnd).shown, SW_HIDE);
}

TEST_F(PlatformTest, ChildIsVisibleOnlyWhileItsParentIs) {
  const HWND parent = CreateTestWindow();
  const HWND child = CreateTestWindow(WS_CHILD | WS_VISIBLE, parent, 1);
  EXPECT_EQ(GetParent(child), parent);
  EXPECT_EQ(GetParent(parent), nullptr);
  // The child has WS_VISIBLE from its creation, so it is the hidden parent alone that makes this
  // false.
  EXPECT_FALSE(IsWindowVisible(child));
  ShowWindow(parent, SW_SHOW);
  EXPECT_TRUE(IsWindowVisible(child));
}

TEST_F(PlatformTest, ClientAreaIsTheFrameLessTheBackendsMargins) {
  const HWND form = CreateTestWindow(WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU);
  // The arguments are position and size, while RECT holds edges: right is 100 + 300 = 400 and
  // bottom is 50 + 200 = 250.
  ASSERT_TRUE(MoveWindow(form, 100, 50, 300, 200, TRUE));
  RECT rect{};
  GetWindowRect(form, &rect);
  EXPECT_EQ(rect.left, 100);
  EXPECT_EQ(rect.bottom, 250);
  const RECT margins = backend->FrameMargins(WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU);
  // A client rect starts at 0, 0, so its right and bottom are the width and height.
  GetClientRect(form, &rect);
  EXPECT_EQ(rect.right, 300 - margins.left - margins.right);
  EXPECT_EQ(rect.bottom, 200 - margins.top - margins.bottom);
  EXPECT_EQ(backend->windows.at(form).info.rect.right, 400);

  // A child sits in the parent's client area; its window rect is on the screen.
  const HWND child = CreateWindowExA(0, "BUTTON", "Set", WS_CHILD, 8, 16, 75, 25, form,
                                     static_cast<HMENU>(1), 0, nullptr);
  GetWindowRect(child, &rect);
  // Three offsets add up: the form's place on the screen, its left margin, and the child's place
  // in the client area.
  EXPECT_EQ(rect.left, 100 + margins.left + 8);
  EXPECT_EQ(rect.top, 50 + margins.top + 16);
  GetClientRect(child, &rect);
  EXPECT_EQ(rect.right, 75);
  EXPECT_EQ(rect.bottom, 25);
}

TEST_F(PlatformTest, FocusMovesWithKillFocusThenSetFocus) {
  const HWND form = CreateTestWindow();
  const HWND first = CreateTestWindow(WS_CHILD, form, 1);
  const HWND second = CreateTestWindow(WS_CHILD, form, 2);
  EXPECT_EQ(SetFocus(first), nullptr);
  log.clear();
  EXPECT_EQ(SetFocus(second), first);
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[0].hwnd, first);
  EXPECT_EQ(log[0].msg, WM_KILLFOCUS);
  // Each message names the other window: WM_KILLFOCUS the one gaining the focus, WM_SETFOCUS the
  // one losing it.
  EXPECT_EQ(log[0].wParam, (WPARAM)second);
  EXPECT_EQ(log[1].hwnd, second);
  EXPECT_EQ(log[1].msg, WM_SETFOCUS);
  EXPECT_EQ(log[1].wParam, (WPARAM)first);
  EXPECT_EQ(GetFocus(), second);
  EXPECT_EQ(backend->focus, second);

  // The focus is on a child here, so destroying its parent has to clear it as well.
  DestroyWindow(form);
  EXPECT_EQ(GetFocus(), nullptr) << "focus goes with the window";
}

TEST_F(PlatformTest, ForegroundAndEnabledStateReachTheBackend) {
  const HWND form = CreateTestWindow();
  EXPECT_TRUE(SetForegroundWindow(form));
  EXPECT_EQ(GetForegroundWindow(), form);
  EXPECT_EQ(backend->foreground, form);
  // The return value tells whether the window was disabled before the call, not whether the call
  // worked.
  EXPECT_FALSE(EnableWindow(form, FALSE)) << "was enabled";
  EXPECT_FALSE(backend->windows.at(form).enabled);
  EXPECT_TRUE(EnableWindow(form, TRUE)) << "was disabled";
  EXPECT_TRUE(backend->windows.at(form).enabled);
  EXPECT_FALSE(SetForegroundWindow(0));
}

TEST_F(PlatformTest, TextIsMeasuredInTheWindowsFontAtTheBackendsDpi) {
  backend->dpi = 120;
  const auto [label, font, hFont] = CreateLabelWithFont(-20);

  const HDC dc = GetDC(label);
  ASSERT_NE(dc, nullptr);
  EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSY), 120);
  SIZE size{};
  // The count of 5 limits the measuring to "06:00"; the rest of the string must not add to the
  // width.
  ASSERT_TRUE(GetTextExtentPoint32A(dc, "06:00:00", 5, &size));
  const SIZE expected = backend->TextExtent(font, "06:00");
  EXPECT_EQ(size.cx, expected.cx);
  EXPECT_EQ(size.cy, expected.cy);
  EXPECT_EQ(ReleaseDC(label, dc), 1);
  EXPECT_FALSE(GetTextExtentPoint32A(dc, "x", 1, &size)) << "released";
  EXPECT_TRUE(DeleteObject(hFont));
  // The first call ended the handle, so deleting it again fails.
  EXPECT_FALSE(DeleteObject(hFont));
}

TEST_F(PlatformTest, ScreenMetricsAndCursorComeFromTheBackend) {
  backend->desktop = RECT{-1280, 0, 1920, 1080};
  backend->cursor = POINT{12, 34};
  EXPECT_EQ(GetSystemMetrics(SM_XVIRTUALSCREEN), -1280);
  // The desktop reaches left of the origin, so its width is 1920 - (-1280) = 3200.
  EXPECT_EQ(GetSystemMetrics(SM_CXVIRTUALSCREEN), 3200);
  EXPECT_EQ(GetSystemMetrics(SM_CYVIRTUALSCREEN), 1080);
  POINT p{};
  ASSERT_TRUE(GetCursorPos(&p));
  EXPECT_EQ(p.x, 12);
  EXPECT_EQ(p.y, 34);
}

}  // namespace
}  // namespace platform_test
