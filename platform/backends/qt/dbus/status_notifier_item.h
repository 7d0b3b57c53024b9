// One notification-area icon as a StatusNotifierItem of our own, with its menu
// (com.canonical.dbusmenu) beside it. Each item has a bus connection and a name
// of its own, so that several items of one process each sit at the path hosts
// look for. It registers with the watcher whenever asked to, so a watcher that
// starts late, or restarts, learns of it.
#pragma once

#include <QDBusConnection>
#include <QDBusVirtualObject>
#include <QIcon>
#include <QString>
#include <functional>
#include <memory>

#include "dbus_dispatch.h"
#include "dbus_menu.h"
#include "dbus_types.h"

namespace platform::qt {

class StatusNotifierItem : public QDBusVirtualObject {
 public:
  struct Events {
    std::function<void()> activate;
    std::function<void()> secondaryActivate;
    std::function<void()> contextMenu;
    DBusMenu::Events menu;
  };

  StatusNotifierItem(int serial, Events events);
  ~StatusNotifierItem() override;
  StatusNotifierItem(const StatusNotifierItem&) = delete;
  StatusNotifierItem& operator=(const StatusNotifierItem&) = delete;

  bool Connected() const { return connected_; }
  // Tells the watcher on the bus (if any) that the item is here; answered says
  // whether it took the item (false too when it did not answer in time).
  void Register(std::function<void(bool accepted)> answered);
  void SetToolTip(const QString& tip);
  // themePath: the folder above the hicolor theme that holds the icon's name, or empty.
  void SetIcon(const QIcon& icon, const QString& themePath);
  DBusMenu& Menu() { return *menu_; }

  QString introspect(const QString& path) const override;
  bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override;

 private:
  DBusDispatch Table();
  void Emit(const char* signal);

  QString connectionName_;
  QString service_;
  QDBusConnection bus_;
  bool connected_ = false;
  Events events_;
  std::unique_ptr<DBusMenu> menu_;
  QString tip_;
  SniPixmaps pixmaps_;
  QString iconName_;
  QString iconThemePath_;
  DBusDispatch dispatch_;
};

}  // namespace platform::qt
