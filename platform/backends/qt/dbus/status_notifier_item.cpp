/*
 * Publishes one tray icon on the session bus, on its own connection and under its own service
 * name, with the icon's menu beside it. The constructor exports both objects, Register then
 * announces the service to the watcher, and hosts read the icon's state through the dispatch
 * table. SetIcon and SetToolTip store the new state first and then emit a signal without values,
 * upon which hosts read the properties again. Calls such as Activate go out to the owner's
 * callbacks.
 */
#include "status_notifier_item.h"

#include <QCoreApplication>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusPendingCallWatcher>
#include <QImage>
#include <QtEndian>
#include <unistd.h>

namespace platform::qt {
namespace {

const QString kItemInterface = QStringLiteral("org.kde.StatusNotifierItem");
const QString kItemPath = QStringLiteral("/StatusNotifierItem");
const QString kMenuPath = QStringLiteral("/MenuBar");
constexpr int kRegisterTimeoutMs = 3000;

SniPixmaps Pixmaps(const QIcon& icon) {
  SniPixmaps result;
  QList<QSize> sizes = icon.availableSizes();
  // An icon can be drawable and still list no sizes, so one picture of 32 by 32 is asked for
  // rather than sending none.
  if (sizes.isEmpty() && !icon.isNull()) sizes.append(QSize(32, 32));
  for (const QSize& size : sizes) {
    // At one device pixel a pixel: each picture as it is, whatever the screen's scale.
    const QImage image = icon.pixmap(size, 1.0).toImage().convertToFormat(QImage::Format_ARGB32);
    if (image.isNull()) continue;
    SniPixmap pixmap;
    pixmap.width = image.width();
    pixmap.height = image.height();
    // Four bytes a pixel, so 32 by 32 takes 4096 bytes. The loop below advances out by four for
    // each pixel and fills the buffer exactly, with no padding between rows.
    pixmap.pixels.resize(static_cast<qsizetype>(image.width()) * image.height() * 4);
    auto* out = reinterpret_cast<uchar*>(pixmap.pixels.data());
    for (int y = 0; y < image.height(); ++y) {
      const auto* line = reinterpret_cast<const quint32*>(image.constScanLine(y));
      // Each ARGB32 pixel is a number in the machine's own byte order. Writing it big-endian gives
      // alpha, red, green, blue everywhere: 0xFF102030 becomes FF 10 20 30.
      for (int x = 0; x < image.width(); ++x, out += 4) qToBigEndian<quint32>(line[x], out);
    }
    result.append(pixmap);
  }
  return result;
}

}  // namespace

// The serial must differ between items living at the same time in one process, as both names are
// made from it. With process id 4321 and serial 2, the service is
// org.kde.StatusNotifierItem-4321-2.
StatusNotifierItem::StatusNotifierItem(int serial, Events events)
    : connectionName_(QStringLiteral("tovik-item-%1").arg(serial)),
      service_(QStringLiteral("org.kde.StatusNotifierItem-%1-%2").arg(getpid()).arg(serial)),
      bus_(QDBusConnection::connectToBus(QDBusConnection::SessionBus, connectionName_)),
      events_(std::move(events)),
      dispatch_(Table()) {
  RegisterDBusTypes();
  if (!bus_.isConnected()) return;
  menu_ = std::make_unique<DBusMenu>(bus_, kMenuPath, events_.menu);
  // The objects are exported before the service name is taken, so whoever sees the name can
  // already read them. The chain stops at the first failure, and connected_ is true only if all
  // three steps succeed.
  connected_ = bus_.registerVirtualObject(kItemPath, this) &&
               bus_.registerVirtualObject(kMenuPath, menu_.get()) && bus_.registerService(service_);
}

StatusNotifierItem::~StatusNotifierItem() {
  if (bus_.isConnected()) {
    // Hosts drop the item when its name goes.
    bus_.unregisterService(service_);
    // Both objects leave the connection before the members behind them are destroyed, so no call
    // can reach a menu that is gone.
    bus_.unregisterObject(kMenuPath);
    bus_.unregisterObject(kItemPath);
  }
  // Frees the connection's name within Qt; the connection itself closes when the last
  // QDBusConnection that refers to it is gone.
  QDBusConnection::disconnectFromBus(connectionName_);
}

void StatusNotifierItem::Register(std::function<void(bool accepted)> answered) {
  if (!connected_) {
    // Queued, so that answered runs after Register has returned here too, as it does with a real
    // reply. With this as the context, it is dropped if the item is destroyed first.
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
                     pending->deleteLater();
                     // Any error counts as a refusal, including no watcher on the bus and no reply
                     // within the timeout.
                     answered(!pending->isError());
                   });
}

void StatusNotifierItem::SetToolTip(const QString& tip) {
  // The same text again sends no signal, which spares hosts a needless reload.
  if (tip == tip_) return;
  tip_ = tip;
  Emit("NewToolTip");
}

void StatusNotifierItem::SetIcon(const QIcon& icon, const QString& themePath) {
  // The pictures are filled in even when the icon has a name, for hosts that cannot find that name
  // in a theme.
  pixmaps_ = Pixmaps(icon);
  // A host that loads icons from the theme at its own size uses the name first.
  iconName_ = icon.name();
  // The path only helps to look a name up, so without a name it is cleared along with it.
  iconThemePath_ = iconName_.isEmpty() ? QString() : themePath;
  Emit("NewIcon");
}

void StatusNotifierItem::Emit(const char* signal) {
  if (!connected_) return;
  bus_.send(QDBusMessage::createSignal(kItemPath, kItemInterface, QLatin1String(signal)));
}

DBusDispatch StatusNotifierItem::Table() {
  // Answer first: what the call starts may end the program.
  auto then = [](std::function<void()>& event) {
    // The callback is captured by reference and leads to a member of events_, so events_ must
    // outlive the table's use. Whether it is set is tested at each call.
    return [&event](const DBusCall& call) {
      call.Reply();
      if (event) event();
    };
  };
  // For calls that are accepted but have no effect, so that the host gets a reply instead of an
  // error.
  auto answer = [](const DBusCall& call) { call.Reply(); };
  // Fixes the value when the table is built. State that changes later, such as the icon and the
  // tip, is read through this instead.
  auto fixed = [](QVariant value) { return [value] { return value; }; };
  const QString in = kItemInterface;
  // A variant that holds an empty string, not an empty variant: D-Bus needs a type to send, and
  // this one goes out as "s". The empty picture list below is typed for the same reason.
  const QVariant none = QString();
  const QVariant noPixmaps = QVariant::fromValue(SniPixmaps());
  return DBusDispatch(
      kItemPath,
      {
          {in,
           QStringLiteral("ContextMenu"),
           {{"x", "i"}, {"y", "i"}},
           {},
           then(events_.contextMenu)},
          {in, QStringLiteral("Activate"), {{"x", "i"}, {"y", "i"}}, {}, then(events_.activate)},
          {in,
           QStringLiteral("SecondaryActivate"),
           {{"x", "i"}, {"y", "i"}},
           {},
           then(events_.secondaryActivate)},
          {in, QStringLiteral("Scroll"), {{"delta", "i"}, {"orientation", "s"}}, {}, answer},
          {in, QStringLiteral("ProvideXdgActivationToken"), {{"token", "s"}}, {}, answer},
      },
      {
          {in, QStringLiteral("Category"), "s", fixed(QStringLiteral("ApplicationStatus"))},
          // GNOME's host drops its copies of Id and Menu when it learns who owns
          // the item's name, which can come after it has read them all, then
          // asks for each again and fails on an answer it has no copy to compare
          // with, dropping the item. The change, sent just before the answer,
          // gives it that copy first.
          {in, QStringLiteral("Id"), "s", [] { return QCoreApplication::applicationName(); }, true},
          {in, QStringLiteral("Title"), "s", [] { return QCoreApplication::applicationName(); }},
          {in, QStringLiteral("Status"), "s", fixed(QStringLiteral("Active"))},
          {in, QStringLiteral("WindowId"), "i", fixed(0)},
          {in, QStringLiteral("IconThemePath"), "s", [this] { return QVariant(iconThemePath_); }},
          {in, QStringLiteral("IconName"), "s", [this] { return QVariant(iconName_); }},
          {in, QStringLiteral("IconPixmap"), "a(iiay)",
           [this] { return QVariant::fromValue(pixmaps_); }},
          {in, QStringLiteral("OverlayIconName"), "s", fixed(none)},
          {in, QStringLiteral("OverlayIconPixmap"), "a(iiay)", fixed(noPixmaps)},
          {in, QStringLiteral("AttentionIconName"), "s", fixed(none)},
          {in, QStringLiteral("AttentionIconPixmap"), "a(iiay)", fixed(noPixmaps)},
          {in, QStringLiteral("AttentionMovieName"), "s", fixed(none)},
          {in, QStringLiteral("ToolTip"), "(sa(iiay)ss)",
           [this] {
             SniToolTip tip;
             // The tip goes in as the title; the icon name, pictures and text stay empty.
             tip.title = tip_;
             return QVariant::fromValue(tip);
           }},
          {in, QStringLiteral("ItemIsMenu"), "b", fixed(false)},
          {in, QStringLiteral("Menu"), "o", fixed(QVariant::fromValue(QDBusObjectPath(kMenuPath))),
           true},
      },
      {
          {in, QStringLiteral("NewTitle"), {}},
          {in, QStringLiteral("NewIcon"), {}},
          {in, QStringLiteral("NewAttentionIcon"), {}},
          {in, QStringLiteral("NewOverlayIcon"), {}},
          {in, QStringLiteral("NewToolTip"), {}},
          {in, QStringLiteral("NewStatus"), {{"status", "s"}}},
      });
}

bool StatusNotifierItem::handleMessage(const QDBusMessage& message,
                                       const QDBusConnection& connection) {
  // The connection passed in is the one the call came by, so answers go back over it.
  return dispatch_.Handle(message, connection);
}

QString StatusNotifierItem::introspect(const QString&) const { return dispatch_.Introspect(); }

}  // namespace platform::qt
