// What a backend may do to the platform: post, end a modal, report what the user
// changed. None of it runs program code; that happens when the loop dispatches.
#include "backend_host.h"

#include "icons.h"
#include "modal.h"
#include "session_end.h"
#include "window_table.h"

namespace platform {

namespace {
class PlatformHost final : public BackendHost {
 public:
  void Post(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) override {
    PostMessageA(hWnd, msg, wParam, lParam);  // to a window gone meanwhile: dropped
  }

  void EndModal(int modalId, int result) override { platform::EndModal(modalId, result); }

  void TextEdited(HWND hWnd, const std::string& text) override {
    if (WindowEntry* entry = FindWindowEntry(hWnd)) entry->text = text;
  }

  void WindowMoved(HWND hWnd, const RECT& rect) override {
    if (WindowEntry* entry = FindWindowEntry(hWnd)) entry->rect = rect;
  }

  void WindowIconic(HWND hWnd, bool iconic) override {
    if (WindowEntry* entry = FindWindowEntry(hWnd)) {
      if (iconic) {
        entry->style |= WS_MINIMIZE;
      } else {
        entry->style &= ~WS_MINIMIZE;
      }
    }
  }

  void SessionEnding() override { RequestSessionEnd(); }

  const IconImage* Icon(HICON icon) override { return IconPixels(icon); }
};
}  // namespace

BackendHost& Host() {
  static PlatformHost host;
  return host;
}

}  // namespace platform
