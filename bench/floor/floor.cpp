// The least a Qt 6 tray program can cost at rest: one icon in the notification
// area and a 1 s timer that does nothing. bench/idle.sh compares tovik.bin with it.
//
// With --measure-text it first lays out one hidden label, as a program whose
// hidden main window measures its texts at start does: that brings up Qt's font
// system before the icon is shown, which is most of what separates the two starts.
#include <QApplication>
#include <QColor>
#include <QIcon>
#include <QLabel>
#include <QPixmap>
#include <QSystemTrayIcon>
#include <QTimer>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <memory>

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  // The script ends it with SIGTERM; Qt would not clean up either way.
  std::signal(SIGTERM, [](int) { std::_Exit(0); });

  std::unique_ptr<QLabel> label;
  if (argc > 1 && std::strcmp(argv[1], "--measure-text") == 0) {
    label = std::make_unique<QLabel>("Tovik will reboot soon...");
    label->adjustSize();
  }

  QPixmap pixmap(16, 16);
  pixmap.fill(QColor(0x30, 0x70, 0xc0));
  QSystemTrayIcon icon{QIcon(pixmap)};
  icon.setToolTip("floor");
  icon.show();

  QTimer timer;
  timer.setInterval(1000);
  QObject::connect(&timer, &QTimer::timeout, [] {});
  timer.start();
  return app.exec();
}
