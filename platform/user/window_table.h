// The platform's authoritative record of every window. Internal to platform/.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "backend.h"
#include "windows.h"

namespace platform {

struct WindowEntry {
  std::string className;
  ControlKind kind = ControlKind::Window;
  WNDPROC proc = nullptr;
  std::string text;
  DWORD style = 0;  // WS_VISIBLE, WS_MINIMIZE and WS_DISABLED are the window's state
  DWORD exStyle = 0;
  HWND parent = 0;  // the parent of a child window, the owner of a top-level one
  LONG_PTR id = 0;  // GWL_ID
  LONG_PTR userData = 0;
  HINSTANCE instance = 0;
  RECT rect{};  // screen coordinates, or the parent's client area for a child
  HFONT font = 0;
  HICON bigIcon = 0;
  HICON smallIcon = 0;
  bool destroying = false;
};

// nullptr for a handle that is not a window (any more).
WindowEntry* FindWindowEntry(HWND hWnd);
WindowEntry& AddWindowEntry(HWND hWnd, WindowEntry entry);
// Forgets the window; focus and foreground that named it become 0.
void RemoveWindowEntry(HWND hWnd);

// Handles grow with creation, so these lists are in creation order.
std::vector<HWND> WindowsOwnedBy(HWND parent);
std::vector<HWND> TopLevelWindows();

HWND& FocusWindow();
HWND& ForegroundWindowHandle();

// Forgets every window without a message; the backend is told.
void ResetWindowTable();

}  // namespace platform
