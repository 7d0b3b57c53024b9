// Window procedures and window longs: SendMessageA, CallWindowProcA,
// GetWindowLongA, SetWindowLongA.
#include "window_table.h"

LRESULT CallWindowProcA(WNDPROC proc, HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return proc ? proc(hWnd, msg, wParam, lParam) : 0;
}

LRESULT SendMessageA(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // The procedure is read at each call: a hook installed meanwhile sees the next one.
  const platform::WindowEntry* entry = platform::FindWindowEntry(hWnd);
  if (!entry) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  return CallWindowProcA(entry->proc, hWnd, msg, wParam, lParam);
}

// Styles are 32-bit values; like GetWindowLongPtr, they come back sign-extended.
LONG_PTR GetWindowLongA(HWND hWnd, int index) {
  const platform::WindowEntry* entry = platform::FindWindowEntry(hWnd);
  if (!entry) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  switch (index) {
    case GWL_WNDPROC:
      return reinterpret_cast<LONG_PTR>(entry->proc);
    case GWL_USERDATA:
      return entry->userData;
    case GWL_STYLE:
      return static_cast<LONG>(entry->style);
    case GWL_EXSTYLE:
      return static_cast<LONG>(entry->exStyle);
    case GWL_ID:
      return entry->id;
    default:
      SetLastError(ERROR_INVALID_INDEX);
      return 0;
  }
}

LONG_PTR SetWindowLongA(HWND hWnd, int index, LONG_PTR newLong) {
  platform::WindowEntry* entry = platform::FindWindowEntry(hWnd);
  if (!entry) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  const LONG_PTR previous = GetWindowLongA(hWnd, index);
  switch (index) {
    case GWL_WNDPROC:
      entry->proc = reinterpret_cast<WNDPROC>(newLong);
      break;
    case GWL_USERDATA:
      entry->userData = newLong;
      break;
    case GWL_STYLE:
      entry->style = static_cast<DWORD>(newLong);
      break;
    case GWL_EXSTYLE:
      entry->exStyle = static_cast<DWORD>(newLong);
      break;
    case GWL_ID:
      entry->id = newLong;
      break;
    default:
      break;  // GetWindowLongA set the error
  }
  return previous;
}
