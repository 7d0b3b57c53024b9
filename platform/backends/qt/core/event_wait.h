// Blocking in Qt's event dispatcher until the backend handed input to the host,
// the wake descriptor is readable or the deadline has passed.
#pragma once

#include <QObject>
#include <QSocketNotifier>
#include <memory>
#include <optional>

#include "backend.h"
#include "host_link.h"

namespace platform::qt {

class EventWait : public QObject {
 public:
  explicit EventWait(HostLink& host);
  void Wait(std::optional<MonoClock::duration> timeout, int wakeFd);

 protected:
  void timerEvent(QTimerEvent* event) override;

 private:
  void WatchWakeFd(int wakeFd);
  void KeepDeadline(std::optional<MonoClock::duration> timeout);
  void StopDeadline();

  HostLink& host_;
  // The deadline is a bare repeating timer of this object's, kept from wait to
  // wait while it fires at the deadline asked for: the platform's timers keep
  // their beat, so a 1 s tick is served by one timer, not one started and
  // killed every second. Precise: a coarse timer may fire 5% early or late,
  // and the platform's timers keep their deadlines to the millisecond.
  int deadline_ = 0;
  std::chrono::milliseconds interval_{};
  // When the timer fires next, at the earliest: counted from just before it
  // was started, so Qt's own count is never earlier.
  MonoTime next_{};
  std::unique_ptr<QSocketNotifier> wake_;
  // Set by whatever ends the wait: the deadline, the wake descriptor, input.
  bool done_ = false;
};

}  // namespace platform::qt
