// CreateWindowExA and DestroyWindow.
#include <string>

#include "handles.h"
#include "message_queue.h"
#include "services.h"
#include "timers.h"
#include "window_classes.h"
#include "window_table.h"

namespace platform {

namespace {
// WM_DESTROY reaches a window before its children, WM_NCDESTROY after them; the
// backend hears of children first, so it never holds a child whose parent is gone.
// Owned top-level windows go with their owner, as on Windows.
void DestroyTree(HWND hWnd, bool sendDestroy) {
  // A handle with no entry returns at once, so a window whose procedure has already destroyed it
  // can be passed here again.
  WindowEntry* entry = FindWindowEntry(hWnd);
  if (!entry) return;
  // Marked before the first message: a DestroyWindow call made from a handler then returns TRUE
  // without starting a second teardown.
  entry->destroying = true;
  if (sendDestroy) SendMessageA(hWnd, WM_DESTROY, 0, 0);
  // The list is a copy of the handles, so entries may vanish while it is walked. Each handle is
  // looked up again because a handler run for an earlier one may have destroyed it.
  for (HWND child : WindowsOwnedBy(hWnd)) {
    const WindowEntry* c = FindWindowEntry(child);
    if (c && !c->destroying) DestroyTree(child, true);
  }
  SendMessageA(hWnd, WM_NCDESTROY, 0, 0);
  // Cleared only after the last message, since a WM_NCDESTROY handler can still set a timer while
  // the entry exists.
  KillTimersOf(hWnd);
  DropMessagesFor(hWnd);
  RemoveWindowEntry(hWnd);
  CurrentBackend().WindowDestroyed(hWnd);
}

WindowInfo InfoOf(const WindowEntry& entry) {
  WindowInfo info;
  info.kind = entry.kind;
  info.text = entry.text;
  info.style = entry.style;
  info.exStyle = entry.exStyle;
  info.parent = entry.parent;
  info.id = static_cast<int>(entry.id);
  info.rect = entry.rect;
  return info;
}
}  // namespace

}  // namespace platform

HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y,
                     int width, int height, HWND parent, HMENU menuOrId, HINSTANCE hInstance,
                     LPVOID param) {
  using namespace platform;
  const WindowClass* windowClass = FindWindowClass(className);
  if (!windowClass) {
    SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
    return 0;
  }
  if (parent != 0 && !IsWindow(parent)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  if ((style & WS_CHILD) && parent == 0) {
    SetLastError(ERROR_TLW_WITH_WSCHILD);
    return 0;
  }
  const HWND hWnd = NewHandle<HWND>();
  if (hWnd == 0) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return 0;
  }

  WindowEntry entry;
  entry.className = windowClass->name;
  entry.kind = windowClass->kind;
  entry.proc = windowClass->wc.lpfnWndProc;
  entry.text = windowName ? windowName : "";
  // With the bit already set, ShowWindow would see no change and send no WM_SHOWWINDOW.
  entry.style = style & ~WS_VISIBLE;  // visible once created, below
  entry.exStyle = exStyle;
  entry.parent = parent;
  // For a top-level window the argument is a menu; it reaches the procedure through cs.hMenu and
  // the id stays 0.
  entry.id = (style & WS_CHILD) ? static_cast<LONG_PTR>(menuOrId) : 0;
  entry.instance = hInstance;
  entry.rect = RECT{x, y, x + width, y + height};
  entry.bigIcon = windowClass->wc.hIcon;
  const HICON classIcon = windowClass->wc.hIcon;
  // The entry must be in the table before WM_NCCREATE, because SendMessageA finds the procedure
  // there.
  CurrentBackend().WindowCreated(hWnd, InfoOf(AddWindowEntry(hWnd, std::move(entry))));
  if (classIcon) CurrentBackend().WindowIconSet(hWnd, classIcon);

  CREATESTRUCTA cs{};
  cs.lpCreateParams = param;
  cs.hInstance = hInstance;
  cs.hMenu = menuOrId;
  cs.hwndParent = parent;
  cs.cy = height;
  cs.cx = width;
  cs.y = y;
  cs.x = x;
  cs.style = static_cast<LONG>(style);
  cs.lpszName = windowName;
  cs.lpszClass = className;
  cs.dwExStyle = exStyle;
  // Points at a local, so a procedure may use it only while handling these two messages.
  const LPARAM csParam = reinterpret_cast<LPARAM>(&cs);
  // A refusal here skips WM_DESTROY for this window, but WM_NCDESTROY is still sent.
  if (!SendMessageA(hWnd, WM_NCCREATE, 0, csParam)) {
    DestroyTree(hWnd, false);
    return 0;
  }
  if (!IsWindow(hWnd)) return 0;  // destroyed by its own procedure
  // Only -1 refuses; 0 and other results let creation go on. WM_CREATE has run, so this teardown
  // does send WM_DESTROY.
  if (SendMessageA(hWnd, WM_CREATE, 0, csParam) == -1) {
    DestroyTree(hWnd, true);
    return 0;
  }
  if (!IsWindow(hWnd)) return 0;
  if (style & WS_VISIBLE) ShowWindow(hWnd, (style & WS_MINIMIZE) ? SW_SHOWMINIMIZED : SW_SHOW);
  return hWnd;
}

BOOL DestroyWindow(HWND hWnd) {
  using namespace platform;
  WindowEntry* entry = FindWindowEntry(hWnd);
  if (!entry) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  if (entry->destroying) return TRUE;  // asked again from its own WM_DESTROY
  // Off the screen before any procedure runs, as on Windows (no WM_SHOWWINDOW).
  if (entry->style & WS_VISIBLE) {
    entry->style &= ~WS_VISIBLE;
    CurrentBackend().WindowShown(hWnd, SW_HIDE);
  }
  DestroyTree(hWnd, true);
  return TRUE;
}
