#include "xembed_presence.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <utility>

#include "xembed_dock.h"

namespace platform::qt {
namespace {

// Qt names the window of a docked icon so, and we ours. The name, unlike the
// class, still holds while the window is being destroyed.
bool IsIconWindow(const QObject* object) {
  if (!object->isWidgetType()) return false;
  const QString name = object->objectName();
  return name == QLatin1String("QSystemTrayIconSys") || name == QLatin1String(kXEmbedDockName);
}

}  // namespace

XEmbedPresence::XEmbedPresence(std::function<void()> changed) : changed_(std::move(changed)) {}

XEmbedPresence::~XEmbedPresence() {
  if (following_ && qApp) qApp->removeEventFilter(this);
}

void XEmbedPresence::Follow() {
  if (following_ || !qApp) return;
  following_ = true;
  // The icon windows have no parent to watch, and a new one is shown from
  // within its constructor: only the application sees every one.
  qApp->installEventFilter(this);
}

bool XEmbedPresence::Docked() const {
  const QWidgetList windows = QApplication::topLevelWidgets();
  return std::any_of(windows.begin(), windows.end(), [](const QWidget* window) {
    return IsIconWindow(window) && window->isVisible();
  });
}

bool XEmbedPresence::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  // Once the event is done, so that the window's state is its new one.
  if ((type == QEvent::Show || type == QEvent::Hide) && IsIconWindow(watched))
    QTimer::singleShot(0, this, changed_);
  return false;
}

}  // namespace platform::qt
