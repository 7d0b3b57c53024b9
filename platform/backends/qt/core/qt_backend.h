// The Qt 6 desktop backend: real windows, controls, tray icons, menus and boxes.
// Qt input becomes calls on the BackendHost, made through a HostLink that also
// ends the current wait; no Qt loop runs outside Wait.
#pragma once

#include <QApplication>
#include <QPointer>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "backend.h"
#include "event_wait.h"
#include "host_link.h"
#include "tray_icons.h"
#include "window_mirror.h"

namespace platform::qt {

class QtBackend final : public Backend {
 public:
  explicit QtBackend(std::unique_ptr<QApplication> app);
  ~QtBackend() override;

  const char* Name() const override { return "qt"; }
  bool ShowsWindows() const override { return true; }
  void Attach(BackendHost* host) override { host_.Attach(host); }
  void Wait(std::optional<MonoClock::duration> timeout, int wakeFd) override;

  void WindowCreated(HWND hWnd, const WindowInfo& info) override;
  void WindowDestroyed(HWND hWnd) override;
  void WindowShown(HWND hWnd, int cmdShow) override;
  void WindowTextSet(HWND hWnd, const std::string& text) override;
  void WindowRectSet(HWND hWnd, const RECT& rect) override;
  void WindowFontSet(HWND hWnd, const LOGFONTA& font) override;
  void WindowIconSet(HWND hWnd, HICON icon) override;
  void WindowEnabled(HWND hWnd, bool enabled) override;
  void Foreground(HWND hWnd) override;
  void Focus(HWND hWnd) override;

  SIZE TextExtent(const LOGFONTA& font, const std::string& text) override;
  RECT VirtualScreen() override;
  int LogicalDpi() override;
  RECT FrameMargins(DWORD style) override;
  POINT CursorPos() override;

  BOOL NotifyIcon(DWORD message, const NOTIFYICONDATAA& data) override;
  void OpenMenu(int modalId, HWND owner, const std::vector<MenuEntry>& items, POINT at) override;
  void OpenMessageBox(int modalId, HWND owner, const std::string& text, const std::string& caption,
                      UINT type) override;
  void CloseModal(int modalId) override;

 private:
  // What a menu or box calls when it ends: the host hears of it only while the
  // platform still waits for it.
  std::function<void(int)> Ender(int modalId);
  void EndOwnMenu();

  std::unique_ptr<QApplication> app_;  // first: it outlives every widget below
  HostLink host_;
  EventWait wait_;
  WindowMirror windows_;
  TrayIcons tray_;
  std::map<int, QPointer<QWidget>> modals_;  // open menus and boxes by modal id
  int ownMenu_ = 0;                          // the menu shown here, not by a host
};

}  // namespace platform::qt
