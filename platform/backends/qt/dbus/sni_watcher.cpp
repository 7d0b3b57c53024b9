/*
 * Keeps two flags about the tray's watcher service: whether its bus name has an owner and whether
 * it reports a host. Start subscribes and takes a first, blocking reading; after that, bus signals
 * update the flags or ask again without blocking, and changed_ tells the owner.
 */
#include "sni_watcher.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <utility>

namespace platform::qt {
namespace {

const QString kWatcher = QStringLiteral("org.kde.StatusNotifierWatcher");
const QString kWatcherPath = QStringLiteral("/StatusNotifierWatcher");

QDBusMessage HostQuestion() {
  // A plain Properties.Get: no introspection of the watcher, and nothing that Qt
  // caches on the connection for the rest of the process.
  QDBusMessage get = QDBusMessage::createMethodCall(
      kWatcher, kWatcherPath, QStringLiteral("org.freedesktop.DBus.Properties"),
      QStringLiteral("Get"));
  get << kWatcher << QStringLiteral("IsStatusNotifierHostRegistered");
  return get;
}

// An error, such as a timeout, or an empty reply counts as no host.
bool HostAnswer(const QDBusMessage& reply) {
  return reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty() &&
         reply.arguments().first().value<QDBusVariant>().variant().toBool();
}

}  // namespace

SniWatcher::SniWatcher(std::function<void()> changed) : changed_(std::move(changed)) {}

void SniWatcher::Start() {
  if (started_) return;
  started_ = true;
  QDBusConnection bus = QDBusConnection::sessionBus();
  // Without a session bus both flags stay false, and a later Start does not try again.
  if (!bus.isConnected()) return;
  watch_.setConnection(bus);
  watch_.setWatchMode(QDBusServiceWatcher::WatchForOwnerChange);
  watch_.addWatchedService(kWatcher);
  QObject::connect(
      &watch_, &QDBusServiceWatcher::serviceOwnerChanged, this,
      [this](const QString&, const QString&, const QString& owner) { OwnerChanged(owner); });
  // Subscribed before the first reading, so a change in between is not lost.
  for (const char* signal : {"StatusNotifierHostRegistered", "StatusNotifierHostUnregistered"})
    bus.connect(kWatcher, kWatcherPath, kWatcher, QLatin1String(signal), this,
                SLOT(HostsChanged()));
  present_ = bus.interface()->isServiceRegistered(kWatcher);
  if (present_) host_ = HostAnswer(bus.call(HostQuestion(), QDBus::Block, 1000));
}

void SniWatcher::OwnerChanged(const QString& owner) {
  present_ = !owner.isEmpty();
  host_ = false;
  // Drops answers still due from the previous watcher, even when no new one has come.
  ++asked_;
  if (present_) AskHost();
  changed_();
}

void SniWatcher::HostsChanged() {
  if (present_) AskHost();
}

void SniWatcher::AskHost() {
  const unsigned question = ++asked_;
  auto* pending = new QDBusPendingCallWatcher(
      QDBusConnection::sessionBus().asyncCall(HostQuestion(), 2000), this);
  QObject::connect(pending, &QDBusPendingCallWatcher::finished, this,
                   [this, pending, question](QDBusPendingCallWatcher*) {
                     pending->deleteLater();
                     // If question 4 was asked before the answer to 3 arrives, 3 is ignored; so is
                     // any answer once the watcher is gone.
                     if (question != asked_ || !present_) return;
                     const bool host = HostAnswer(pending->reply());
                     if (host == host_) return;
                     host_ = host;
                     changed_();
                   });
}

}  // namespace platform::qt
