// The icon's menu as a com.canonical.dbusmenu object, the way StatusNotifierItem
// hosts read a menu to draw it themselves. It holds the items of the menu the
// program last popped and tells the owner when a host opens, closes or clicks it.
#pragma once

#include <QDBusConnection>
#include <QDBusVirtualObject>
#include <QSet>
#include <QString>
#include <functional>
#include <vector>

#include "backend.h"
#include "dbus_dispatch.h"
#include "dbus_types.h"

namespace platform::qt {

class DBusMenu : public QDBusVirtualObject {
 public:
  struct Events {
    // A host is about to show the menu; answer(changed) once the items are known.
    std::function<void(std::function<void(bool changed)> answer)> aboutToShow;
    std::function<void()> opened;
    std::function<void()> closed;
    std::function<void(UINT id)> clicked;
  };

  DBusMenu(QDBusConnection connection, QString path, Events events);

  // Replaces the items; a changed menu gets a new revision, announced to hosts.
  // True when it changed.
  bool SetItems(const std::vector<MenuEntry>& items);
  const std::vector<MenuEntry>& Items() const { return items_; }

  QString introspect(const QString& path) const override;
  bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override;

 private:
  // The names a caller asked for; empty: every property.
  using Names = QSet<QString>;

  DBusDispatch Table();
  int NodeId(std::size_t index) const;
  const MenuEntry* Find(int id) const;
  QVariantMap Properties(int id, const Names& names) const;
  MenuLayout Layout(int id, int depth, const Names& names) const;
  void Event(int id, const QString& type);

  void GetLayout(const DBusCall& call);
  void GetGroupProperties(const DBusCall& call);
  void GetProperty(const DBusCall& call);
  void EventCall(const DBusCall& call);
  void EventGroup(const DBusCall& call);
  void AboutToShow(const DBusCall& call);
  void AboutToShowGroup(const DBusCall& call);

  QDBusConnection connection_;
  QString path_;
  Events events_;
  std::vector<MenuEntry> items_;
  uint revision_ = 1;
  DBusDispatch dispatch_;
};

}  // namespace platform::qt
