// One exported D-Bus object as tables: its methods by interface, member and
// input signature, its read-only properties, and its signals. The dispatcher
// answers every call from them (org.freedesktop.DBus.Properties included) and
// makes the introspection data from them, so each member is written once. A
// call whose arguments are not the method's signature gets InvalidArgs before
// any handler sees it.
#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QString>
#include <QVariant>
#include <functional>
#include <map>
#include <utility>
#include <vector>

namespace platform::qt {

struct DBusArg {
  const char* name;
  const char* type;  // one complete D-Bus type
};

// A call being answered. A handler answers it at once or keeps a copy and
// answers later; its arguments match the method's signature.
class DBusCall {
 public:
  DBusCall(QDBusMessage message, QDBusConnection connection)
      : message_(std::move(message)), connection_(std::move(connection)) {}

  QVariantList Args() const { return message_.arguments(); }
  void Reply(const QVariantList& values = {}) const;
  void Error(const QString& name, const QString& text) const;
  // A signal on the caller's connection, ahead of the answer.
  void Send(const QDBusMessage& signal) const;

 private:
  QDBusMessage message_;
  QDBusConnection connection_;
};

struct DBusMethod {
  QString interface;
  QString member;
  std::vector<DBusArg> in;
  std::vector<DBusArg> out;
  std::function<void(const DBusCall& call)> handler;
};

struct DBusProperty {
  QString interface;
  QString name;
  const char* type;
  std::function<QVariant()> value;
  // A Get of it is answered after a PropertiesChanged that carries it.
  bool announcedOnGet = false;
};

struct DBusSignal {
  QString interface;
  QString member;
  std::vector<DBusArg> args;
};

class DBusDispatch {
 public:
  DBusDispatch(QString path, std::vector<DBusMethod> methods, std::vector<DBusProperty> properties,
               std::vector<DBusSignal> signalList);
  // Its own Properties methods point back at it.
  DBusDispatch(const DBusDispatch&) = delete;
  DBusDispatch& operator=(const DBusDispatch&) = delete;

  // False for what Qt answers itself (introspection, Peer, interfaces not here).
  bool Handle(const QDBusMessage& message, const QDBusConnection& connection) const;
  QString Introspect() const;

 private:
  void Get(const DBusCall& call) const;
  void GetAll(const DBusCall& call) const;
  void Set(const DBusCall& call) const;
  const DBusProperty* FindProperty(const QString& interface, const QString& name) const;

  QString path_;
  std::vector<DBusMethod> methods_;
  std::vector<DBusProperty> properties_;
  std::vector<DBusSignal> signals_;
  std::map<std::pair<QString, QString>, std::size_t> byInterface_;  // (interface, member)
  std::map<QString, std::size_t> byMember_;  // for calls that name no interface
  std::vector<QString> signatures_;          // each method's input signature
};

}  // namespace platform::qt
