#include "tray_icons.h"

#include <cstring>
#include <vector>

#include "qt_convert.h"
#include "sni_host.h"

namespace platform::qt {

TrayIcons::TrayIcons(HostLink& host) : host_(host) {}

TrayIcons::~TrayIcons() = default;

bool TrayIcons::StatusNotifierMode() {
  // Qt decides once, when it creates its first tray icon: ask just before it.
  if (!statusNotifier_) statusNotifier_ = StatusNotifierHostRegistered();
  return *statusNotifier_;
}

BOOL TrayIcons::Notify(DWORD message, const NOTIFYICONDATAA& data) {
  const Key key{data.hWnd, data.uID};
  const auto it = icons_.find(key);
  switch (message) {
    case NIM_ADD: {
      if (it != icons_.end()) return FALSE;
      StatusNotifierMode();
      Icon icon;
      icon.qt = std::make_unique<QSystemTrayIcon>();
      // No context menu: the program pops its own on the right-button press.
      QObject::connect(
          icon.qt.get(), &QSystemTrayIcon::activated, icon.qt.get(),
          [this, key](QSystemTrayIcon::ActivationReason reason) { Activated(key, reason); });
      if (!(data.uFlags & NIF_ICON)) icon.qt->setIcon(BlankIcon());
      Update(icon, data);
      icon.qt->show();
      icons_.emplace(key, std::move(icon));
      return TRUE;
    }
    case NIM_MODIFY:
      if (it == icons_.end()) return FALSE;
      Update(it->second, data);
      return TRUE;
    case NIM_DELETE:
      if (it == icons_.end()) return FALSE;
      it->second.qt->hide();
      icons_.erase(it);
      return TRUE;
    default:
      return FALSE;
  }
}

void TrayIcons::Update(Icon& icon, const NOTIFYICONDATAA& data) {
  if (data.uFlags & NIF_MESSAGE) icon.callbackMessage = data.uCallbackMessage;
  if (data.uFlags & NIF_ICON) {
    QIcon pixels = ToQtWithSmallSizes(host_.Icon(data.hIcon));
    // The shell keeps the slot without a picture; Qt would refuse to show one.
    icon.qt->setIcon(pixels.isNull() ? BlankIcon() : pixels);
  }
  if (data.uFlags & NIF_TIP)
    icon.qt->setToolTip(QString::fromUtf8(data.szTip, strnlen(data.szTip, sizeof data.szTip)));
}

void TrayIcons::Activated(Key key, QSystemTrayIcon::ActivationReason reason) {
  const auto it = icons_.find(key);
  if (it == icons_.end() || it->second.callbackMessage == 0) return;
  std::vector<UINT> mouse;
  switch (reason) {
    case QSystemTrayIcon::Trigger:
      mouse.push_back(WM_LBUTTONDOWN);
      // A StatusNotifierItem host has no double click: its primary activation is
      // the item's default action, which is the double click here.
      if (StatusNotifierMode()) mouse.push_back(WM_LBUTTONDBLCLK);
      break;
    case QSystemTrayIcon::DoubleClick:
      mouse.push_back(WM_LBUTTONDBLCLK);
      break;
    case QSystemTrayIcon::Context:
      mouse.push_back(WM_RBUTTONDOWN);
      break;
    case QSystemTrayIcon::MiddleClick:
      mouse.push_back(WM_MBUTTONDOWN);
      break;
    default:
      return;
  }
  const UINT callback = it->second.callbackMessage;
  for (UINT m : mouse) host_.Post(key.first, callback, key.second, static_cast<LPARAM>(m));
}

}  // namespace platform::qt
