// Message boxes and popup menus run nested loops: ticks go on inside them, the
// quit message ends them and the loop around them.
#include <gmock/gmock.h>

#include "platform_fixture.h"

namespace platform_test {
namespace {

using ::testing::ElementsAre;

// Boxes and menus are opened from a window handler or straight from the test, and the onIdle
// callback plays the user: it answers whatever is open by its modalId, or moves the clock to the
// next timer. MessageBoxA and TrackPopupMenu return only when their own loop has ended, so code
// after them runs later than the ticks dispatched inside. With holdBoxes set, a box stays open
// until it is answered or a quit takes it down.
TEST_F(PlatformTest, TicksKeepComingWhileABoxIsOpen) {
  backend->holdBoxes = true;
  const HWND hWnd = CreateTestWindow();
  int ticks = 0;
  int answer = -1;
  handler = [&](HWND, UINT msg, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (msg != WM_TIMER) return std::nullopt;
    // This handler is entered again while MessageBoxA is still running. The count goes up before
    // the call, so the nested ticks see 2, 3 and 4 and only count instead of opening more boxes.
    if (++ticks == 1) {
      answer = MessageBoxA(hWnd, "Boom.", "Tovik", MB_OK | MB_ICONSTOP);
      // Reached only after the box has closed, so this quit ends the outer loop and not the box.
      PostQuitMessage(0);
    }
    return 0;
  };
  backend->onIdle = [&](std::optional<platform::MonoTime> deadline) {
    tovik_test::RecordingBackend::Box* box = backend->OpenBox();
    // At the fourth tick the box is answered and the clock left alone, so no fifth tick can come
    // due.
    if (box && ticks >= 4) {
      backend->AnswerBox(box->modalId, IDOK);
    } else {
      AdvanceToDeadline(deadline);
    }
  };
  SetTimer(hWnd, 1, 1000, nullptr);
  RunLoop();

  EXPECT_EQ(ticks, 4) << "three ticks arrived inside the box";
  EXPECT_EQ(answer, IDOK);
  ASSERT_EQ(backend->boxes.size(), 1u);
  const auto& box = backend->boxes[0];
  EXPECT_EQ(box.owner, hWnd);
  EXPECT_EQ(box.caption, "Tovik");
  EXPECT_EQ(box.text, "Boom.");
  EXPECT_EQ(box.type, MB_OK | MB_ICONSTOP);
  EXPECT_FALSE(box.open);
}

// The parameter is the number of boxes open when the quit arrives.
class QuitInsideBoxes : public PlatformTest, public ::testing::WithParamInterface<int> {};

// Each tick up to the depth opens a box inside the previous one; the next tick quits.
TEST_P(QuitInsideBoxes, QuitEndsEveryBoxAndTheOuterLoop) {
  const int depth = GetParam();
  backend->holdBoxes = true;
  const HWND hWnd = CreateTestWindow();
  int ticks = 0;
  std::vector<int> answers;
  handler = [&](HWND, UINT msg, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (msg != WM_TIMER) return std::nullopt;
    // With depth 2, tick 1 opens a box, tick 2 is dispatched by that box's loop and opens another,
    // and tick 3 quits with both still open.
    if (++ticks <= depth) {
      answers.push_back(MessageBoxA(hWnd, "text", "Tovik", MB_OK));
    } else {
      PostQuitMessage(5);
    }
    return 0;
  };
  SetTimer(hWnd, 1, 1000, nullptr);

  // The exit code has to pass through each nested loop unchanged: a box that used up the quit
  // would leave the loop around it running.
  EXPECT_EQ(RunLoop(), 5);
  EXPECT_EQ(ticks, depth + 1);
  // A box ended by the quit returns IDOK, as if its one button had been pressed. The answers are
  // added as the calls unwind, innermost first.
  EXPECT_EQ(answers, std::vector<int>(depth, IDOK));
  ASSERT_EQ(backend->boxes.size(), static_cast<std::size_t>(depth));
  for (const auto& box : backend->boxes) EXPECT_FALSE(box.open) << "taken down with the quit";
}

INSTANTIATE_TEST_SUITE_P(Depth, QuitInsideBoxes, ::testing::Values(1, 2));

TEST_F(PlatformTest, BoxNotHeldIsAnsweredAtOnceAndWrittenToStandardError) {
  backend->echoBoxes = true;
  ::testing::internal::CaptureStderr();
  const int answer = MessageBoxA(0, "Not enough timers available.", "Application Error",
                                 MB_OK | MB_ICONSTOP | MB_TASKMODAL);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "Application Error: Not enough timers available.\n");
  EXPECT_EQ(answer, IDOK);
  MSG msg;
  EXPECT_FALSE(PeekMessageA(&msg, 0, 0, 0, PM_REMOVE)) << "nothing left behind in the queue";
}

// The parameter is the id of the chosen item; 0 stands for a menu dismissed without a choice.
class MenuChoice : public PlatformTest, public ::testing::WithParamInterface<UINT> {};

TEST_P(MenuChoice, ChoiceArrivesAsCommandAfterTheMenuClosed) {
  const UINT choice = GetParam();
  const HWND owner = CreateTestWindow();
  const HMENU menu = CreatePopupMenu();
  AppendMenuA(menu, MF_STRING, 42, "&Exit");
  AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
  AppendMenuA(menu, MF_STRING | MF_GRAYED, 43, "&Other");
  SetTimer(owner, 1, 1000, nullptr);
  backend->onIdle = [&](std::optional<platform::MonoTime> deadline) {
    auto* shown = backend->OpenMenuShown();
    // Answered only after a tick went through the menu's loop.
    if (shown && !MessagesOf(owner, {WM_TIMER}).empty()) {
      backend->ChooseMenuItem(shown->modalId, choice);
    } else {
      AdvanceToDeadline(deadline);
    }
  };

  // The return value tells that the menu was shown, not which item was chosen, so it is true for
  // choice 0 as well.
  EXPECT_TRUE(TrackPopupMenu(menu, TPM_LEFTALIGN | TPM_RIGHTBUTTON, 100, 200, 0, owner, nullptr));
  EXPECT_TRUE(MessagesOf(owner, {WM_COMMAND}).empty()) << "posted, not sent";
  ASSERT_EQ(backend->menus.size(), 1u);
  const auto& shown = backend->menus[0];
  EXPECT_FALSE(shown.open);
  EXPECT_EQ(shown.owner, owner);
  EXPECT_EQ(shown.at.x, 100);
  EXPECT_EQ(shown.at.y, 200);
  ASSERT_EQ(shown.items.size(), 3u);
  EXPECT_EQ(shown.items[0].text, "&Exit");
  EXPECT_EQ(shown.items[0].id, 42u);
  EXPECT_EQ(shown.items[1].flags, MF_SEPARATOR);
  EXPECT_EQ(shown.items[2].flags, MF_STRING | MF_GRAYED);

  KillTimer(owner, 1);
  // A quit lets messages already posted go first, so RunLoop still dispatches a waiting WM_COMMAND
  // before it ends.
  PostQuitMessage(0);
  log.clear();
  RunLoop();
  std::vector<WPARAM> commands;
  for (const Logged& entry : log) {
    if (entry.msg == WM_COMMAND) commands.push_back(entry.wParam);
  }
  if (choice == 0) {
    EXPECT_TRUE(commands.empty()) << "a dismissed menu commands nothing";
  } else {
    // The high word 0 marks a command from a menu, so choice 42 arrives as wParam 42.
    EXPECT_THAT(commands, ElementsAre(MAKEWPARAM(static_cast<WORD>(choice), 0)));
  }
}

INSTANTIATE_TEST_SUITE_P(Items, MenuChoice, ::testing::Values(42u, 0u));

TEST_F(PlatformTest, QuitWhileAMenuIsOpenClosesItWithoutACommand) {
  const HWND owner = CreateTestWindow();
  const HMENU menu = CreatePopupMenu();
  AppendMenuA(menu, MF_STRING, 42, "&Exit");
  backend->onIdle = [&](std::optional<platform::MonoTime>) { PostQuitMessage(2); };
  EXPECT_TRUE(TrackPopupMenu(menu, 0, 0, 0, 0, owner, nullptr));
  EXPECT_FALSE(backend->menus.at(0).open);
  // The menu's loop saw the quit first and must hand it on, or this outer loop would not end with
  // code 2.
  EXPECT_EQ(RunLoop(), 2);
  EXPECT_TRUE(MessagesOf(owner, {WM_COMMAND}).empty());
}

}  // namespace
}  // namespace platform_test
