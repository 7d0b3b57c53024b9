// The structured values that StatusNotifierItem and com.canonical.dbusmenu carry
// over D-Bus, with their marshalling. RegisterDBusTypes() must run before any of
// them is sent or read.
#pragma once

#include <QByteArray>
#include <QDBusArgument>
#include <QDBusVariant>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QVariantMap>

namespace platform::qt {

// (iiay): one picture, ARGB32 in network byte order.
struct SniPixmap {
  int width = 0;
  int height = 0;
  QByteArray pixels;
};
using SniPixmaps = QList<SniPixmap>;

// (sa(iiay)ss): icon name, pictures, title, text.
struct SniToolTip {
  QString iconName;
  SniPixmaps pixmaps;
  QString title;
  QString text;
};

// (ia{sv}av): a menu node with its children, each a variant holding a node.
struct MenuLayout {
  int id = 0;
  QVariantMap properties;
  QList<MenuLayout> children;
};

// (ia{sv}): an item's properties.
struct MenuItemProperties {
  int id = 0;
  QVariantMap properties;
};
using MenuItemPropertiesList = QList<MenuItemProperties>;

// (ias): names of properties an item no longer has.
struct MenuItemRemoved {
  int id = 0;
  QStringList names;
};
using MenuItemRemovedList = QList<MenuItemRemoved>;

// (isvu): one event of an EventGroup call.
struct MenuEvent {
  int id = 0;
  QString type;
  QDBusVariant data;
  uint timestamp = 0;
};
using MenuEvents = QList<MenuEvent>;

void RegisterDBusTypes();

QDBusArgument& operator<<(QDBusArgument& arg, const SniPixmap& value);
const QDBusArgument& operator>>(const QDBusArgument& arg, SniPixmap& value);
QDBusArgument& operator<<(QDBusArgument& arg, const SniToolTip& value);
const QDBusArgument& operator>>(const QDBusArgument& arg, SniToolTip& value);
QDBusArgument& operator<<(QDBusArgument& arg, const MenuLayout& value);
const QDBusArgument& operator>>(const QDBusArgument& arg, MenuLayout& value);
QDBusArgument& operator<<(QDBusArgument& arg, const MenuItemProperties& value);
const QDBusArgument& operator>>(const QDBusArgument& arg, MenuItemProperties& value);
QDBusArgument& operator<<(QDBusArgument& arg, const MenuItemRemoved& value);
const QDBusArgument& operator>>(const QDBusArgument& arg, MenuItemRemoved& value);
QDBusArgument& operator<<(QDBusArgument& arg, const MenuEvent& value);
const QDBusArgument& operator>>(const QDBusArgument& arg, MenuEvent& value);

}  // namespace platform::qt

Q_DECLARE_METATYPE(platform::qt::SniPixmap)
Q_DECLARE_METATYPE(platform::qt::SniToolTip)
Q_DECLARE_METATYPE(platform::qt::MenuLayout)
Q_DECLARE_METATYPE(platform::qt::MenuItemProperties)
Q_DECLARE_METATYPE(platform::qt::MenuItemRemoved)
Q_DECLARE_METATYPE(platform::qt::MenuEvent)
