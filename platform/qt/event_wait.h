// Blocking in Qt's event loop until the backend handed input to the host, the
// wake descriptor is readable or the deadline has passed.
#pragma once

#include <QEventLoop>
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
  void Wait(std::optional<MonoTime> deadline, int wakeFd);

 private:
  void Quit();

  HostLink& host_;
  // Precise: a coarse timer may fire 5% early or late, and the platform's timers
  // keep their deadlines to the millisecond.
  QTimer deadline_;
  std::unique_ptr<QSocketNotifier> wake_;
  QEventLoop* loop_ = nullptr;
};

}  // namespace platform::qt
