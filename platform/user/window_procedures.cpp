// Window procedures and window longs: SendMessageA, CallWindowProcA,
// GetWindowLong(Ptr)A, SetWindowLong(Ptr)A.
#include "window_table.h"

LRESULT CallWindowProcA(WNDPROC proc, HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return proc ? proc(hWnd, msg, wParam, lParam) : 0;
}

[[gnu::hot]] LRESULT SendMessageA(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // The procedure is read at each call: a hook installed meanwhile sees the next one.
  const platform::WindowEntry* entry = platform::FindWindowEntry(hWnd);
  if (!entry) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  return CallWindowProcA(entry->proc, hWnd, msg, wParam, lParam);
}

// Styles are 32-bit values; like GetWindowLongPtr, they come back sign-extended.
[[gnu::hot]] LONG_PTR GetWindowLongPtrA(HWND hWnd, int index) {
  const platform::WindowEntry* entry = platform::FindWindowEntry(hWnd);
  if (!entry) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  switch (index) {
    case GWLP_WNDPROC:
      return reinterpret_cast<LONG_PTR>(entry->proc);
    case GWLP_USERDATA:
      return entry->userData;
    case GWLP_HINSTANCE:
      return static_cast<LONG_PTR>(entry->instance.Value());
    case GWLP_HWNDPARENT:
      return static_cast<LONG_PTR>(entry->parent.Value());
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

LONG_PTR SetWindowLongPtrA(HWND hWnd, int index, LONG_PTR newLong) {
  platform::WindowEntry* entry = platform::FindWindowEntry(hWnd);
  if (!entry) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  const LONG_PTR previous = GetWindowLongPtrA(hWnd, index);
  switch (index) {
    case GWLP_WNDPROC:
      entry->proc = reinterpret_cast<WNDPROC>(newLong);
      break;
    case GWLP_USERDATA:
      entry->userData = newLong;
      break;
    case GWLP_HINSTANCE:
      entry->instance = HINSTANCE(static_cast<std::uint32_t>(newLong));
      break;
    case GWLP_HWNDPARENT:
      // The owner of a top-level window; a child's parent stays (SetParent's job).
      if (!(entry->style & WS_CHILD)) entry->parent = HWND(static_cast<std::uint32_t>(newLong));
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

namespace {
// What cannot be cut to 32 bits is refused, as on 64-bit Windows.
bool HoldsPointer(int index) {
  return index == GWLP_WNDPROC || index == GWLP_HINSTANCE || index == GWLP_HWNDPARENT;
}
}  // namespace

LONG GetWindowLongA(HWND hWnd, int index) {
  if (HoldsPointer(index)) {
    SetLastError(ERROR_INVALID_INDEX);
    return 0;
  }
  return static_cast<LONG>(GetWindowLongPtrA(hWnd, index));
}

LONG SetWindowLongA(HWND hWnd, int index, LONG newLong) {
  if (HoldsPointer(index)) {
    SetLastError(ERROR_INVALID_INDEX);
    return 0;
  }
  return static_cast<LONG>(SetWindowLongPtrA(hWnd, index, newLong));
}
