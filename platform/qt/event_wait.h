// Blocking in Qt's event dispatcher until the backend handed input to the host,
// the wake descriptor is readable or the deadline has passed.
#pragma once

#include <QSocketNotifier>
#include <QTimer>
#include <memory>
#include <optional>

#include "backend.h"
#include "host_link.h"

namespace platform::qt {

class EventWait {
 public:
  explicit EventWait(HostLink& host);
  void Wait(std::optional<MonoClock::duration> timeout, int wakeFd);

 private:
  void WatchWakeFd(int wakeFd);

  HostLink& host_;
  // Precise: a coarse timer may fire 5% early or late, and the platform's timers
  // keep their deadlines to the millisecond.
  QTimer deadline_;
  std::unique_ptr<QSocketNotifier> wake_;
  // Set by whatever ends the wait: the deadline, the wake descriptor, input.
  bool done_ = false;
};

}  // namespace platform::qt
