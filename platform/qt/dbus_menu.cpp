/*
 * Serves a flat menu to D-Bus hosts: handleMessage reads an incoming call and answers it from
 * items_ through Find, Properties and Layout, while events and the two AboutToShow calls go on to
 * the owner's callbacks. Node 0 is the root and the entries are its direct children, so a layout
 * is at most one level deep. SetItems swaps the entries and raises revision_, which GetLayout
 * returns with the tree so that a host can tell an old layout from a new one. NodeId gives the ids
 * both for nodes sent out and for Find's lookups, so the two directions agree.
 */
#include "dbus_menu.h"

#include <QDBusMessage>
#include <utility>

namespace platform::qt {
namespace {

const QString kInterface = QStringLiteral("com.canonical.dbusmenu");
const QString kProperties = QStringLiteral("org.freedesktop.DBus.Properties");
// Separators have no command id; theirs lie above every WORD-sized command.
constexpr int kSeparatorBase = 0x10000;

// "&Exit" -> "_Exit": the accelerator as these hosts mark it; "&&" is a plain "&".
QString Label(const std::string& text) {
  // Works on UTF-16 units, since the markers are plain ASCII. "R&&D &Log_1" comes out as "R&D
  // _Log__1".
  const QString in = QString::fromStdString(text);
  QString out;
  for (qsizetype i = 0; i < in.size(); ++i) {
    const QChar c = in[i];
    if (c == u'&') {
      if (i + 1 < in.size() && in[i + 1] == u'&') {
        out += u'&';
        // Steps over the second '&' of the pair; otherwise the next round would read it as an
        // accelerator mark.
        ++i;
      } else {
        out += u'_';
      }
    } else if (c == u'_') {
      // A single '_' would mark an accelerator for the host, so a literal one is doubled.
      out += QStringLiteral("__");
    } else {
      out += c;
    }
  }
  return out;
}

// Order counts too: the same entries in another order are a changed menu, as a separator's id
// depends on its index.
bool SameItems(const std::vector<MenuEntry>& a, const std::vector<MenuEntry>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (a[i].id != b[i].id || a[i].text != b[i].text || a[i].flags != b[i].flags) return false;
  return true;
}

// An empty name list asks for everything. Names the node does not have are left out silently, so
// the result may be empty; GetProperty relies on that to detect a missing property.
QVariantMap Filtered(QVariantMap all, const QStringList& names) {
  if (names.isEmpty()) return all;
  QVariantMap some;
  for (const QString& name : names)
    if (all.contains(name)) some.insert(name, all.value(name));
  return some;
}

}  // namespace

// The path serves as the sender path of LayoutUpdated, so it must be the one the owner registers
// this object under; the constructor does not register it. The D-Bus types are registered here,
// before a call can need them.
DBusMenu::DBusMenu(QDBusConnection connection, QString path, Events events)
    : connection_(std::move(connection)), path_(std::move(path)), events_(std::move(events)) {
  RegisterDBusTypes();
}

// Items and revision are updated before the signal goes out, so a host that asks for the layout in
// response gets the new state. Setting an empty menu on a new object changes nothing and leaves
// the revision at 1; the first non-empty one makes it 2.
bool DBusMenu::SetItems(const std::vector<MenuEntry>& items) {
  if (SameItems(items, items_)) return false;
  items_ = items;
  ++revision_;
  QDBusMessage signal =
      QDBusMessage::createSignal(path_, kInterface, QStringLiteral("LayoutUpdated"));
  // The signal carries the new revision and the parent whose layout changed; 0 is the root, so
  // hosts reload the whole menu.
  signal << revision_ << 0;
  connection_.send(signal);
  return true;
}

// A separator's id comes from its position: at index 2 it is 0x10000 + 2 = 65538. It therefore
// holds only until the items change.
int DBusMenu::NodeId(std::size_t index) const {
  const MenuEntry& item = items_[index];
  return (item.flags & MF_SEPARATOR) ? kSeparatorBase + static_cast<int>(index)
                                     : static_cast<int>(item.id);
}

// Returns the first entry with the id, or null. The pointer goes into items_ and must not be kept
// across SetItems.
const MenuEntry* DBusMenu::Find(int id) const {
  for (std::size_t i = 0; i < items_.size(); ++i)
    if (NodeId(i) == id) return &items_[i];
  return nullptr;
}

// An unknown id gives an empty map rather than an error, so callers that must tell the difference
// check with Find first.
QVariantMap DBusMenu::Properties(int id, const QStringList& names) const {
  QVariantMap all;
  if (id == 0) {
    all.insert(QStringLiteral("children-display"), QStringLiteral("submenu"));
  } else if (const MenuEntry* item = Find(id)) {
    if (item->flags & MF_SEPARATOR) {
      all.insert(QStringLiteral("type"), QStringLiteral("separator"));
    } else {
      all.insert(QStringLiteral("label"), Label(item->text));
      // Either flag alone is enough to show the item as disabled.
      all.insert(QStringLiteral("enabled"), !(item->flags & (MF_GRAYED | MF_DISABLED)));
      all.insert(QStringLiteral("visible"), true);
    }
  }
  return Filtered(all, names);
}

// Any depth but 0 gives the root its children, so -1 (no limit) and 1 have the same result here.
// Children are built with depth 0, which ends the recursion after one level.
MenuLayout DBusMenu::Layout(int id, int depth, const QStringList& names) const {
  MenuLayout node;
  node.id = id;
  node.properties = Properties(id, names);
  if (id == 0 && depth != 0)
    for (std::size_t i = 0; i < items_.size(); ++i)
      node.children.append(Layout(NodeId(i), 0, names));
  return node;
}

// The value types must match those introspect declares, hence uint for Version ("u"). An unknown
// name gives an invalid QVariant, which Get turns into an error.
QVariant DBusMenu::Property(const QString& name) const {
  if (name == QLatin1String("Version")) return QVariant::fromValue(uint(3));
  if (name == QLatin1String("TextDirection")) return QStringLiteral("ltr");
  if (name == QLatin1String("Status")) return QStringLiteral("normal");
  if (name == QLatin1String("IconThemePath")) return QStringList();
  return QVariant();
}

// Callbacks may be unset and are then skipped. Opening and closing count for the root alone, and
// other event types, such as "hovered", are ignored.
void DBusMenu::Event(int id, const QString& type) {
  if (type == QLatin1String("clicked")) {
    if (id != 0 && events_.clicked) events_.clicked(static_cast<UINT>(id));
  } else if (id == 0 && type == QLatin1String("opened")) {
    if (events_.opened) events_.opened();
  } else if (id == 0 && type == QLatin1String("closed")) {
    if (events_.closed) events_.closed();
  }
}

// True means the call was answered here or will be later; false leaves it to Qt.
bool DBusMenu::handleMessage(const QDBusMessage& message, const QDBusConnection& connection) {
  const QString member = message.member();
  const QVariantList args = message.arguments();
  // Both helpers return true so that a branch can send its answer and leave in one statement.
  auto reply = [&](const QVariantList& values) {
    connection.send(message.createReply(values));
    return true;
  };
  auto refuse = [&](const QString& name, const QString& text) {
    connection.send(message.createErrorReply(name, text));
    return true;
  };
  const QString badArgs = QStringLiteral("org.freedesktop.DBus.Error.InvalidArgs");

  if (message.interface() == kProperties) {
    if (member == QLatin1String("Get") && args.size() == 2) {
      const QVariant value = Property(args[1].toString());
      if (!value.isValid())
        return refuse(QStringLiteral("org.freedesktop.DBus.Error.UnknownProperty"),
                      args[1].toString());
      return reply({QVariant::fromValue(QDBusVariant(value))});
    }
    if (member == QLatin1String("GetAll")) {
      // Names in this list must be known to Property, or an invalid value would enter the map.
      QVariantMap all;
      for (const char* name : {"Version", "TextDirection", "Status", "IconThemePath"})
        all.insert(QLatin1String(name), Property(QLatin1String(name)));
      return reply({all});
    }
    if (member == QLatin1String("Set"))
      return refuse(QStringLiteral("org.freedesktop.DBus.Error.PropertyReadOnly"),
                    args.value(1).toString());
    return false;
  }
  // D-Bus lets a caller omit the interface; such a call is matched by its member name alone.
  if (message.interface() != kInterface && !message.interface().isEmpty()) return false;

  if (member == QLatin1String("GetLayout") && args.size() == 3) {
    const int parent = args[0].toInt();
    if (parent != 0 && !Find(parent))
      return refuse(badArgs, QStringLiteral("unknown id %1").arg(parent));
    const MenuLayout layout = Layout(parent, args[1].toInt(), qdbus_cast<QStringList>(args[2]));
    return reply({QVariant::fromValue(revision_), QVariant::fromValue(layout)});
  }
  if (member == QLatin1String("GetGroupProperties") && args.size() == 2) {
    const QList<int> ids = qdbus_cast<QList<int>>(args[0]);
    const QStringList names = qdbus_cast<QStringList>(args[1]);
    MenuItemPropertiesList result;
    // An empty id list asks for the root and all items; in a given list, unknown ids are dropped
    // without an error.
    if (ids.isEmpty()) {
      result.append({0, Properties(0, names)});
      for (std::size_t i = 0; i < items_.size(); ++i)
        result.append({NodeId(i), Properties(NodeId(i), names)});
    } else {
      for (int id : ids)
        if (id == 0 || Find(id)) result.append({id, Properties(id, names)});
    }
    return reply({QVariant::fromValue(result)});
  }
  if (member == QLatin1String("GetProperty") && args.size() == 2) {
    const int id = args[0].toInt();
    // With one name asked for, the map holds at most one entry, so first() below is the wanted
    // value.
    const QVariantMap props = Properties(id, {args[1].toString()});
    if (props.isEmpty()) return refuse(badArgs, QStringLiteral("no such property"));
    return reply({QVariant::fromValue(QDBusVariant(props.first()))});
  }
  if (member == QLatin1String("Event") && args.size() == 4) {
    // Answer first: the event may end the program.
    const int id = args[0].toInt();
    const QString type = args[1].toString();
    reply({});
    Event(id, type);
    return true;
  }
  if (member == QLatin1String("EventGroup") && args.size() == 1) {
    // Unknown ids are reported back, yet the remaining events are still delivered. The reply is
    // sent before the callbacks run, as for Event. Ids are looked up again on delivery, since a
    // callback may have replaced the items.
    const MenuEvents events = qdbus_cast<MenuEvents>(args[0]);
    QList<int> errors;
    for (const MenuEvent& e : events)
      if (e.id != 0 && !Find(e.id)) errors.append(e.id);
    reply({QVariant::fromValue(errors)});
    for (const MenuEvent& e : events)
      if (e.id == 0 || Find(e.id)) Event(e.id, e.type);
    return true;
  }
  if (member == QLatin1String("AboutToShow") && args.size() == 1) {
    // Only the root has children to refresh, so other ids are told at once that nothing changed.
    if (args[0].toInt() != 0 || !events_.aboutToShow) return reply({false});
    // The answer waits until the program has popped its menu for this showing.
    events_.aboutToShow([connection, message](bool changed) {
      connection.send(message.createReply(QVariantList{changed}));
    });
    // No reply has to exist yet: the callback holds its own copies of connection and message, so
    // it can answer after this call returns.
    return true;
  }
  if (member == QLatin1String("AboutToShowGroup") && args.size() == 1) {
    const QList<int> ids = qdbus_cast<QList<int>>(args[0]);
    QList<int> errors;
    for (int id : ids)
      if (id != 0 && !Find(id)) errors.append(id);
    // Without the root in the list there is nothing to prepare, and the answer goes out at once
    // with no updates.
    if (!ids.contains(0) || !events_.aboutToShow)
      return reply({QVariant::fromValue(QList<int>()), QVariant::fromValue(errors)});
    events_.aboutToShow([connection, message, errors](bool changed) {
      const QList<int> updates = changed ? QList<int>{0} : QList<int>{};
      connection.send(message.createReply(
          QVariantList{QVariant::fromValue(updates), QVariant::fromValue(errors)}));
    });
    return true;
  }
  // A known method with the wrong number of arguments ends here too, for example GetLayout with
  // two.
  connection.send(
      message.createErrorReply(QStringLiteral("org.freedesktop.DBus.Error.UnknownMethod"), member));
  return true;
}

// The signatures here must stay in step with the argument counts and reply types in handleMessage:
// GetLayout's "u" is revision_, and its "(ia{sv}av)" is MenuLayout.
QString DBusMenu::introspect(const QString&) const {
  return QStringLiteral(R"xml(<interface name="com.canonical.dbusmenu">
<property name="Version" type="u" access="read"/>
<property name="TextDirection" type="s" access="read"/>
<property name="Status" type="s" access="read"/>
<property name="IconThemePath" type="as" access="read"/>
<method name="GetLayout"><arg type="i" name="parentId" direction="in"/><arg type="i" name="recursionDepth" direction="in"/><arg type="as" name="propertyNames" direction="in"/><arg type="u" name="revision" direction="out"/><arg type="(ia{sv}av)" name="layout" direction="out"/></method>
<method name="GetGroupProperties"><arg type="ai" name="ids" direction="in"/><arg type="as" name="propertyNames" direction="in"/><arg type="a(ia{sv})" name="properties" direction="out"/></method>
<method name="GetProperty"><arg type="i" name="id" direction="in"/><arg type="s" name="name" direction="in"/><arg type="v" name="value" direction="out"/></method>
<method name="Event"><arg type="i" name="id" direction="in"/><arg type="s" name="eventId" direction="in"/><arg type="v" name="data" direction="in"/><arg type="u" name="timestamp" direction="in"/></method>
<method name="EventGroup"><arg type="a(isvu)" name="events" direction="in"/><arg type="ai" name="idErrors" direction="out"/></method>
<method name="AboutToShow"><arg type="i" name="id" direction="in"/><arg type="b" name="needUpdate" direction="out"/></method>
<method name="AboutToShowGroup"><arg type="ai" name="ids" direction="in"/><arg type="ai" name="updatesNeeded" direction="out"/><arg type="ai" name="idErrors" direction="out"/></method>
<signal name="ItemsPropertiesUpdated"><arg type="a(ia{sv})" name="updatedProps"/><arg type="a(ias)" name="removedProps"/></signal>
<signal name="LayoutUpdated"><arg type="u" name="revision"/><arg type="i" name="parent"/></signal>
<signal name="ItemActivationRequested"><arg type="i" name="id"/><arg type="u" name="timestamp"/></signal>
</interface>
)xml");
}

}  // namespace platform::qt
