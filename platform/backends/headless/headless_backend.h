// The backend without a display, and the default of every backend entry: a
// backend that shows or records something derives from it and overrides only
// what it has. Alone it runs the same loop and reboot check and shows nothing:
// it waits on the wake descriptor with a timeout, writes each error box to
// standard error as "<caption>: <text>" and answers it OK at once, and keeps
// the shell's icons only to answer as the shell would.
#pragma once

#include <map>
#include <utility>

#include "backend.h"

namespace platform {

class HeadlessBackend : public Backend {
 public:
  using IconKey = std::pair<HWND, UINT>;  // (hWnd, uID), as the shell tells icons apart

  const char* Name() const override { return "headless"; }
  bool ShowsWindows() const override { return false; }
  void Attach(BackendHost* host) override { host_ = host; }
  void Wait(std::optional<MonoClock::duration> timeout, int wakeFd) override;

  void WindowCreated(HWND, const WindowInfo&) override {}
  void WindowDestroyed(HWND) override {}
  void WindowShown(HWND, int) override {}
  void WindowTextSet(HWND, const std::string&) override {}
  void WindowRectSet(HWND, const RECT&) override {}
  void WindowFontSet(HWND, const LOGFONTA&) override {}
  void WindowIconSet(HWND, HICON) override {}
  void WindowEnabled(HWND, bool) override {}
  void Foreground(HWND) override {}
  void Focus(HWND) override {}

  // A fixed 6-pixel-per-character font at 96 dpi, scaled to LogicalDpi(); a
  // 1024 x 768 desktop at 96 dpi; a Windows-like frame.
  SIZE TextExtent(const LOGFONTA& font, const std::string& text) override;
  RECT VirtualScreen() override { return RECT{0, 0, 1024, 768}; }
  int LogicalDpi() override { return 96; }
  RECT FrameMargins(DWORD style) override;
  POINT CursorPos() override { return POINT{1000, 750}; }

  BOOL NotifyIcon(DWORD message, const NOTIFYICONDATAA& data) override;
  // Nobody can choose: the menu stays open until the platform takes it down.
  void OpenMenu(int, HWND, const std::vector<MenuEntry>&, POINT) override {}
  void OpenMessageBox(int modalId, HWND owner, const std::string& text, const std::string& caption,
                      UINT type) override;
  void CloseModal(int) override {}

 protected:
  BackendHost* Host() const { return host_; }
  // The shell's icons present now, each as NIM_ADD and the NIM_MODIFYs since left it.
  const std::map<IconKey, NOTIFYICONDATAA>& Icons() const { return icons_; }

 private:
  BackendHost* host_ = nullptr;
  std::map<IconKey, NOTIFYICONDATAA> icons_;
};

}  // namespace platform
