/*
 * Publishes one tray icon on the session bus as an org.kde.StatusNotifierItem and turns a host's
 * method calls into the callbacks held in events_. The constructor exports the item, its menu and
 * a bus name on a connection of its own; Register then announces that name to the watcher and
 * reports the answer later. SetIcon and SetToolTip store the new values first and signal
 * afterwards, because a host reacts to the signal by reading the properties again. Those reads
 * arrive in handleMessage, which takes the values from Property, so the stored fields are the
 * single source for Get and GetAll.
 */
#include "status_notifier_item.h"

#include <QCoreApplication>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusPendingCallWatcher>
#include <QImage>
#include <QtEndian>
#include <unistd.h>

#include "qt_convert.h"

namespace platform::qt {
namespace {

const QString kItemInterface = QStringLiteral("org.kde.StatusNotifierItem");
const QString kProperties = QStringLiteral("org.freedesktop.DBus.Properties");
const QString kItemPath = QStringLiteral("/StatusNotifierItem");
// Used both to register the menu object and as the value of the Menu property, so a host is sent
// to the path that really answers.
const QString kMenuPath = QStringLiteral("/MenuBar");
constexpr int kRegisterTimeoutMs = 3000;

// Turns the icon into IconPixmap's form: for each size, width, height and ARGB pixels in network
// byte order.
SniPixmaps Pixmaps(const QIcon& icon) {
  SniPixmaps result;
  QList<QSize> sizes = icon.availableSizes();
  // An icon can have pixels to give and still list no sizes; it is then drawn once at 32x32. A
  // null icon yields an empty list.
  if (sizes.isEmpty() && !icon.isNull()) sizes.append(QSize(32, 32));
  for (const QSize& size : sizes) {
    // At one device pixel a pixel: each picture as it is, whatever the screen's scale.
    const QImage image = icon.pixmap(size, 1.0).toImage().convertToFormat(QImage::Format_ARGB32);
    if (image.isNull()) continue;
    SniPixmap pixmap;
    // Taken from the image, not from the size asked, since QIcon may return a smaller picture; the
    // byte count must match these two numbers.
    pixmap.width = image.width();
    pixmap.height = image.height();
    // Four bytes a pixel: 22x22 needs 1936. The cast comes first so that the product is computed
    // in qsizetype, not int.
    pixmap.pixels.resize(static_cast<qsizetype>(image.width()) * image.height() * 4);
    auto* out = reinterpret_cast<uchar*>(pixmap.pixels.data());
    for (int y = 0; y < image.height(); ++y) {
      const auto* line = reinterpret_cast<const quint32*>(image.constScanLine(y));
      // A pixel 0x80FF0000 goes out as the bytes 80 FF 00 00 on any machine; a plain copy on a
      // little-endian one would send 00 00 FF 80.
      for (int x = 0; x < image.width(); ++x, out += 4) qToBigEndian<quint32>(line[x], out);
    }
    result.append(pixmap);
  }
  return result;
}

}  // namespace

// The serial keeps connection and service names apart within the process, the pid keeps the
// service apart from other processes: pid 4321 and serial 2 give
// org.kde.StatusNotifierItem-4321-2. The class must declare connectionName_ before bus_, which is
// initialised from it.
StatusNotifierItem::StatusNotifierItem(int serial, Events events)
    : connectionName_(QStringLiteral("tovik-item-%1").arg(serial)),
      service_(QStringLiteral("org.kde.StatusNotifierItem-%1-%2").arg(getpid()).arg(serial)),
      bus_(QDBusConnection::connectToBus(QDBusConnection::SessionBus, connectionName_)),
      events_(std::move(events)) {
  RegisterDBusTypes();
  if (!bus_.isConnected()) return;
  menu_ = std::make_unique<DBusMenu>(bus_, kMenuPath, events_.menu);
  // Both objects are in place before the name appears, so a host that reacts to the name finds
  // them. The first failure stops the chain and leaves connected_ false.
  connected_ = bus_.registerVirtualObject(kItemPath, this) &&
               bus_.registerVirtualObject(kMenuPath, menu_.get()) && bus_.registerService(service_);
}

StatusNotifierItem::~StatusNotifierItem() {
  // Tests the bus and not connected_, so that whatever a partly failed constructor had registered
  // is withdrawn too.
  if (bus_.isConnected()) {
    // Hosts drop the item when its name goes.
    bus_.unregisterService(service_);
    bus_.unregisterObject(kMenuPath);
    bus_.unregisterObject(kItemPath);
  }
  QDBusConnection::disconnectFromBus(connectionName_);
}

// The answer comes from the event loop, not from within this call, even when there is no
// connection. False covers an error reply, an absent watcher and a timeout. If the item is
// destroyed first, answered is not called at all.
void StatusNotifierItem::Register(std::function<void(bool accepted)> answered) {
  if (!connected_) {
    QMetaObject::invokeMethod(
        this, [answered] { answered(false); }, Qt::QueuedConnection);
    return;
  }
  QDBusMessage call = QDBusMessage::createMethodCall(
      QStringLiteral("org.kde.StatusNotifierWatcher"), QStringLiteral("/StatusNotifierWatcher"),
      QStringLiteral("org.kde.StatusNotifierWatcher"),
      QStringLiteral("RegisterStatusNotifierItem"));
  call << service_;
  // Soon enough that a refused item still docks before the program would show
  // its window for want of a notification area.
  auto* pending = new QDBusPendingCallWatcher(bus_.asyncCall(call, kRegisterTimeoutMs), this);
  QObject::connect(pending, &QDBusPendingCallWatcher::finished, this,
                   [pending, answered = std::move(answered)](QDBusPendingCallWatcher*) {
                     // Deletion is deferred because the watcher is still emitting finished, and
                     // the next line still reads it.
                     pending->deleteLater();
                     answered(!pending->isError());
                   });
}

void StatusNotifierItem::SetToolTip(const QString& tip) {
  if (tip == tip_) return;
  tip_ = tip;
  Emit("NewToolTip");
}

void StatusNotifierItem::SetIcon(const QIcon& icon) {
  // One NewIcon stands for pixels, name and theme path together, so all three are set before it is
  // sent.
  pixmaps_ = Pixmaps(icon);
  // A host that loads icons from the theme at its own size uses the name first.
  iconName_ = icon.name();
  iconThemePath_ = iconName_.isEmpty() ? QString() : TrayIconThemePath();
  Emit("NewIcon");
}

// The signal carries no value. Without a connection nothing is sent, but the stored value stays.
void StatusNotifierItem::Emit(const char* signal) {
  if (!connected_) return;
  bus_.send(QDBusMessage::createSignal(kItemPath, kItemInterface, QLatin1String(signal)));
}

// The C++ type of each value decides its D-Bus type, so it must agree with the XML in introspect:
// the int 0 for WindowId goes out as "i". An invalid QVariant means an unknown name, which Get
// turns into an error; properties without content therefore return an empty value of the right
// type.
QVariant StatusNotifierItem::Property(const QString& name) const {
  if (name == QLatin1String("Category")) return QStringLiteral("ApplicationStatus");
  if (name == QLatin1String("Id")) return QCoreApplication::applicationName();
  if (name == QLatin1String("Title")) return QCoreApplication::applicationName();
  if (name == QLatin1String("Status")) return QStringLiteral("Active");
  if (name == QLatin1String("WindowId")) return 0;
  if (name == QLatin1String("IconName")) return iconName_;
  if (name == QLatin1String("IconThemePath")) return iconThemePath_;
  if (name == QLatin1String("OverlayIconName") || name == QLatin1String("AttentionIconName") ||
      name == QLatin1String("AttentionMovieName"))
    return QString();
  if (name == QLatin1String("IconPixmap")) return QVariant::fromValue(pixmaps_);
  if (name == QLatin1String("OverlayIconPixmap") || name == QLatin1String("AttentionIconPixmap"))
    return QVariant::fromValue(SniPixmaps());
  if (name == QLatin1String("ToolTip")) {
    SniToolTip tip;
    tip.title = tip_;
    return QVariant::fromValue(tip);
  }
  if (name == QLatin1String("ItemIsMenu")) return false;
  if (name == QLatin1String("Menu")) return QVariant::fromValue(QDBusObjectPath(kMenuPath));
  return QVariant();
}

// Returning true tells Qt that the message has been answered; on false Qt sends the error reply
// itself.
bool StatusNotifierItem::handleMessage(const QDBusMessage& message,
                                       const QDBusConnection& connection) {
  const QString member = message.member();
  const QVariantList args = message.arguments();
  auto reply = [&](const QVariantList& values) {
    connection.send(message.createReply(values));
    return true;
  };

  if (message.interface() == kProperties) {
    if (member == QLatin1String("Get") && args.size() == 2) {
      const QVariant value = Property(args[1].toString());
      if (!value.isValid()) {
        connection.send(message.createErrorReply(
            QStringLiteral("org.freedesktop.DBus.Error.UnknownProperty"), args[1].toString()));
        return true;
      }
      // GNOME's host drops its copies of Id and Menu when it learns who owns
      // the item's name, which can come after it has read them all, then asks
      // for each again and fails on an answer it has no copy to compare with,
      // dropping the item. The change, sent just before the answer, gives it
      // that copy first.
      const QString property = args[1].toString();
      if (property == QLatin1String("Id") || property == QLatin1String("Menu")) {
        QDBusMessage changed =
            QDBusMessage::createSignal(kItemPath, kProperties, QStringLiteral("PropertiesChanged"));
        // PropertiesChanged takes the interface, the changed values and the names merely
        // invalidated, here none. Sent on the same connection as the reply, it reaches the host
        // first.
        changed << kItemInterface << QVariantMap{{property, value}} << QStringList();
        connection.send(changed);
      }
      // The QDBusVariant wrapper gives the reply the type "v" that Properties.Get promises; the
      // bare value would go out as its own type.
      return reply({QVariant::fromValue(QDBusVariant(value))});
    }
    if (member == QLatin1String("GetAll")) {
      // Goes out as a{sv}. A property added to Property must be added to this list and to
      // introspect as well.
      QVariantMap all;
      for (const char* name :
           {"Category", "Id", "Title", "Status", "WindowId", "IconThemePath", "IconName",
            "IconPixmap", "OverlayIconName", "OverlayIconPixmap", "AttentionIconName",
            "AttentionIconPixmap", "AttentionMovieName", "ToolTip", "ItemIsMenu", "Menu"})
        all.insert(QLatin1String(name), Property(QLatin1String(name)));
      return reply({all});
    }
    if (member == QLatin1String("Set")) {
      // value(1) yields an empty variant when the call has too few arguments, where args[1] would
      // read out of range.
      connection.send(message.createErrorReply(
          QStringLiteral("org.freedesktop.DBus.Error.PropertyReadOnly"), args.value(1).toString()));
      return true;
    }
    return false;
  }
  // D-Bus lets a caller leave out the interface, so an empty one is taken as the item's own.
  if (message.interface() != kItemInterface && !message.interface().isEmpty()) return false;

  // Answer first: what the call starts may end the program.
  if (member == QLatin1String("Activate")) {
    reply({});
    // The x and y the host sends are not passed on. The test matters because calling an empty
    // std::function throws.
    if (events_.activate) events_.activate();
    return true;
  }
  if (member == QLatin1String("SecondaryActivate")) {
    reply({});
    if (events_.secondaryActivate) events_.secondaryActivate();
    return true;
  }
  if (member == QLatin1String("ContextMenu")) {
    reply({});
    if (events_.contextMenu) events_.contextMenu();
    return true;
  }
  // Accepted without effect, so that a host gets an empty answer instead of UnknownMethod.
  if (member == QLatin1String("Scroll") || member == QLatin1String("ProvideXdgActivationToken"))
    return reply({});
  connection.send(
      message.createErrorReply(QStringLiteral("org.freedesktop.DBus.Error.UnknownMethod"), member));
  return true;
}

// A virtual object has to describe itself: Qt neither generates this text nor checks handleMessage
// against it, so both are kept in step by hand.
QString StatusNotifierItem::introspect(const QString&) const {
  return QStringLiteral(R"xml(<interface name="org.kde.StatusNotifierItem">
<property name="Category" type="s" access="read"/>
<property name="Id" type="s" access="read"/>
<property name="Title" type="s" access="read"/>
<property name="Status" type="s" access="read"/>
<property name="WindowId" type="i" access="read"/>
<property name="IconThemePath" type="s" access="read"/>
<property name="IconName" type="s" access="read"/>
<property name="IconPixmap" type="a(iiay)" access="read"/>
<property name="OverlayIconName" type="s" access="read"/>
<property name="OverlayIconPixmap" type="a(iiay)" access="read"/>
<property name="AttentionIconName" type="s" access="read"/>
<property name="AttentionIconPixmap" type="a(iiay)" access="read"/>
<property name="AttentionMovieName" type="s" access="read"/>
<property name="ToolTip" type="(sa(iiay)ss)" access="read"/>
<property name="ItemIsMenu" type="b" access="read"/>
<property name="Menu" type="o" access="read"/>
<method name="ContextMenu"><arg name="x" type="i" direction="in"/><arg name="y" type="i" direction="in"/></method>
<method name="Activate"><arg name="x" type="i" direction="in"/><arg name="y" type="i" direction="in"/></method>
<method name="SecondaryActivate"><arg name="x" type="i" direction="in"/><arg name="y" type="i" direction="in"/></method>
<method name="Scroll"><arg name="delta" type="i" direction="in"/><arg name="orientation" type="s" direction="in"/></method>
<method name="ProvideXdgActivationToken"><arg name="token" type="s" direction="in"/></method>
<signal name="NewTitle"/>
<signal name="NewIcon"/>
<signal name="NewAttentionIcon"/>
<signal name="NewOverlayIcon"/>
<signal name="NewToolTip"/>
<signal name="NewStatus"><arg name="status" type="s"/></signal>
</interface>
)xml");
}

}  // namespace platform::qt
