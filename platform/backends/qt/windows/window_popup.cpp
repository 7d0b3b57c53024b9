#include "window_popup.h"

#include <QEvent>
#include <QPointer>
#include <QWindow>

namespace platform::qt {
namespace {

class CloseOnWindowEvents : public QObject {
 public:
  CloseOnWindowEvents(QMenu* menu, QWidget* window) : QObject(menu), menu_(menu) {
    window->installEventFilter(this);
  }
  bool eventFilter(QObject*, QEvent* event) override {
    switch (event->type()) {
      case QEvent::MouseButtonPress:
      case QEvent::WindowDeactivate:
      case QEvent::Hide:
        if (menu_ && menu_->isVisible()) menu_->close();
        break;
      default:
        break;
    }
    return false;
  }

 private:
  QPointer<QMenu> menu_;
};

}  // namespace

void HangFromWindow(QMenu* menu, QWidget* window) {
  // A tool tip's surface is a popup without a grab: shown at once, no serial needed.
  menu->setWindowFlags(Qt::ToolTip | Qt::FramelessWindowHint);
  menu->winId();  // the native window, to name its parent before it is shown
  if (menu->windowHandle() != nullptr)
    menu->windowHandle()->setTransientParent(window->windowHandle());
  new CloseOnWindowEvents(menu, window);
}

}  // namespace platform::qt
