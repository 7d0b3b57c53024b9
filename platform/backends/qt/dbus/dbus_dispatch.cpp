/*
 * Answers the D-Bus method calls made to one object from tables of methods, properties and
 * signals, and writes its introspection XML from the same tables. The constructor adds the three
 * Properties methods to the caller's own and builds two maps and a signature list, all of which
 * refer to methods by index, so the method table must keep its order afterwards. Handle finds the
 * index, compares signatures and runs the handler. Get and GetAll call each property's function at
 * the time of the request, so they report current state.
 */
#include "dbus_dispatch.h"

#include <QDBusVariant>
#include <QVariantMap>
#include <algorithm>

namespace platform::qt {
namespace {

const QString kProperties = QStringLiteral("org.freedesktop.DBus.Properties");
const QString kInvalidArgs = QStringLiteral("org.freedesktop.DBus.Error.InvalidArgs");

// Joins the types with nothing between them, the form QDBusMessage::signature() has, so a plain
// string comparison checks a call. Two "s" arguments give "ss"; no arguments give an empty string.
QString Signature(const std::vector<DBusArg>& args) {
  QString signature;
  for (const DBusArg& arg : args) signature += QLatin1String(arg.type);
  return signature;
}

QString ArgsXml(const std::vector<DBusArg>& args, const char* direction) {
  QString xml;
  for (const DBusArg& arg : args) {
    xml += QStringLiteral("<arg name=\"%1\" type=\"%2\"").arg(arg.name, arg.type);
    // Signals pass a null direction, since their arguments only ever go out; methods pass "in" or
    // "out".
    if (direction) xml += QStringLiteral(" direction=\"%1\"").arg(QLatin1String(direction));
    xml += QStringLiteral("/>");
  }
  return xml;
}

// Returns true so that Handle can return it directly: the caller has its answer, and Qt must not
// send a second one.
bool UnknownMethod(const DBusCall& call, const QString& member) {
  call.Error(QStringLiteral("org.freedesktop.DBus.Error.UnknownMethod"), member);
  return true;
}

}  // namespace

// The reply is made from the stored call, which carries the sender and serial it must match. That
// is why a handler answering later has to keep a copy of the DBusCall.
void DBusCall::Reply(const QVariantList& values) const {
  connection_.send(message_.createReply(values));
}

void DBusCall::Send(const QDBusMessage& signal) const { connection_.send(signal); }

void DBusCall::Error(const QString& name, const QString& text) const {
  connection_.send(message_.createErrorReply(name, text));
}

DBusDispatch::DBusDispatch(QString path, std::vector<DBusMethod> methods,
                           std::vector<DBusProperty> properties, std::vector<DBusSignal> signalList)
    : path_(std::move(path)),
      methods_(std::move(methods)),
      properties_(std::move(properties)),
      signals_(std::move(signalList)) {
  // These go in after the caller's methods and before the maps are built, so they are found and
  // checked like the others.
  methods_.push_back({kProperties,
                      QStringLiteral("Get"),
                      {{"interface", "s"}, {"name", "s"}},
                      {{"value", "v"}},
                      [this](const DBusCall& call) { Get(call); }});
  methods_.push_back({kProperties,
                      QStringLiteral("GetAll"),
                      {{"interface", "s"}},
                      {{"properties", "a{sv}"}},
                      [this](const DBusCall& call) { GetAll(call); }});
  methods_.push_back({kProperties,
                      QStringLiteral("Set"),
                      {{"interface", "s"}, {"name", "s"}, {"value", "v"}},
                      {},
                      [this](const DBusCall& call) { Set(call); }});
  // emplace keeps the first entry for a key. If two interfaces share a member name, a call without
  // an interface reaches the earlier one in the table. signatures_ runs parallel to methods_, so
  // one index serves both.
  for (std::size_t i = 0; i < methods_.size(); ++i) {
    byInterface_.emplace(std::make_pair(methods_[i].interface, methods_[i].member), i);
    byMember_.emplace(methods_[i].member, i);
    signatures_.push_back(Signature(methods_[i].in));
  }
}

// True means an answer was sent or a handler has taken the call over; false means nothing was
// sent.
bool DBusDispatch::Handle(const QDBusMessage& message, const QDBusConnection& connection) const {
  if (message.type() != QDBusMessage::MethodCallMessage) return false;
  const QString interface = message.interface();
  const QString member = message.member();
  const DBusCall call(message, connection);
  std::size_t index = 0;
  // D-Bus lets a caller leave the interface out, so the member name alone must decide.
  if (interface.isEmpty()) {
    const auto it = byMember_.find(member);
    if (it == byMember_.end()) return UnknownMethod(call, member);
    index = it->second;
  } else {
    const auto it = byInterface_.find({interface, member});
    if (it == byInterface_.end()) {
      // An unknown member of an interface in the table is an error to answer here. An interface
      // that is not in the table gives false, with nothing sent.
      const bool ours = std::any_of(methods_.begin(), methods_.end(),
                                    [&](const DBusMethod& m) { return m.interface == interface; });
      return ours && UnknownMethod(call, member);
    }
    index = it->second;
  }
  // Handlers index their arguments without checking the count, so this test must come before them.
  // Calling Get with one string is answered "org.freedesktop.DBus.Properties.Get takes (ss), not
  // (s)".
  if (message.signature() != signatures_[index]) {
    call.Error(kInvalidArgs, QStringLiteral("%1.%2 takes (%3), not (%4)")
                                 .arg(methods_[index].interface, member, signatures_[index],
                                      message.signature()));
    return true;
  }
  methods_[index].handler(call);
  return true;
}

// An empty interface matches any, and the first property of that name in table order wins. The
// pointer leads into properties_, which does not change after construction.
const DBusProperty* DBusDispatch::FindProperty(const QString& interface,
                                               const QString& name) const {
  for (const DBusProperty& property : properties_)
    if (property.name == name && (interface.isEmpty() || property.interface == interface))
      return &property;
  return nullptr;
}

void DBusDispatch::Get(const DBusCall& call) const {
  const QVariantList args = call.Args();
  const QString name = args[1].toString();
  const DBusProperty* property = FindProperty(args[0].toString(), name);
  if (property == nullptr) {
    call.Error(QStringLiteral("org.freedesktop.DBus.Error.UnknownProperty"), name);
    return;
  }
  // The value is read once, so the signal and the answer carry the same one.
  const QVariant value = property->value();
  if (property->announcedOnGet) {
    QDBusMessage changed =
        QDBusMessage::createSignal(path_, kProperties, QStringLiteral("PropertiesChanged"));
    // The last argument lists properties that changed without their value being sent; it is empty
    // because the map holds the value.
    changed << property->interface << QVariantMap{{name, value}} << QStringList();
    call.Send(changed);
  }
  // The method returns a variant, so the value is wrapped; unwrapped, a string would go out as "s"
  // instead of "v".
  call.Reply({QVariant::fromValue(QDBusVariant(value))});
}

void DBusDispatch::GetAll(const DBusCall& call) const {
  const QString interface = call.Args()[0].toString();
  QVariantMap all;
  // An empty interface asks for the properties of all interfaces, so it is known even if the table
  // is empty. A named one becomes known once a property of it is found.
  bool known = interface.isEmpty();
  for (const DBusProperty& property : properties_) {
    if (!interface.isEmpty() && property.interface != interface) continue;
    known = true;
    all.insert(property.name, property.value());
  }
  if (!known) {
    call.Error(QStringLiteral("org.freedesktop.DBus.Error.UnknownInterface"), interface);
    return;
  }
  call.Reply({all});
}

// Writes nothing: a property that exists is answered as read-only, and one that does not as
// unknown, so a caller can tell the two apart.
void DBusDispatch::Set(const DBusCall& call) const {
  const QVariantList args = call.Args();
  const QString name = args[1].toString();
  if (FindProperty(args[0].toString(), name) == nullptr) {
    call.Error(QStringLiteral("org.freedesktop.DBus.Error.UnknownProperty"), name);
    return;
  }
  call.Error(QStringLiteral("org.freedesktop.DBus.Error.PropertyReadOnly"), name);
}

// Returns bare interface elements without an enclosing node. Interfaces appear in the order first
// met, going through methods, then properties, then signals, and each appears once.
QString DBusDispatch::Introspect() const {
  std::vector<QString> interfaces;
  auto note = [&interfaces](const QString& interface) {
    // The Properties methods added by the constructor are left out, so the text describes the
    // caller's own interfaces.
    if (interface != kProperties &&
        std::find(interfaces.begin(), interfaces.end(), interface) == interfaces.end())
      interfaces.push_back(interface);
  };
  for (const DBusMethod& method : methods_) note(method.interface);
  for (const DBusProperty& property : properties_) note(property.interface);
  for (const DBusSignal& signal : signals_) note(signal.interface);

  QString xml;
  for (const QString& interface : interfaces) {
    xml += QStringLiteral("<interface name=\"%1\">\n").arg(interface);
    // Access is "read" throughout, in step with Set, which refuses every write.
    for (const DBusProperty& property : properties_)
      if (property.interface == interface)
        xml += QStringLiteral("<property name=\"%1\" type=\"%2\" access=\"read\"/>\n")
                   .arg(property.name, QLatin1String(property.type));
    for (const DBusMethod& method : methods_)
      if (method.interface == interface)
        xml += QStringLiteral("<method name=\"%1\">%2%3</method>\n")
                   .arg(method.member, ArgsXml(method.in, "in"), ArgsXml(method.out, "out"));
    for (const DBusSignal& signal : signals_)
      if (signal.interface == interface)
        xml += QStringLiteral("<signal name=\"%1\">%2</signal>\n")
                   .arg(signal.member, ArgsXml(signal.args, nullptr));
    xml += QStringLiteral("</interface>\n");
  }
  return xml;
}

}  // namespace platform::qt
