/*
 * Builds a list of Qt platform plugins from the environment, hands it to QApplication as a made-up
 * command line, then reads which plugin started to decide whether to keep the application.
 */
#include "qt_application.h"

#include <QByteArray>
#include <QList>
#include <string>

namespace platform::qt {
namespace {

const char kMarker[] = "offscreen";

// The platforms Qt would try, in its order: the user's choice, else Wayland, then X11.
QByteArray PlatformList() {
  QByteArray list = qgetenv("QT_QPA_PLATFORM");
  if (list.isEmpty()) {
    QList<QByteArray> names;
    if (qEnvironmentVariableIsSet("WAYLAND_DISPLAY")) names << "wayland";
    if (qEnvironmentVariableIsSet("DISPLAY")) names << "xcb";
    list = names.join(';');
  }
  return list;
}

}  // namespace

std::unique_ptr<QApplication> StartApplication() {
  if (QCoreApplication::instance() != nullptr) return nullptr;

  const QByteArray wanted = PlatformList();
  // A user who names offscreen in QT_QPA_PLATFORM gets no marker, so that choice passes the
  // platformName() check below and the application is kept.
  const bool markerAdded = !wanted.split(';').contains(kMarker);
  // QApplication keeps argc and argv for its whole life.
  static std::string platforms;
  // With only the two display variables set, this gives wayland;xcb;offscreen; with nothing set,
  // just offscreen, which ends in nullptr.
  platforms = (markerAdded ? (wanted.isEmpty() ? QByteArray() : wanted + ';') + kMarker : wanted)
                  .toStdString();
  static char name[] = "tovik";
  static char option[] = "-platform";
  static char* argv[4];
  static int argc;
  argv[0] = name;
  argv[1] = option;
  argv[2] = platforms.data();
  argv[3] = nullptr;
  argc = 3;

  QCoreApplication::setApplicationName(QStringLiteral("tovik"));
  QGuiApplication::setDesktopFileName(QStringLiteral("tovik"));
  auto app = std::make_unique<QApplication>(argc, argv);
  if (markerAdded && QGuiApplication::platformName() == QLatin1String(kMarker)) return nullptr;
  QGuiApplication::setQuitOnLastWindowClosed(false);
  return app;
}

}  // namespace platform::qt
