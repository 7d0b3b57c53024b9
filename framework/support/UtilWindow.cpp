#include "support/UtilWindow.h"

#include "Forms.h"

namespace {

const char kUtilWindowClass[] = "TPUtilWindow";

[[gnu::hot]] LRESULT CALLBACK UtilWndProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto* method = reinterpret_cast<TWndMethod*>(GetWindowLongPtrA(hWnd, GWLP_USERDATA));
  if (!method) return DefWindowProcA(hWnd, msg, wParam, lParam);
  TMessage message{msg, wParam, lParam, 0};
  try {
    (*method)(message);
  } catch (const std::exception& error) {
    if (!Application) throw;
    Application->HandleException(error);
  }
  return message.Result;
}

}  // namespace

HWND AllocateHWnd(TWndMethod method) {
  HINSTANCE instance = GetModuleHandleA(nullptr);
  WNDCLASSA existing{};
  if (!GetClassInfoA(instance, kUtilWindowClass, &existing)) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = &UtilWndProc;
    wc.hInstance = instance;
    wc.lpszClassName = kUtilWindowClass;
    RegisterClassA(&wc);
  }
  HWND wnd = CreateWindowExA(WS_EX_TOOLWINDOW, kUtilWindowClass, "", WS_POPUP, 0, 0, 0, 0, 0, 0,
                             instance, nullptr);
  if (wnd)
    SetWindowLongPtrA(wnd, GWLP_USERDATA,
                      reinterpret_cast<LONG_PTR>(new TWndMethod(std::move(method))));
  return wnd;
}

void DeallocateHWnd(HWND wnd) {
  if (!wnd) return;
  auto* method = reinterpret_cast<TWndMethod*>(GetWindowLongPtrA(wnd, GWLP_USERDATA));
  SetWindowLongPtrA(wnd, GWLP_USERDATA, 0);
  DestroyWindow(wnd);
  delete method;
}
