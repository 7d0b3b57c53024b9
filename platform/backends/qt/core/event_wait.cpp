#include "event_wait.h"

#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QTimerEvent>
#include <algorithm>
#include <chrono>
#include <climits>

namespace platform::qt {

EventWait::EventWait(HostLink& host) : host_(host) {
  host_.OnDelivered([this] { done_ = true; });
}

[[gnu::hot]] void EventWait::timerEvent(QTimerEvent* event) {
  // Such a timer repeats until killed: one no wait owns any more must not.
  if (event->timerId() != deadline_) {
    killTimer(event->timerId());
    return;
  }
  // Qt's precise timer keeps its beat too, unless it fell a whole interval
  // behind; then its next firing is no longer known here.
  next_ += interval_;
  if (next_ < MonoNow()) StopDeadline();
  done_ = true;
}

[[gnu::hot]] void EventWait::KeepDeadline(std::optional<MonoClock::duration> timeout) {
  using namespace std::chrono;
  if (!timeout) {
    StopDeadline();
    return;
  }
  const MonoTime now = MonoNow();
  const MonoTime deadline = now + *timeout;
  // The running timer serves if it fires at the deadline or up to two
  // milliseconds after it: never before, since waking early would only wait
  // again.
  if (deadline_ != 0 && next_ >= deadline && next_ - deadline < 2ms) return;
  StopDeadline();
  // Rounded up from half a millisecond on: the deadline is known here only as
  // a timeout counted from a moment a little before now, so a timer that fired
  // just at it would look early at the next wait and be started again.
  interval_ = std::clamp(ceil<milliseconds>(*timeout + 500us), 1ms, milliseconds(INT_MAX));
  deadline_ = startTimer(interval_, Qt::PreciseTimer);
  next_ = now + interval_;
}

[[gnu::hot]] void EventWait::StopDeadline() {
  if (deadline_ != 0) killTimer(deadline_);
  deadline_ = 0;
}

[[gnu::hot]] void EventWait::WatchWakeFd(int wakeFd) {
  if (wake_ && wake_->socket() == wakeFd) return;
  wake_.reset();
  if (wakeFd < 0) return;
  // Stays enabled from wait to wait: the platform drains the descriptor before it
  // waits again, and switching it on and off would cost every wait.
  wake_ = std::make_unique<QSocketNotifier>(wakeFd, QSocketNotifier::Read);
  QObject::connect(wake_.get(), &QSocketNotifier::activated, [this] { done_ = true; });
}

[[gnu::hot]] void EventWait::Wait(std::optional<MonoClock::duration> timeout, int wakeFd) {
  // Input handed over while the program ran (a synchronous Qt event) is already
  // queued: let the platform take it first.
  if (host_.TakeDelivered()) return;
  WatchWakeFd(wakeFd);
  KeepDeadline(timeout);

  // The dispatcher's own wait, one round at a time, rather than a nested
  // QEventLoop: quitting a loop writes to the dispatcher's wake-up descriptor,
  // which costs a further round of polling after every wait.
  done_ = false;
  for (;;) {
    // Outside a QEventLoop, Qt would keep an object deleted later by code that
    // ran outside its event handling, and would then never block again.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (done_) break;
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    if (done_) break;
  }

  host_.TakeDelivered();
}

}  // namespace platform::qt
