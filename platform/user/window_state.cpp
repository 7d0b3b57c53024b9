// Whether a window exists, is shown, minimised, enabled; its parent.
#include "services.h"
#include "window_table.h"

BOOL IsWindow(HWND hWnd) { return platform::FindWindowEntry(hWnd) ? TRUE : FALSE; }

// Shown only when it and every parent above it are.
BOOL IsWindowVisible(HWND hWnd) {
  for (const platform::WindowEntry* entry = platform::FindWindowEntry(hWnd); entry;
       entry = platform::FindWindowEntry(entry->parent)) {
    if (!(entry->style & WS_VISIBLE)) return FALSE;
    if (!(entry->style & WS_CHILD)) return TRUE;
  }
  return FALSE;
}

BOOL IsIconic(HWND hWnd) {
  const platform::WindowEntry* entry = platform::FindWindowEntry(hWnd);
  return entry && (entry->style & WS_MINIMIZE) ? TRUE : FALSE;
}

// As on Windows: a child's parent, a pop-up's owner, 0 for other top-level windows.
HWND GetParent(HWND hWnd) {
  const platform::WindowEntry* entry = platform::FindWindowEntry(hWnd);
  if (!entry) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  return (entry->style & (WS_CHILD | WS_POPUP)) ? entry->parent : 0;
}

BOOL ShowWindow(HWND hWnd, int nCmdShow) {
  using namespace platform;
  if (!FindWindowEntry(hWnd)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  const bool wasVisible = FindWindowEntry(hWnd)->style & WS_VISIBLE;
  const bool show = nCmdShow != SW_HIDE;
  if (show != wasVisible) {
    // Sent before the change, as on Windows.
    SendMessageA(hWnd, WM_SHOWWINDOW, show ? TRUE : FALSE, 0);
  }
  WindowEntry* entry = FindWindowEntry(hWnd);
  if (!entry) return wasVisible ? TRUE : FALSE;  // its procedure destroyed it
  if (!show && !wasVisible) return FALSE;        // nothing to hide
  if (show) {
    entry->style |= WS_VISIBLE;
  } else {
    entry->style &= ~WS_VISIBLE;
  }
  if (nCmdShow == SW_MINIMIZE || nCmdShow == SW_SHOWMINIMIZED) entry->style |= WS_MINIMIZE;
  if (nCmdShow == SW_SHOWNORMAL || nCmdShow == SW_RESTORE) entry->style &= ~WS_MINIMIZE;
  CurrentBackend().WindowShown(hWnd, nCmdShow);
  return wasVisible ? TRUE : FALSE;
}

// Returns whether the window was disabled before.
BOOL EnableWindow(HWND hWnd, BOOL enable) {
  platform::WindowEntry* entry = platform::FindWindowEntry(hWnd);
  if (!entry) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  const bool wasDisabled = entry->style & WS_DISABLED;
  if (wasDisabled == !enable) return wasDisabled ? TRUE : FALSE;
  if (enable) {
    entry->style &= ~WS_DISABLED;
  } else {
    entry->style |= WS_DISABLED;
  }
  platform::CurrentBackend().WindowEnabled(hWnd, enable != FALSE);
  return wasDisabled ? TRUE : FALSE;
}
