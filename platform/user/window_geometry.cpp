// Window and client rectangles. A top-level window's rect is its outer frame in
// screen coordinates; a child's is relative to its parent's client area. The
// client area of a captioned window is the frame less the backend's margins.
#include "services.h"
#include "window_table.h"

namespace {

RECT Margins(const platform::WindowEntry& entry) {
  if ((entry.style & WS_CAPTION) != WS_CAPTION) return RECT{};
  return platform::CurrentBackend().FrameMargins(entry.style);
}

RECT ScreenRect(const platform::WindowEntry& entry) {
  RECT rect = entry.rect;
  if (!(entry.style & WS_CHILD)) return rect;
  const platform::WindowEntry* parent = platform::FindWindowEntry(entry.parent);
  if (!parent) return rect;
  const RECT outer = ScreenRect(*parent);
  const RECT margins = Margins(*parent);
  const LONG dx = outer.left + margins.left;
  const LONG dy = outer.top + margins.top;
  return RECT{rect.left + dx, rect.top + dy, rect.right + dx, rect.bottom + dy};
}

}  // namespace

BOOL MoveWindow(HWND hWnd, int x, int y, int width, int height, BOOL repaint) {
  (void)repaint;  // the backend repaints what changed
  platform::WindowEntry* entry = platform::FindWindowEntry(hWnd);
  if (!entry) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  entry->rect = RECT{x, y, x + width, y + height};
  platform::CurrentBackend().WindowRectSet(hWnd, entry->rect);
  return TRUE;
}

BOOL GetWindowRect(HWND hWnd, LPRECT rect) {
  const platform::WindowEntry* entry = platform::FindWindowEntry(hWnd);
  if (!entry || !rect) {
    SetLastError(entry ? ERROR_INVALID_PARAMETER : ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  *rect = ScreenRect(*entry);
  return TRUE;
}

BOOL GetClientRect(HWND hWnd, LPRECT rect) {
  const platform::WindowEntry* entry = platform::FindWindowEntry(hWnd);
  if (!entry || !rect) {
    SetLastError(entry ? ERROR_INVALID_PARAMETER : ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  const RECT m = Margins(*entry);
  const LONG width = entry->rect.right - entry->rect.left - m.left - m.right;
  const LONG height = entry->rect.bottom - entry->rect.top - m.top - m.bottom;
  *rect = RECT{0, 0, width > 0 ? width : 0, height > 0 ? height : 0};
  return TRUE;
}
