// The shell's notification icons as QSystemTrayIcons, one per (hWnd, uID). Mouse
// actions come back as the Windows shell sends them: uCallbackMessage posted to
// hWnd with wParam = uID and lParam = the mouse message.
#pragma once

#include <QSystemTrayIcon>
#include <map>
#include <memory>
#include <optional>
#include <utility>

#include "backend.h"
#include "host_link.h"

namespace platform::qt {

class TrayIcons {
 public:
  explicit TrayIcons(HostLink& host);
  ~TrayIcons();
  TrayIcons(const TrayIcons&) = delete;
  TrayIcons& operator=(const TrayIcons&) = delete;

  BOOL Notify(DWORD message, const NOTIFYICONDATAA& data);

 private:
  using Key = std::pair<HWND, UINT>;
  struct Icon {
    std::unique_ptr<QSystemTrayIcon> qt;
    UINT callbackMessage = 0;
  };

  void Update(Icon& icon, const NOTIFYICONDATAA& data);
  void Activated(Key key, QSystemTrayIcon::ActivationReason reason);
  bool StatusNotifierMode();

  HostLink& host_;
  std::map<Key, Icon> icons_;
  std::optional<bool> statusNotifier_;
};

}  // namespace platform::qt
