#include "event_wait.h"

#include <algorithm>
#include <chrono>
#include <climits>

namespace platform::qt {

EventWait::EventWait(HostLink& host) : host_(host) {
  deadline_.setSingleShot(true);
  deadline_.setTimerType(Qt::PreciseTimer);
  QObject::connect(&deadline_, &QTimer::timeout, [this] { Quit(); });
  host_.OnDelivered([this] { Quit(); });
}

void EventWait::Quit() {
  if (loop_ != nullptr) loop_->quit();
}

void EventWait::Wait(std::optional<MonoTime> deadline, int wakeFd) {
  // Input handed over while the program ran (a synchronous Qt event) is already
  // queued: let the platform take it first.
  if (host_.TakeDelivered()) return;

  if (wakeFd >= 0 && (!wake_ || wake_->socket() != wakeFd)) {
    wake_ = std::make_unique<QSocketNotifier>(wakeFd, QSocketNotifier::Read);
    QObject::connect(wake_.get(), &QSocketNotifier::activated, [this] { Quit(); });
  }
  if (wake_) wake_->setEnabled(wake_->socket() == wakeFd);

  if (deadline) {
    using namespace std::chrono;
    // Rounded up: waking a fraction of a millisecond early would only wait again.
    const auto left = ceil<milliseconds>(*deadline - MonoClock::now()).count();
    deadline_.start(static_cast<int>(std::clamp<long long>(left, 0, INT_MAX)));
  }

  QEventLoop loop;
  loop_ = &loop;
  loop.exec();
  loop_ = nullptr;

  deadline_.stop();
  if (wake_) wake_->setEnabled(false);
  host_.TakeDelivered();
}

}  // namespace platform::qt
