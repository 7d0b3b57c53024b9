/* The floor of the Windows edition's start-up figure: a minimal Win32 tray
   program (a hidden window, one notification icon, a 1 s timer, the loop),
   measured under Wine beside tovik.exe by bench/wine_startup.sh. */
#include <windows.h>

#define WM_TRAYICON (WM_USER + 1)

static NOTIFYICONDATAA icon;

static LRESULT CALLBACK WndProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_CLOSE:
      DestroyWindow(hWnd);
      return 0;
    case WM_DESTROY:
      Shell_NotifyIconA(NIM_DELETE, &icon);
      PostQuitMessage(0);
      return 0;
    default:
      return DefWindowProcA(hWnd, msg, wParam, lParam);
  }
}

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR cmdLine, int cmdShow) {
  WNDCLASSA wc = {0};
  MSG msg;
  HWND hWnd;
  (void)previous;
  (void)cmdLine;
  (void)cmdShow;
  wc.lpfnWndProc = WndProc;
  wc.hInstance = instance;
  wc.lpszClassName = "TrayFloor";
  RegisterClassA(&wc);
  hWnd = CreateWindowExA(0, "TrayFloor", "floor", WS_OVERLAPPED, 0, 0, 0, 0, NULL, NULL, instance,
                         NULL);
  icon.cbSize = NOTIFYICONDATAA_V1_SIZE;
  icon.hWnd = hWnd;
  icon.uID = 1;
  icon.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
  icon.uCallbackMessage = WM_TRAYICON;
  icon.hIcon = LoadIconA(NULL, IDI_APPLICATION);
  lstrcpynA(icon.szTip, "floor", sizeof icon.szTip);
  Shell_NotifyIconA(NIM_ADD, &icon);
  SetTimer(hWnd, 1, 1000, NULL);
  while (GetMessageA(&msg, NULL, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  return 0;
}
