/*
 * Serves a one-level menu to hosts over D-Bus: a root node with id 0 whose children are the
 * entries last given to SetItems. The layout and property queries all go through Properties, which
 * finds an entry by id and turns its text and flags into the protocol's properties. Events from a
 * host run the other way, through Event to the owner's callbacks. SetItems is where items and
 * revision change, and it announces each change so that hosts ask again. Calls that carry lists
 * are checked against a limit before the lists are worked through.
 */
#include "dbus_menu.h"

#include <QDBusMessage>
#include <utility>

namespace platform::qt {
namespace {

const QString kInterface = QStringLiteral("com.canonical.dbusmenu");
// Separators have no command id; theirs lie above every WORD-sized command.
constexpr int kSeparatorBase = 0x10000;

// "&Exit" -> "_Exit": the accelerator as these hosts mark it; "&&" is a plain "&".
QString Label(const std::string& text) {
  const QString in = QString::fromStdString(text);
  QString out;
  for (qsizetype i = 0; i < in.size(); ++i) {
    const QChar c = in[i];
    // The second "&" of a pair is skipped, so "A&&B" becomes "A&B". A single "&" becomes the mark
    // even at the end of the text.
    if (c == u'&') {
      if (i + 1 < in.size() && in[i + 1] == u'&') {
        out += u'&';
        ++i;
      } else {
        out += u'_';
      }
    } else if (c == u'_') {
      // A lone underscore would be read as the accelerator mark, so one in the text is doubled:
      // "a_b" becomes "a__b".
      out += QStringLiteral("__");
    } else {
      out += c;
    }
  }
  return out;
}

// Order counts: the same entries in another order are a different menu, since hosts draw them in
// sequence and separator ids follow from position.
bool SameItems(const std::vector<MenuEntry>& a, const std::vector<MenuEntry>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (a[i].id != b[i].id || a[i].text != b[i].text || a[i].flags != b[i].flags) return false;
  return true;
}

// The most ids, names or events one call may carry: a menu of a few items
// needs far fewer, and past it a caller could hold the program's loop.
constexpr qsizetype kRequestLimit = 1024;

// Sends the error itself, so a handler that gets false must return without replying again. 1024
// still passes; 1025 ids are answered "1025 ids, at most 1024 in one call".
bool WithinLimit(const DBusCall& call, qsizetype count, const char* what) {
  if (count <= kRequestLimit) return true;
  call.Error(QStringLiteral("org.freedesktop.DBus.Error.LimitsExceeded"),
             QStringLiteral("%1 %2, at most %3 in one call")
                 .arg(count)
                 .arg(QLatin1String(what))
                 .arg(kRequestLimit));
  return false;
}

}  // namespace

// Table() runs while the members are being initialised and reads path_, so path_ must stay
// declared before dispatch_. The dispatcher cannot be copied; it is built in place from the
// returned value.
DBusMenu::DBusMenu(QDBusConnection connection, QString path, Events events)
    : connection_(std::move(connection)),
      path_(std::move(path)),
      events_(std::move(events)),
      dispatch_(Table()) {
  RegisterDBusTypes();
}

// Input types are enforced on each call, while output and property types only feed the
// introspection data. They must therefore be kept in step by hand with what the handlers really
// send.
DBusDispatch DBusMenu::Table() {
  // Binds a member function to this object, so the table's handlers are valid only as long as the
  // menu lives.
  auto to = [this](void (DBusMenu::*handler)(const DBusCall&)) {
    return [this, handler](const DBusCall& call) { (this->*handler)(call); };
  };
  // Keeps its own copy of the value and returns it on each read, for properties that do not
  // change.
  auto fixed = [](QVariant value) { return [value] { return value; }; };
  return DBusDispatch(
      path_,
      {
          {kInterface,
           QStringLiteral("GetLayout"),
           {{"parentId", "i"}, {"recursionDepth", "i"}, {"propertyNames", "as"}},
           {{"revision", "u"}, {"layout", "(ia{sv}av)"}},
           to(&DBusMenu::GetLayout)},
          {kInterface,
           QStringLiteral("GetGroupProperties"),
           {{"ids", "ai"}, {"propertyNames", "as"}},
           {{"properties", "a(ia{sv})"}},
           to(&DBusMenu::GetGroupProperties)},
          {kInterface,
           QStringLiteral("GetProperty"),
           {{"id", "i"}, {"name", "s"}},
           {{"value", "v"}},
           to(&DBusMenu::GetProperty)},
          {kInterface,
           QStringLiteral("Event"),
           {{"id", "i"}, {"eventId", "s"}, {"data", "v"}, {"timestamp", "u"}},
           {},
           to(&DBusMenu::EventCall)},
          {kInterface,
           QStringLiteral("EventGroup"),
           {{"events", "a(isvu)"}},
           {{"idErrors", "ai"}},
           to(&DBusMenu::EventGroup)},
          {kInterface,
           QStringLiteral("AboutToShow"),
           {{"id", "i"}},
           {{"needUpdate", "b"}},
           to(&DBusMenu::AboutToShow)},
          {kInterface,
           QStringLiteral("AboutToShowGroup"),
           {{"ids", "ai"}},
           {{"updatesNeeded", "ai"}, {"idErrors", "ai"}},
           to(&DBusMenu::AboutToShowGroup)},
      },
      {
          {kInterface, QStringLiteral("Version"), "u", fixed(QVariant::fromValue(uint(3)))},
          {kInterface, QStringLiteral("TextDirection"), "s", fixed(QStringLiteral("ltr"))},
          {kInterface, QStringLiteral("Status"), "s", fixed(QStringLiteral("normal"))},
          {kInterface, QStringLiteral("IconThemePath"), "as", fixed(QStringList())},
      },
      {
          {kInterface,
           QStringLiteral("ItemsPropertiesUpdated"),
           {{"updatedProps", "a(ia{sv})"}, {"removedProps", "a(ias)"}}},
          {kInterface, QStringLiteral("LayoutUpdated"), {{"revision", "u"}, {"parent", "i"}}},
          {kInterface,
           QStringLiteral("ItemActivationRequested"),
           {{"id", "i"}, {"timestamp", "u"}}},
      });
}

bool DBusMenu::SetItems(const std::vector<MenuEntry>& items) {
  // An unchanged menu keeps its revision and sends no signal, so popping the same menu again does
  // not make hosts reload it.
  if (SameItems(items, items_)) return false;
  items_ = items;
  // Raised before the signal is built, so the number announced is the one GetLayout then returns.
  // The first change announces 2.
  ++revision_;
  QDBusMessage signal =
      QDBusMessage::createSignal(path_, kInterface, QStringLiteral("LayoutUpdated"));
  // Parent 0 is the root: the whole menu is to be read again, not one branch.
  signal << revision_ << 0;
  connection_.send(signal);
  return true;
}

// A separator's id comes from its position: at index 2 it is 65536 + 2 = 65538. It changes when
// entries are added or removed before it, which is harmless only because a new layout is announced
// then.
int DBusMenu::NodeId(std::size_t index) const {
  const MenuEntry& item = items_[index];
  return (item.flags & MF_SEPARATOR) ? kSeparatorBase + static_cast<int>(index)
                                     : static_cast<int>(item.id);
}

// Looks through the entries only, and the first match wins. The root has no entry, so callers test
// for id 0 themselves. The pointer is valid until SetItems replaces the items.
const MenuEntry* DBusMenu::Find(int id) const {
  for (std::size_t i = 0; i < items_.size(); ++i)
    if (NodeId(i) == id) return &items_[i];
  return nullptr;
}

// Each item has a few properties; only those are looked up in the names asked
// for, so the work is linear in the request.
QVariantMap DBusMenu::Properties(int id, const Names& names) const {
  // An unknown id leaves the map empty, as does a known one that has none of the names asked for.
  QVariantMap some;
  auto add = [&](const QString& name, const QVariant& value) {
    if (names.isEmpty() || names.contains(name)) some.insert(name, value);
  };
  if (id == 0) {
    add(QStringLiteral("children-display"), QStringLiteral("submenu"));
  } else if (const MenuEntry* item = Find(id)) {
    if (item->flags & MF_SEPARATOR) {
      add(QStringLiteral("type"), QStringLiteral("separator"));
    } else {
      add(QStringLiteral("label"), Label(item->text));
      // Either flag is enough to show the entry as disabled.
      add(QStringLiteral("enabled"), !(item->flags & (MF_GRAYED | MF_DISABLED)));
      add(QStringLiteral("visible"), true);
    }
  }
  return some;
}

MenuLayout DBusMenu::Layout(int id, int depth, const Names& names) const {
  MenuLayout node;
  node.id = id;
  node.properties = Properties(id, names);
  // Only the root has children, so any depth but 0 gives the same result: -1 and 1 both list all
  // entries. The entries are asked for with depth 0 and end the recursion.
  if (id == 0 && depth != 0)
    for (std::size_t i = 0; i < items_.size(); ++i)
      node.children.append(Layout(NodeId(i), 0, names));
  return node;
}

// A click counts for an entry, while opening and closing count for the root. Other event types are
// ignored, and a callback the owner left empty is skipped.
void DBusMenu::Event(int id, const QString& type) {
  if (type == QLatin1String("clicked")) {
    if (id != 0 && events_.clicked) events_.clicked(static_cast<UINT>(id));
  } else if (id == 0 && type == QLatin1String("opened")) {
    if (events_.opened) events_.opened();
  } else if (id == 0 && type == QLatin1String("closed")) {
    if (events_.closed) events_.closed();
  }
}

void DBusMenu::GetLayout(const DBusCall& call) {
  const QVariantList args = call.Args();
  const int parent = args[0].toInt();
  // qdbus_cast accepts both a list Qt has already unpacked and one still held in a QDBusArgument.
  const QStringList names = qdbus_cast<QStringList>(args[2]);
  if (!WithinLimit(call, names.size(), "property names")) return;
  // The root is accepted even when the menu has no entries; it is then sent without children.
  if (parent != 0 && !Find(parent)) {
    call.Error(QStringLiteral("org.freedesktop.DBus.Error.InvalidArgs"),
               QStringLiteral("unknown id %1").arg(parent));
    return;
  }
  const MenuLayout layout =
      Layout(parent, args[1].toInt(), QSet<QString>(names.begin(), names.end()));
  call.Reply({QVariant::fromValue(revision_), QVariant::fromValue(layout)});
}

void DBusMenu::GetGroupProperties(const DBusCall& call) {
  const QVariantList args = call.Args();
  const QList<int> ids = qdbus_cast<QList<int>>(args[0]);
  const QStringList names = qdbus_cast<QStringList>(args[1]);
  // The second check runs only if the first passed, so a call that breaks both limits still gets
  // one error.
  if (!WithinLimit(call, ids.size(), "ids") || !WithinLimit(call, names.size(), "property names"))
    return;
  const Names wanted(names.begin(), names.end());
  MenuItemPropertiesList result;
  // An empty list asks for every node: the root first, then the entries in menu order.
  if (ids.isEmpty()) {
    result.append({0, Properties(0, wanted)});
    for (std::size_t i = 0; i < items_.size(); ++i)
      result.append({NodeId(i), Properties(NodeId(i), wanted)});
  } else {
    // Unknown ids are left out without an error, so the result can be shorter than the request. An
    // id named twice is answered twice.
    for (int id : ids)
      if (id == 0 || Find(id)) result.append({id, Properties(id, wanted)});
  }
  call.Reply({QVariant::fromValue(result)});
}

void DBusMenu::GetProperty(const DBusCall& call) {
  const QVariantList args = call.Args();
  // One name is asked for, so the map holds one value at most. Asking a separator for "label"
  // finds none and is answered with an error, which also keeps first() from running on an empty
  // map.
  const QVariantMap props = Properties(args[0].toInt(), {args[1].toString()});
  if (props.isEmpty()) {
    call.Error(QStringLiteral("org.freedesktop.DBus.Error.InvalidArgs"),
               QStringLiteral("no such property"));
    return;
  }
  call.Reply({QVariant::fromValue(QDBusVariant(props.first()))});
}

void DBusMenu::EventCall(const DBusCall& call) {
  const QVariantList args = call.Args();
  // Answer first: the event may end the program.
  call.Reply();
  Event(args[0].toInt(), args[1].toString());
}

void DBusMenu::EventGroup(const DBusCall& call) {
  const MenuEvents events = qdbus_cast<MenuEvents>(call.Args()[0]);
  if (!WithinLimit(call, events.size(), "events")) return;
  // Unknown ids are collected and reported, while the events for known ids still take effect.
  QList<int> errors;
  for (const MenuEvent& e : events)
    if (e.id != 0 && !Find(e.id)) errors.append(e.id);
  // Sent before any event runs, for the same reason as in EventCall.
  call.Reply({QVariant::fromValue(errors)});
  // Each id is looked up again, because the callback of an earlier event can replace the items
  // through SetItems.
  for (const MenuEvent& e : events)
    if (e.id == 0 || Find(e.id)) Event(e.id, e.type);
}

void DBusMenu::AboutToShow(const DBusCall& call) {
  // Only the root opens as a menu, so for an entry, or without a callback, the host is told at
  // once that nothing needs updating.
  if (call.Args()[0].toInt() != 0 || !events_.aboutToShow) {
    call.Reply({false});
    return;
  }
  // The answer waits until the program has popped its menu for this showing.
  events_.aboutToShow([call](bool changed) { call.Reply({changed}); });
}

void DBusMenu::AboutToShowGroup(const DBusCall& call) {
  const QList<int> ids = qdbus_cast<QList<int>>(call.Args()[0]);
  if (!WithinLimit(call, ids.size(), "ids")) return;
  QList<int> errors;
  for (int id : ids)
    if (id != 0 && !Find(id)) errors.append(id);
  // Without the root in the list there is no menu to wait for, so the answer goes out at once with
  // the unknown ids.
  if (!ids.contains(0) || !events_.aboutToShow) {
    call.Reply({QVariant::fromValue(QList<int>()), QVariant::fromValue(errors)});
    return;
  }
  // The call and the errors are captured by value because the answer can come after this method
  // has returned. A change is reported as an update of the root, id 0.
  events_.aboutToShow([call, errors](bool changed) {
    const QList<int> updates = changed ? QList<int>{0} : QList<int>{};
    call.Reply({QVariant::fromValue(updates), QVariant::fromValue(errors)});
  });
}

bool DBusMenu::handleMessage(const QDBusMessage& message, const QDBusConnection& connection) {
  return dispatch_.Handle(message, connection);
}

// The path is ignored, as each DBusMenu stands for one object.
QString DBusMenu::introspect(const QString&) const { return dispatch_.Introspect(); }

}  // namespace platform::qt
