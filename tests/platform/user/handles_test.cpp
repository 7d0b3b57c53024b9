// Handles are never reused while the process lives, whatever their kind.
#include <set>

#include "platform_fixture.h"

namespace platform_test {
namespace {

// Collects the numeric values of windows, controls, menus, icons, fonts and device contexts in one
// set, so a value repeated within a kind or across kinds fails the insertion. Each pass destroys
// what it made, which would give a reusing allocator its chance, and each round ends with a reset
// of the platform. The second test uses destroyed handles, and one of the wrong kind, and expects
// plain failure.
TEST_F(PlatformTest, HandlesOfEveryKindAreDistinctAndNeverReused) {
  std::set<std::uint32_t> seen;
  const auto fresh = [&](auto h) {
    const std::uint32_t handle = h.Value();
    EXPECT_NE(handle, 0u);
    EXPECT_TRUE(seen.insert(handle).second) << "handle " << handle << " came back";
  };
  // One bit per pixel: 32 rows of 4 bytes, serving as both masks.
  const BYTE mask[32 * 4] = {};
  LOGFONTA font{};
  for (int round = 0; round < 3; ++round) {
    for (int i = 0; i < 5; ++i) {
      const HWND hWnd = CreateTestWindow();
      fresh(hWnd);
      fresh(CreateWindowExA(0, "EDIT", "", WS_CHILD, 0, 0, 1, 1, hWnd, 0, 0, nullptr));
      const HMENU menu = CreatePopupMenu();
      fresh(menu);
      const HICON icon = CreateIcon(0, 32, 32, 1, 1, mask, mask);
      fresh(icon);
      fresh(CopyIcon(icon));
      const HFONT hFont = CreateFontIndirectA(&font);
      fresh(hFont);
      const HDC dc = GetDC(hWnd);
      fresh(dc);
      ReleaseDC(hWnd, dc);
      DeleteObject(hFont);
      DestroyIcon(icon);
      DestroyMenu(menu);
      DestroyWindow(hWnd);
    }
    platform::ResetForTest();  // even a reset between tests hands out new values
    // The reset is followed by registering the window class anew, for the next round's
    // CreateTestWindow.
    ASSERT_TRUE(RegisterClassA([] {
      static WNDCLASSA wc{};
      wc.lpfnWndProc = DefWindowProcA;
      wc.lpszClassName = "TestWindow";
      return &wc;
    }()));
  }
  EXPECT_FALSE(seen.count(GetModuleHandleA(nullptr).Value()));
}

TEST_F(PlatformTest, StaleHandlesAreRejected) {
  const HWND hWnd = CreateTestWindow();
  const HMENU menu = CreatePopupMenu();
  DestroyWindow(hWnd);
  DestroyMenu(menu);
  EXPECT_FALSE(IsWindow(hWnd));
  EXPECT_FALSE(ShowWindow(hWnd, SW_SHOW));
  EXPECT_FALSE(AppendMenuA(menu, MF_STRING, 1, "&Exit"));
  EXPECT_FALSE(TrackPopupMenu(menu, 0, 0, 0, 0, 0, nullptr));
  EXPECT_FALSE(DestroyMenu(menu));
  // The value did belong to a window, so this shows that the kind is checked too.
  EXPECT_FALSE(DestroyIcon(HICON(hWnd.Value()))) << "a window handle is no icon";
}

}  // namespace
}  // namespace platform_test
