/*
 * Writes the notice to stderr, then sends it to the session bus's notification server, or opens a
 * message box when none is registered; neither waits for an answer.
 */
#include "no_tray_notice.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QMessageBox>
#include <QStringList>
#include <QVariantMap>
#include <cstdio>

namespace platform::qt {

void ShowNoTrayNotice(const QString& title, QWidget* window) {
  const QString summary = QStringLiteral("%1 has no notification area").arg(title);
  const QString body = QStringLiteral(
                           "This desktop shows no notification-area icons, so %1 shows its "
                           "window instead. \"Hide\" minimises it until a notification area "
                           "appears; closing the window ends %1.")
                           .arg(title);
  std::fprintf(stderr, "%s: %s\n", qPrintable(summary), qPrintable(body));

  QDBusConnection bus = QDBusConnection::sessionBus();
  const QString server = QStringLiteral("org.freedesktop.Notifications");
  // The connection is tested first, as without one there may be no bus interface to ask.
  if (bus.isConnected() && bus.interface()->isServiceRegistered(server)) {
    QDBusMessage notify = QDBusMessage::createMethodCall(
        server, QStringLiteral("/org/freedesktop/Notifications"), server, QStringLiteral("Notify"));
    // Order and types must match Notify's signature, hence uint(0), which replaces no earlier
    // notification, and int(-1), which leaves the expiry to the server.
    notify << title << uint(0) << QStringLiteral("tovik") << summary << body << QStringList()
           << QVariantMap() << int(-1);
    bus.asyncCall(notify);
    return;
  }
  auto* note = new QMessageBox(QMessageBox::Information, title, body, QMessageBox::Ok, window);
  // Closing the note frees it, as no pointer to it is kept.
  note->setAttribute(Qt::WA_DeleteOnClose);
  note->setWindowModality(Qt::NonModal);
  note->show();
}

}  // namespace platform::qt
