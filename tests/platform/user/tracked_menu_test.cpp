// One tracked menu at a time: presses that keep coming while a menu is open
// (each dispatched by that menu's own loop) pop nothing, and once the menu has
// ended the next press pops a menu again.
#include <gmock/gmock.h>

#include "platform_fixture.h"

namespace platform_test {
namespace {

constexpr UINT kPress = WM_USER + 1;

TEST_F(PlatformTest, PressesWhileAMenuIsTrackedPopNothingUntilItEnds) {
  const HWND owner = CreateTestWindow();
  const HMENU menu = CreatePopupMenu();
  AppendMenuA(menu, MF_STRING, 42, "&Exit");
  std::vector<BOOL> tracked;
  std::vector<DWORD> errors;
  handler = [&](HWND, UINT msg, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (msg != kPress) return std::nullopt;
    SetLastError(0);
    tracked.push_back(TrackPopupMenu(menu, 0, 0, 0, 0, owner, nullptr));
    errors.push_back(GetLastError());
    return 0;
  };
  int idle = 0;
  backend->onIdle = [&](std::optional<platform::MonoTime>) {
    ++idle;
    if (idle == 1) {
      // Ten presses while the first menu is open.
      for (int i = 0; i < 10; ++i) PostMessageA(owner, kPress, 0, 0);
    } else if (idle == 2) {
      backend->ChooseMenuItem(backend->OpenMenuShown()->modalId, 0);
      PostMessageA(owner, kPress, 0, 0);
    } else if (auto* shown = backend->OpenMenuShown()) {
      backend->ChooseMenuItem(shown->modalId, 42);
    } else {
      PostQuitMessage(0);
    }
  };
  PostMessageA(owner, kPress, 0, 0);
  RunLoop();

  EXPECT_EQ(backend->menus.size(), 2u) << "the first menu and the one after it ended";
  std::vector<BOOL> refused(10, FALSE);
  std::vector<DWORD> busy(10, ERROR_POPUP_ALREADY_ACTIVE);
  ASSERT_EQ(tracked.size(), 12u);
  EXPECT_EQ(std::vector<BOOL>(tracked.begin(), tracked.begin() + 10), refused);
  EXPECT_EQ(std::vector<DWORD>(errors.begin(), errors.begin() + 10), busy);
  EXPECT_TRUE(tracked[10]) << "the first menu, ended with no choice";
  EXPECT_TRUE(tracked[11]) << "a press after the end pops a menu again";
  EXPECT_THAT(MessagesOf(owner, {WM_COMMAND}), ::testing::ElementsAre(WM_COMMAND));
}

}  // namespace
}  // namespace platform_test
