// MessageBoxA and TrackPopupMenu. Each opens its box or menu in the backend
// under a fresh id and runs a nested loop of ours, so timers and other messages
// keep being dispatched, until the backend calls EndModal with that id. A
// WM_QUIT taken by the nested loop ends the box or menu and is posted again so
// that the loop around it ends as well. The end of the session ends every box
// and menu at once (and opens none), so the program can end in order. As on
// Windows, the thread tracks one menu at a time: a TrackPopupMenu made while
// one is open (a handler run by the menu's own loop) fails, so presses that
// keep coming cannot stack menus inside each other.
#include "modal.h"

#include <map>
#include <string>

#include "menus.h"
#include "message_queue.h"
#include "services.h"
#include "session_end.h"

namespace platform {

namespace {
struct ModalState {
  bool done = false;
  int result = 0;
};

std::map<int, ModalState>& Modals() {
  static std::map<int, ModalState> modals;
  return modals;
}

int nextModalId = 1;  // never reused, so a late answer to an old box is ignored
bool menuTracked = false;

int OpenModal() {
  const int id = nextModalId++;
  Modals().emplace(id, ModalState{});
  return id;
}

// Runs until the modal id is ended; returns its result, or quitResult when
// WM_QUIT ended it.
int RunModal(int id, int quitResult) {
  auto& modals = Modals();
  for (;;) {
    const auto it = modals.find(id);
    if (it == modals.end()) return quitResult;  // the platform was reset meanwhile
    if (SessionEnded()) {
      modals.erase(it);
      CurrentBackend().CloseModal(id);
      return quitResult;
    }
    if (it->second.done) {
      const int result = it->second.result;
      modals.erase(it);
      // An EndModal that found the loop waiting asked for a wake-up it no longer needs.
      TakeLoopWake();
      return result;
    }
    MSG msg;
    const BOOL got = GetMessageA(&msg, 0, 0, 0);
    if (got == 0) {
      modals.erase(id);
      CurrentBackend().CloseModal(id);
      PostQuitMessage(static_cast<int>(msg.wParam));
      return quitResult;
    }
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
}
}  // namespace

void EndModal(int modalId, int result) {
  auto& modals = Modals();
  const auto it = modals.find(modalId);
  if (it == modals.end() || it->second.done) return;
  it->second.done = true;
  it->second.result = result;
  // The nested loop may be blocked in GetMessageA with nothing posted.
  RequestLoopWake();
}

void ResetModal() {
  Modals().clear();
  menuTracked = false;
}

}  // namespace platform

int MessageBoxA(HWND hWnd, LPCSTR text, LPCSTR caption, UINT type) {
  using namespace platform;
  if (SessionEnded()) return IDOK;
  const int id = OpenModal();
  CurrentBackend().OpenMessageBox(id, hWnd, text ? text : "", caption ? caption : "Error", type);
  // A box that WM_QUIT took down counts as answered with its only button.
  return RunModal(id, IDOK);
}

BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int reserved, HWND hWnd,
                    const RECT* rect) {
  using namespace platform;
  (void)flags;  // alignment and mouse button are the desktop's business
  (void)reserved;
  (void)rect;
  const std::vector<MenuEntry>* items = MenuItems(menu);
  if (!items) {
    SetLastError(ERROR_INVALID_MENU_HANDLE);
    return FALSE;
  }
  if (SessionEnded()) return TRUE;
  if (menuTracked) {
    SetLastError(ERROR_POPUP_ALREADY_ACTIVE);
    return FALSE;
  }
  const std::vector<MenuEntry> shown = *items;  // a handler may destroy the menu meanwhile
  const int id = OpenModal();
  menuTracked = true;
  struct Untrack {
    ~Untrack() { menuTracked = false; }
  } untrack;
  CurrentBackend().OpenMenu(id, hWnd, shown, POINT{x, y});
  const int chosen = RunModal(id, 0);
  // After the menu has closed, as on Windows: the command is posted, not sent.
  if (chosen != 0 && IsWindow(hWnd)) {
    PostMessageA(hWnd, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(chosen), 0), 0);
  }
  return TRUE;
}
