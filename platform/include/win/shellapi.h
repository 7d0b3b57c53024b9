// Notification-area icons of the stand-in.
#pragma once

#include "win/windef.h"

constexpr DWORD NIM_ADD = 0;
constexpr DWORD NIM_MODIFY = 1;
constexpr DWORD NIM_DELETE = 2;

constexpr UINT NIF_MESSAGE = 1;
constexpr UINT NIF_ICON = 2;
constexpr UINT NIF_TIP = 4;

// The first, 88-byte layout of the record, which is why handles are 32-bit.
struct NOTIFYICONDATAA {
  DWORD cbSize;
  HWND hWnd;
  UINT uID;
  UINT uFlags;
  UINT uCallbackMessage;
  HICON hIcon;
  CHAR szTip[64];
};
static_assert(sizeof(NOTIFYICONDATAA) == 88, "NOTIFYICONDATAA keeps its 88-byte layout");

// The shell calls back with uCallbackMessage posted to hWnd, wParam = uID and
// lParam = the mouse message.
BOOL Shell_NotifyIconA(DWORD message, NOTIFYICONDATAA* data);
