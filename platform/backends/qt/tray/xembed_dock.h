// A notification icon of our own in an XEmbed tray, docked by the system tray
// protocol, for when Qt's cannot dock: Qt decides once per process, when its
// first tray icon is made, to hand its icons to a StatusNotifierWatcher that
// says a host is there, and never docks them, even when that watcher refuses
// them. While a tray is there the window is docked in it; it follows the tray
// as it goes and comes (checked once a second, only while the icon lives).
#pragma once

#include <QIcon>
#include <QString>
#include <QSystemTrayIcon>
#include <QTimer>
#include <cstdint>
#include <functional>
#include <memory>

namespace platform::qt {

// The dock's window is known by this name, as Qt's own by "QSystemTrayIconSys".
inline constexpr char kXEmbedDockName[] = "tovik-xembed-dock";

class XEmbedDock : public QObject {
 public:
  explicit XEmbedDock(std::function<void(QSystemTrayIcon::ActivationReason)> activated);
  ~XEmbedDock() override;

  void SetIcon(const QIcon& icon);
  void SetToolTip(const QString& tip);
  void Start();

 private:
  class Window;

  void FollowTray();
  std::uint32_t TrayWindow();
  void Dock(std::uint32_t tray);

  std::function<void(QSystemTrayIcon::ActivationReason)> activated_;
  QIcon icon_;
  QString tip_;
  QTimer follow_;
  std::uint32_t selection_ = 0;  // the atom _NET_SYSTEM_TRAY_S<screen>
  std::uint32_t opcode_ = 0;     // the atom _NET_SYSTEM_TRAY_OPCODE
  std::uint32_t tray_ = 0;       // the tray the window is docked in, or 0
  std::uint32_t arriving_ = 0;   // a new tray, seen once
  // A new window for each tray, as Qt's own icon has: a tray that goes may
  // leave the window any size, or at the root.
  std::unique_ptr<Window> window_;
};

}  // namespace platform::qt
