/*
 * Passes a top-level window's close, move, resize, minimise and activation events on to whichever
 * callbacks are set.
 */
#include "form_widget.h"

#include <QCloseEvent>
#include <utility>

namespace platform::qt {

FormWidget::FormWidget(Qt::WindowFlags flags, Events events)
    : QWidget(nullptr, flags), events_(std::move(events)) {}

void FormWidget::Withdraw() {
  hide();
  // A form never shown may have no native window yet to destroy.
  if (testAttribute(Qt::WA_WState_Created)) destroy();
}

void FormWidget::closeEvent(QCloseEvent* event) {
  // An ignored close event leaves the window open, even without a callback.
  event->ignore();
  if (events_.closeRequested) events_.closeRequested();
}

void FormWidget::moveEvent(QMoveEvent* event) {
  QWidget::moveEvent(event);
  if (events_.geometryChanged) events_.geometryChanged();
}

void FormWidget::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (events_.geometryChanged) events_.geometryChanged();
}

void FormWidget::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::WindowStateChange && events_.stateChanged) events_.stateChanged();
  // ActivationChange also comes on losing activation; only gaining it is reported.
  if (event->type() == QEvent::ActivationChange && isActiveWindow() && events_.activated)
    events_.activated();
}

}  // namespace platform::qt
