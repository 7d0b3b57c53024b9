// The icon's D-Bus objects (the StatusNotifierItem and its exported menu) on a
// private session bus, called as any process of the user can: each input is a
// menu for the item and a few calls whose path, interface, member, signature
// and arguments are made from its bytes. fuzz/run.sh runs it under
// dbus-run-session.
//
// Properties:
// - every call is answered within the timeout (a call that asks for too much is
//   refused, not worked through);
// - a call whose signature is not its method's gets InvalidArgs and sets off
//   nothing;
// - GetGroupProperties answers at most one entry per id asked for.
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusVariant>
#include <QEventLoop>
#include <QTimer>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <unistd.h>

#include "dbus_types.h"
#include "status_notifier_item.h"

namespace {

using platform::MenuEntry;
using platform::qt::MenuEvent;
using platform::qt::MenuEvents;
using platform::qt::StatusNotifierItem;

QCoreApplication* app = nullptr;
StatusNotifierItem* item = nullptr;
int effects = 0;  // what calls set off (clicks, presses, showings)

const char* const kPaths[] = {"/StatusNotifierItem", "/MenuBar"};
const char* const kItem = "org.kde.StatusNotifierItem";
const char* const kMenu = "com.canonical.dbusmenu";
const char* const kProperties = "org.freedesktop.DBus.Properties";
// Each method with where it is and its signature: a call made from bytes that
// names it there with another signature gets InvalidArgs.
struct Method {
  const char* path;  // nullptr: on both objects
  const char* interface;
  const char* signature;
};
const std::map<std::string, Method> kMethods = {
    {"ContextMenu", {"/StatusNotifierItem", kItem, "ii"}},
    {"Activate", {"/StatusNotifierItem", kItem, "ii"}},
    {"SecondaryActivate", {"/StatusNotifierItem", kItem, "ii"}},
    {"Scroll", {"/StatusNotifierItem", kItem, "is"}},
    {"ProvideXdgActivationToken", {"/StatusNotifierItem", kItem, "s"}},
    {"GetLayout", {"/MenuBar", kMenu, "iias"}},
    {"GetGroupProperties", {"/MenuBar", kMenu, "aias"}},
    {"GetProperty", {"/MenuBar", kMenu, "is"}},
    {"Event", {"/MenuBar", kMenu, "isvu"}},
    {"EventGroup", {"/MenuBar", kMenu, "a(isvu)"}},
    {"AboutToShow", {"/MenuBar", kMenu, "i"}},
    {"AboutToShowGroup", {"/MenuBar", kMenu, "ai"}},
    {"Get", {nullptr, kProperties, "ss"}},
    {"GetAll", {nullptr, kProperties, "s"}},
    {"Set", {nullptr, kProperties, "ssv"}},
};
const char* const kWords[] = {"label",
                              "enabled",
                              "visible",
                              "type",
                              "children-display",
                              "clicked",
                              "opened",
                              "closed",
                              "Id",
                              "Menu",
                              "ToolTip",
                              "Version",
                              "org.kde.StatusNotifierItem",
                              "com.canonical.dbusmenu"};

class Bytes {
 public:
  Bytes(const uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  bool Empty() const { return at_ >= size_; }
  uint8_t Byte() { return at_ < size_ ? data_[at_++] : 0; }
  uint32_t Number() {
    uint32_t value = 0;
    for (int i = 0; i < 4; ++i) value = value << 8 | Byte();
    return value;
  }
  // Mostly small counts; now and then one past the limits of a call.
  int Count() {
    const uint8_t b = Byte();
    if (b < 0xf0) return b % 8;
    return 1000 + (b & 0x0f) * 8;
  }
  QString Text() {
    const uint8_t b = Byte();
    if (b & 0x80) return QString::fromLatin1(kWords[b % std::size(kWords)]);
    QString text;
    // No NUL: the caller's library would refuse the message before it is sent.
    for (int i = b % 16; i > 0 && !Empty(); --i) text += QChar(Byte() | 0x20);
    return text;
  }
  std::string Name() {
    std::string name;
    for (int i = Byte() % 24; i > 0 && !Empty(); --i) name += static_cast<char>(Byte());
    return name;
  }

 private:
  const uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

int Id(Bytes& in) {
  const uint8_t b = in.Byte();
  if (b < 0x40) return 0;
  if (b < 0x80) return 1 + b % 4;
  if (b < 0xc0) return 0x10000 + b % 4;  // separators
  return static_cast<int>(in.Number());
}

// One argument of a type chosen by the bytes.
QVariant Argument(Bytes& in) {
  switch (in.Byte() % 14) {
    case 0:
    case 1:
      return Id(in);
    case 2:
      return in.Number();
    case 3:
    case 4:
      return in.Text();
    case 5:
      return bool(in.Byte() & 1);
    case 6:
      return QVariant::fromValue(QDBusVariant((in.Byte() & 1) ? QVariant(Id(in)) : in.Text()));
    case 7: {
      QStringList names;
      for (int i = in.Count(); i > 0; --i) names.append(in.Text());
      return names;
    }
    case 8: {
      QList<int> ids;
      for (int i = in.Count(); i > 0; --i) ids.append(Id(in));
      return QVariant::fromValue(ids);
    }
    case 9: {
      MenuEvents events;
      for (int i = in.Count(); i > 0; --i) {
        MenuEvent event;
        event.id = Id(in);
        event.type = in.Text();
        event.data = QDBusVariant(int(in.Byte()));
        event.timestamp = in.Number();
        events.append(event);
      }
      return QVariant::fromValue(events);
    }
    case 10:
      return QVariantMap{{in.Text(), Id(in)}};
    case 11:
      return QVariant::fromValue(QDBusObjectPath(QStringLiteral("/MenuBar")));
    case 12:
      return QByteArray(in.Byte() % 8, char(in.Byte()));
    default:
      return double(in.Number());
  }
}

[[noreturn]] void Fail(const char* what, const QDBusMessage& call, const QDBusMessage& reply) {
  std::fprintf(stderr, "PROPERTY FAILED: %s\n  call: %s %s.%s(%s)\n  reply: %s %s\n", what,
               qPrintable(call.path()), qPrintable(call.interface()), qPrintable(call.member()),
               qPrintable(call.signature()), qPrintable(reply.errorName()),
               qPrintable(reply.errorMessage()));
  std::abort();
}

QDBusMessage Answer(const QDBusMessage& call) {
  QDBusPendingCallWatcher watcher(QDBusConnection::sessionBus().asyncCall(call, 5000));
  QEventLoop loop;
  QObject::connect(&watcher, &QDBusPendingCallWatcher::finished, &loop, &QEventLoop::quit);
  if (!watcher.isFinished()) loop.exec();
  return watcher.reply();
}

QString Signature(const QVariantList& args) {
  QString signature;
  for (const QVariant& arg : args)
    signature += QLatin1String(QDBusMetaType::typeToSignature(arg.metaType()));
  return signature;
}

void Check(const QDBusMessage& call, const QDBusMessage& reply, int effectsBefore) {
  if (reply.type() == QDBusMessage::ErrorMessage &&
      (reply.errorName() == QLatin1String("org.freedesktop.DBus.Error.NoReply") ||
       reply.errorName() == QLatin1String("org.freedesktop.DBus.Error.Timeout")))
    Fail("no answer", call, reply);
  const auto known = kMethods.find(call.member().toStdString());
  const bool ours =
      known != kMethods.end() &&
      (!known->second.path || call.path() == QLatin1String(known->second.path)) &&
      (call.interface().isEmpty() || call.interface() == QLatin1String(known->second.interface));
  if (!ours || reply.type() != QDBusMessage::ErrorMessage) {
    if (reply.type() == QDBusMessage::ReplyMessage &&
        call.member() == QLatin1String("GetGroupProperties") && !call.arguments().isEmpty()) {
      const auto asked = qdbus_cast<QList<int>>(call.arguments()[0]);
      const auto answered =
          qdbus_cast<platform::qt::MenuItemPropertiesList>(reply.arguments().value(0));
      if (!asked.isEmpty() && answered.size() > asked.size())
        Fail("more entries than ids", call, reply);
    }
    return;
  }
  // A member of ours named with its interface (or none), and an error: when the
  // signature is another, it must be InvalidArgs and nothing may have happened.
  if (Signature(call.arguments()) != QLatin1String(known->second.signature)) {
    if (reply.errorName() != QLatin1String("org.freedesktop.DBus.Error.InvalidArgs"))
      Fail("wrong signature not refused with InvalidArgs", call, reply);
    if (effects != effectsBefore) Fail("wrong signature set something off", call, reply);
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")) {
    std::fprintf(stderr,
                 "dbus_objects_fuzz needs a private session bus: run it under "
                 "dbus-run-session\n");
    std::exit(2);
  }
  app = new QCoreApplication(*argc, *argv);
  platform::qt::RegisterDBusTypes();
  StatusNotifierItem::Events events;
  events.activate = [] { ++effects; };
  events.secondaryActivate = [] { ++effects; };
  events.contextMenu = [] { ++effects; };
  events.menu.aboutToShow = [](std::function<void(bool)> answer) {
    ++effects;
    answer(false);
  };
  events.menu.opened = [] { ++effects; };
  events.menu.closed = [] { ++effects; };
  events.menu.clicked = [](UINT) { ++effects; };
  item = new StatusNotifierItem(1, std::move(events));
  if (!item->Connected()) {
    std::fprintf(stderr, "dbus_objects_fuzz: the item is not on the bus\n");
    std::exit(2);
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  Bytes in(data, size);
  // The menu the program popped last: a few items, some separators or greyed.
  std::vector<MenuEntry> items;
  for (int i = in.Byte() % 5; i > 0; --i) {
    MenuEntry entry;
    const uint8_t kind = in.Byte();
    entry.flags = (kind & 1) ? MF_SEPARATOR : (MF_STRING | ((kind & 2) ? MF_GRAYED : 0));
    if (!(entry.flags & MF_SEPARATOR)) {
      entry.id = 1 + in.Byte() % 4;
      entry.text = in.Text().toStdString();
    }
    items.push_back(entry);
  }
  item->Menu().SetItems(items);

  const QString service =
      QStringLiteral("org.kde.StatusNotifierItem-%1-1").arg(QCoreApplication::applicationPid());
  for (int calls = 0; calls < 6 && !in.Empty(); ++calls) {
    const QString path = QLatin1String(kPaths[in.Byte() % 2]);
    const uint8_t which = in.Byte();
    const char* const interfaces[] = {kItem, kMenu, kProperties, "",
                                      "org.freedesktop.DBus.Introspectable"};
    const QString interface =
        which < 0xf0 ? QLatin1String(interfaces[which % 5]) : QString::fromStdString(in.Name());
    const uint8_t pick = in.Byte();
    std::string member;
    if (pick < 0xf0) {
      auto it = kMethods.begin();
      std::advance(it, pick % kMethods.size());
      member = it->first;
    } else {
      member = in.Name();
    }
    QVariantList args;
    for (int n = in.Byte() % 5; n > 0; --n) args.append(Argument(in));
    QDBusMessage call =
        QDBusMessage::createMethodCall(service, path, interface, QString::fromStdString(member));
    call.setArguments(args);
    const int before = effects;
    const QDBusMessage reply = Answer(call);
    // Qt refuses to send what the bus would not carry (a bad name); that is the
    // caller's library, not the program.
    if (reply.type() == QDBusMessage::ErrorMessage &&
        reply.errorName() == QLatin1String("org.qtproject.QtDBus.Error.InvalidMessage"))
      continue;
    Check(call, reply, before);
  }
  QCoreApplication::processEvents();
  return 0;
}
