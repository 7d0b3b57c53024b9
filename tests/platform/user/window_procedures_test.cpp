// Window creation and destruction messages, window procedures and window longs.
#include <gmock/gmock.h>

#include "platform_fixture.h"

namespace platform_test {
namespace {

using ::testing::ElementsAre;

// Most tests place a lambda in handler: an empty optional lets a message go on to its default
// handling, while a value becomes its result. The log keeps the order of arrival, and MessagesOf
// picks out one window's part of it. CreateSeen holds what a handler saw during creation, for
// checking afterwards. HookProc reaches the procedure it replaced through previousProc, which must
// be set before a message arrives, and it shares calls with the handler behind it.
struct CreateSeen {
  bool seen = false;
  CREATESTRUCTA cs{};
  std::string name;
};

TEST_F(PlatformTest, CreateSendsNcCreateThenCreateWithTheCreateStruct) {
  CreateSeen nc;
  CreateSeen create;
  int param = 0;
  handler = [&](HWND, UINT msg, WPARAM, LPARAM lParam) -> std::optional<LRESULT> {
    if (msg == WM_NCCREATE || msg == WM_CREATE) {
      CreateSeen& seen = msg == WM_NCCREATE ? nc : create;
      seen.seen = true;
      // lParam points to data that is good only during the message, so the struct is copied and
      // the name it points to goes into a string of its own.
      seen.cs = *reinterpret_cast<CREATESTRUCTA*>(lParam);
      seen.name = seen.cs.lpszName;
    }
    return std::nullopt;
  };
  const HWND hWnd = CreateWindowExA(WS_EX_TOOLWINDOW, "testwindow", "Caption", WS_POPUP, 1, 2, 30,
                                    40, 0, 0, GetModuleHandleA(nullptr), &param);
  ASSERT_NE(hWnd, nullptr);
  // The window is created hidden, so no size, move or show message comes between or after these
  // two.
  EXPECT_THAT(MessagesOf(hWnd), ElementsAre(WM_NCCREATE, WM_CREATE));
  for (const CreateSeen* seen : {&nc, &create}) {
    ASSERT_TRUE(seen->seen);
    // The creation parameter is handed through untouched, so comparing addresses is enough.
    EXPECT_EQ(seen->cs.lpCreateParams, &param);
    EXPECT_EQ(seen->name, "Caption");
    EXPECT_EQ(seen->cs.x, 1);
    EXPECT_EQ(seen->cs.y, 2);
    EXPECT_EQ(seen->cs.cx, 30);
    EXPECT_EQ(seen->cs.cy, 40);
    EXPECT_EQ(static_cast<DWORD>(seen->cs.style), WS_POPUP);
    EXPECT_EQ(seen->cs.dwExStyle, WS_EX_TOOLWINDOW);
  }
  EXPECT_EQ(backend->windows.at(hWnd).info.text, "Caption");
  EXPECT_EQ(backend->windows.at(hWnd).info.kind, platform::ControlKind::Window);
}

TEST_F(PlatformTest, CreateFailsForUnknownClassOrRefusedCreation) {
  EXPECT_EQ(CreateWindowExA(0, "NoSuchClass", "", 0, 0, 0, 0, 0, 0, 0, 0, nullptr), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_CANNOT_FIND_WND_CLASS);
  // The class exists, but a WS_CHILD window without a parent is refused.
  EXPECT_EQ(CreateWindowExA(0, "EDIT", "", WS_CHILD, 0, 0, 0, 0, 0, 0, 0, nullptr), nullptr);

  handler = [](HWND, UINT msg, WPARAM, LPARAM) -> std::optional<LRESULT> {
    // A result of -1 from WM_CREATE refuses the window.
    if (msg == WM_CREATE) return -1;
    return std::nullopt;
  };
  EXPECT_EQ(CreateTestWindow(), nullptr);
  ASSERT_FALSE(log.empty());
  // The caller gets only a null handle, so the refused window's handle has to be read from the
  // log.
  const HWND refused = log.front().hwnd;
  // The window already exists when WM_CREATE is sent, so refusing it goes through the normal
  // destruction and leaves nothing in the backend.
  EXPECT_THAT(MessagesOf(refused), ElementsAre(WM_NCCREATE, WM_CREATE, WM_DESTROY, WM_NCDESTROY));
  EXPECT_FALSE(IsWindow(refused));
  EXPECT_TRUE(backend->windows.empty());
}

TEST_F(PlatformTest, DestroyReachesTheWindowThenItsChildrenAndInvalidatesThem) {
  const HWND parent = CreateTestWindow(WS_OVERLAPPED | WS_CAPTION | WS_VISIBLE);
  const HWND child = CreateTestWindow(WS_CHILD | WS_VISIBLE, parent, 7);
  const HWND grandchild = CreateTestWindow(WS_CHILD, child, 8);
  ASSERT_NE(grandchild, nullptr);
  SetTimer(parent, 1, 1000, nullptr);
  // Creating the three windows logged messages as well; only those of the destruction are compared
  // below.
  log.clear();

  ASSERT_TRUE(DestroyWindow(parent));

  std::vector<std::pair<HWND, UINT>> order;
  for (const Logged& entry : log) order.emplace_back(entry.hwnd, entry.msg);
  // WM_DESTROY runs from the parent down and WM_NCDESTROY from the grandchild back up, so a window
  // handling WM_DESTROY can still use its children.
  EXPECT_THAT(order,
              ElementsAre(std::pair{parent, WM_DESTROY}, std::pair{child, WM_DESTROY},
                          std::pair{grandchild, WM_DESTROY}, std::pair{grandchild, WM_NCDESTROY},
                          std::pair{child, WM_NCDESTROY}, std::pair{parent, WM_NCDESTROY}));
  for (HWND hWnd : {parent, child, grandchild}) EXPECT_FALSE(IsWindow(hWnd));
  EXPECT_TRUE(backend->windows.empty());
  EXPECT_FALSE(DestroyWindow(parent));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
  EXPECT_FALSE(KillTimer(parent, 1)) << "the window's timers go with it";
}

TEST_F(PlatformTest, DestroyWindowFromItsOwnDestroyMessageIsHarmless) {
  const HWND hWnd = CreateTestWindow();
  handler = [](HWND h, UINT msg, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (msg == WM_DESTROY) {
      // The nested call reports success but starts no second round, so each of the two messages is
      // still seen once.
      EXPECT_TRUE(DestroyWindow(h));
    }
    return std::nullopt;
  };
  log.clear();
  EXPECT_TRUE(DestroyWindow(hWnd));
  EXPECT_THAT(MessagesOf(hWnd), ElementsAre(WM_DESTROY, WM_NCDESTROY));
}

// A hook as a component would install one: the new procedure sees the message
// first and passes it on to the one it replaced.
std::vector<std::string> calls;
// A window procedure is a plain function and can capture nothing, so the procedure to chain to is
// kept here.
WNDPROC previousProc = nullptr;

// The hook passes on every message, not just WM_USER, so the window keeps its normal behaviour.
// Adding 1 to the WM_USER result shows that the hook ran around the old procedure and not in place
// of it.
LRESULT CALLBACK HookProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_USER) calls.push_back("hook");
  const LRESULT result = CallWindowProcA(previousProc, hWnd, msg, wParam, lParam);
  return msg == WM_USER ? result + 1 : result;
}

TEST_F(PlatformTest, ReplacedProcedureRunsFirstAndChainsToThePreviousOne) {
  calls.clear();
  const HWND hWnd = CreateTestWindow();
  handler = [](HWND, UINT msg, WPARAM wParam, LPARAM) -> std::optional<LRESULT> {
    if (msg != WM_USER) return std::nullopt;
    calls.push_back("window");
    return static_cast<LRESULT>(wParam * 10);
  };
  const LONG_PTR original = GetWindowLongPtrA(hWnd, GWLP_WNDPROC);
  // Setting the procedure returns the one it replaces, so the hook needs no separate read to learn
  // what to call.
  previousProc = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrA(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&HookProc)));
  EXPECT_EQ(reinterpret_cast<LONG_PTR>(previousProc), original);
  EXPECT_EQ(GetWindowLongPtrA(hWnd, GWLP_WNDPROC), reinterpret_cast<LONG_PTR>(&HookProc));

  // The handler returns 4 * 10 = 40 and the hook adds 1.
  EXPECT_EQ(SendMessageA(hWnd, WM_USER, 4, 0), 41);
  EXPECT_EQ(calls, (std::vector<std::string>{"hook", "window"}));

  // Through the queue as well: dispatch calls the current procedure.
  calls.clear();
  PostMessageA(hWnd, WM_USER, 1, 0);
  PostQuitMessage(0);
  RunLoop();
  EXPECT_EQ(calls, (std::vector<std::string>{"hook", "window"}));
}

TEST_F(PlatformTest, WindowLongsArePointerSizedAndReturnThePreviousValue) {
  const HWND owner = CreateTestWindow();
  // For a child window the menu argument is its id, which is what GWL_ID reads back.
  const HWND hWnd = CreateTestWindow(WS_CHILD, owner, 42);
  int object = 0;
  const auto pointer = reinterpret_cast<LONG_PTR>(&object);
  // User data starts at 0, so the first call returns 0 as the previous value and not as an error.
  EXPECT_EQ(SetWindowLongPtrA(hWnd, GWLP_USERDATA, pointer), 0);
  EXPECT_EQ(SetWindowLongPtrA(hWnd, GWLP_USERDATA, 5), pointer);
  EXPECT_EQ(GetWindowLongPtrA(hWnd, GWLP_USERDATA), 5);
  EXPECT_EQ(GetWindowLongA(hWnd, GWL_ID), 42);
  EXPECT_EQ(static_cast<DWORD>(GetWindowLongA(hWnd, GWL_STYLE)), WS_CHILD);
  EXPECT_EQ(SetWindowLongA(hWnd, GWL_ID, 43), 42);
  // The 32-bit and the pointer-sized form work on the same value: what one sets, the other reads.
  EXPECT_EQ(GetWindowLongPtrA(hWnd, GWLP_ID), 43);
  EXPECT_EQ(GetWindowLongPtrA(hWnd, GWLP_HWNDPARENT), static_cast<LONG_PTR>(owner.Value()));

  // As on 64-bit Windows: the 32-bit form refuses what holds a pointer and cuts
  // the rest to 32 bits.
  EXPECT_EQ(GetWindowLongA(hWnd, GWLP_WNDPROC), 0);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_INDEX);
  // Bit 40 lies outside the low 32 bits, so only the 7 is left in the short form.
  SetWindowLongPtrA(hWnd, GWLP_USERDATA, (LONG_PTR{1} << 40) | 7);
  EXPECT_EQ(GetWindowLongA(hWnd, GWLP_USERDATA), 7);

  EXPECT_EQ(GetWindowLongA(hWnd, 12345), 0);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_INDEX);
  DestroyWindow(hWnd);
  // A destroyed window gives 0 too, which alone looks like an earlier value of 0; the last error
  // tells them apart.
  EXPECT_EQ(SetWindowLongPtrA(hWnd, GWLP_USERDATA, 1), 0);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
  EXPECT_EQ(SendMessageA(hWnd, WM_USER, 0, 0), 0);
}

TEST_F(PlatformTest, DefWindowProcKeepsTextAndFont) {
  const HWND hWnd = CreateTestWindow(WS_OVERLAPPED | WS_CAPTION, 0, 0, "Tovik");
  EXPECT_EQ(GetWindowTextLengthA(hWnd), 5);
  ASSERT_TRUE(SetWindowTextA(hWnd, "Tovik - Dunmere Inc."));
  char buffer[64];
  // The length returned leaves out the terminator: 20 characters, although 21 bytes are written.
  EXPECT_EQ(GetWindowTextA(hWnd, buffer, sizeof buffer), 20);
  EXPECT_STREQ(buffer, "Tovik - Dunmere Inc.");
  // A buffer of 6 holds five characters and the terminator.
  EXPECT_EQ(GetWindowTextA(hWnd, buffer, 6), 5) << "cut to the buffer, terminator included";
  EXPECT_STREQ(buffer, "Tovik");
  EXPECT_EQ(backend->windows.at(hWnd).info.text, "Tovik - Dunmere Inc.");
  // The text functions work by sending messages, so a window's own procedure can step in. The four
  // entries match the four calls in order.
  EXPECT_THAT(MessagesOf(hWnd, {WM_SETTEXT, WM_GETTEXT, WM_GETTEXTLENGTH}),
              ElementsAre(WM_GETTEXTLENGTH, WM_SETTEXT, WM_GETTEXT, WM_GETTEXT));

  LOGFONTA font{};
  font.lfHeight = -15;
  const HFONT hFont = CreateFontIndirectA(&font);
  SendMessageA(hWnd, WM_SETFONT, (WPARAM)hFont, 0);
  EXPECT_EQ(static_cast<HFONT>(SendMessageA(hWnd, WM_GETFONT, 0, 0)), hFont);
  // The backend is given the font's description, not the handle, so it has no need to look up font
  // objects.
  EXPECT_EQ(backend->windows.at(hWnd).font.lfHeight, -15);
}

TEST_F(PlatformTest, CloseAndSystemCommandsTakeTheDefaultRoute) {
  const HWND closed = CreateTestWindow();
  // No handler is set, so the default handling does it all: SC_CLOSE leads to WM_CLOSE, and
  // WM_CLOSE destroys the window.
  SendMessageA(closed, WM_SYSCOMMAND, SC_CLOSE, 0);
  EXPECT_THAT(MessagesOf(closed, {WM_SYSCOMMAND, WM_CLOSE, WM_DESTROY}),
              ElementsAre(WM_SYSCOMMAND, WM_CLOSE, WM_DESTROY));
  EXPECT_FALSE(IsWindow(closed));

  const HWND minimised = CreateTestWindow(WS_OVERLAPPED | WS_CAPTION | WS_VISIBLE);
  SendMessageA(minimised, WM_SYSCOMMAND, SC_MINIMIZE, 0);
  EXPECT_TRUE(IsIconic(minimised));
  EXPECT_EQ(backend->windows.at(minimised).shown, SW_MINIMIZE);

  // The default answer is TRUE, which lets the session end.
  EXPECT_EQ(SendMessageA(minimised, WM_QUERYENDSESSION, 0, 0), TRUE);
}

TEST_F(PlatformTest, PredefinedControlClassesExistAndKeepText) {
  const HWND form = CreateTestWindow();
  // The names vary in case because class lookup ignores it.
  for (const char* name : {"EDIT", "Button", "static"}) {
    WNDCLASSA wc{};
    ASSERT_TRUE(GetClassInfoA(0, name, &wc)) << name;
    // These classes have no procedure of their own; the text set below is kept by DefWindowProcA
    // itself.
    EXPECT_EQ(wc.lpfnWndProc, &DefWindowProcA);
    const HWND control = CreateWindowExA(0, name, "text", WS_CHILD | WS_VISIBLE, 0, 0, 50, 20, form,
                                         static_cast<HMENU>(3), 0, nullptr);
    ASSERT_NE(control, nullptr);
    SetWindowTextA(control, "changed");
    char buffer[16];
    GetWindowTextA(control, buffer, sizeof buffer);
    EXPECT_STREQ(buffer, "changed");
  }
  WNDCLASSA again{};
  again.lpfnWndProc = DefWindowProcA;
  again.lpszClassName = "edit";
  // "edit" differs from the predefined "EDIT" only in case, so the name counts as taken.
  EXPECT_FALSE(RegisterClassA(&again));
  EXPECT_EQ(GetLastError(), ERROR_CLASS_ALREADY_EXISTS);
}

}  // namespace
}  // namespace platform_test
