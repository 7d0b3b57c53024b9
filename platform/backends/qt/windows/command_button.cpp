#include "command_button.h"

#include <QKeyEvent>

namespace platform::qt {

CommandButton::CommandButton(QWidget* parent) : QPushButton(parent) {
  // Outside a dialog Qt gives Enter to no button; the form has no default button.
  setAutoDefault(false);
  setDefault(false);
}

void CommandButton::keyPressEvent(QKeyEvent* event) {
  const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
  const auto modifiers = event->modifiers() & ~Qt::KeypadModifier;
  if (enter && modifiers == Qt::NoModifier && !event->isAutoRepeat()) {
    event->accept();
    click();
    return;
  }
  QPushButton::keyPressEvent(event);
}

}  // namespace platform::qt
