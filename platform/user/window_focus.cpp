// Keyboard focus and the foreground window.
#include "services.h"
#include "window_table.h"

BOOL SetForegroundWindow(HWND hWnd) {
  if (!IsWindow(hWnd)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  platform::ForegroundWindowHandle() = hWnd;
  platform::CurrentBackend().Foreground(hWnd);
  return TRUE;
}

HWND GetForegroundWindow() { return platform::ForegroundWindowHandle(); }

// WM_KILLFOCUS to the window losing it, then WM_SETFOCUS to the one gaining it;
// returns the window that had it.
HWND SetFocus(HWND hWnd) {
  if (hWnd != 0 && !IsWindow(hWnd)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  HWND& focus = platform::FocusWindow();
  const HWND previous = focus;
  if (previous == hWnd) return previous;
  focus = hWnd;
  if (previous != 0) SendMessageA(previous, WM_KILLFOCUS, (WPARAM)hWnd, 0);
  // A WM_KILLFOCUS handler may have moved the focus elsewhere.
  if (hWnd != 0 && platform::FocusWindow() == hWnd)
    SendMessageA(hWnd, WM_SETFOCUS, (WPARAM)previous, 0);
  platform::CurrentBackend().Focus(platform::FocusWindow());
  return previous;
}

HWND GetFocus() { return platform::FocusWindow(); }
