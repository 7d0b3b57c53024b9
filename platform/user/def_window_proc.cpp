// DefWindowProcA: the window's own state (text, font, icon) and the standard
// reactions to closing, minimising and the end of the session.
#include <algorithm>
#include <cstring>
#include <string>

#include "gdi.h"
#include "services.h"
#include "window_table.h"

namespace {

LRESULT SetText(HWND hWnd, platform::WindowEntry& entry, LPARAM lParam) {
  const char* text = reinterpret_cast<const char*>(lParam);
  entry.text = text ? text : "";
  platform::CurrentBackend().WindowTextSet(hWnd, entry.text);
  return TRUE;
}

// wParam is the buffer's size in characters, terminator included.
LRESULT GetText(const platform::WindowEntry& entry, WPARAM wParam, LPARAM lParam) {
  char* buffer = reinterpret_cast<char*>(lParam);
  if (!buffer || wParam == 0) return 0;
  const std::size_t n = std::min<std::size_t>(entry.text.size(), wParam - 1);
  std::memcpy(buffer, entry.text.data(), n);
  buffer[n] = '\0';
  return static_cast<LRESULT>(n);
}

LRESULT SetFont(HWND hWnd, platform::WindowEntry& entry, WPARAM wParam) {
  entry.font = static_cast<HFONT>(wParam);
  const LOGFONTA* font = platform::FontOf(entry.font);
  platform::CurrentBackend().WindowFontSet(hWnd, font ? *font : platform::DefaultFont());
  return 0;
}

LRESULT SetIcon(HWND hWnd, platform::WindowEntry& entry, WPARAM wParam, LPARAM lParam) {
  HICON& slot = wParam == ICON_SMALL ? entry.smallIcon : entry.bigIcon;
  const HICON previous = slot;
  slot = static_cast<HICON>(lParam);
  // The desktop shows one icon per window: the big one, else the small one.
  platform::CurrentBackend().WindowIconSet(hWnd, entry.bigIcon ? entry.bigIcon : entry.smallIcon);
  return static_cast<LRESULT>(previous);
}

}  // namespace

LRESULT DefWindowProcA(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  platform::WindowEntry* entry = platform::FindWindowEntry(hWnd);
  if (!entry) return 0;
  switch (msg) {
    case WM_NCCREATE:
      return TRUE;
    case WM_SETTEXT:
      return SetText(hWnd, *entry, lParam);
    case WM_GETTEXT:
      return GetText(*entry, wParam, lParam);
    case WM_GETTEXTLENGTH:
      return static_cast<LRESULT>(entry->text.size());
    case WM_SETFONT:
      return SetFont(hWnd, *entry, wParam);
    case WM_GETFONT:
      return static_cast<LRESULT>(entry->font);
    case WM_SETICON:
      return SetIcon(hWnd, *entry, wParam, lParam);
    case WM_CLOSE:
      DestroyWindow(hWnd);
      return 0;
    case WM_SYSCOMMAND:
      // The low four bits are the system's own.
      switch (wParam & 0xFFF0) {
        case SC_CLOSE:
          SendMessageA(hWnd, WM_CLOSE, 0, 0);
          break;
        case SC_MINIMIZE:
          ShowWindow(hWnd, SW_MINIMIZE);
          break;
        case SC_RESTORE:
          ShowWindow(hWnd, SW_RESTORE);
          break;
        default:
          break;
      }
      return 0;
    case WM_QUERYENDSESSION:
      return TRUE;
    default:
      return 0;
  }
}
