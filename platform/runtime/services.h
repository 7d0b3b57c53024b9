// What the platform's own files use of the process-wide services: the clock
// behind timers and local time, and the backend in use. Program code above the
// platform never includes this header.
#pragma once

#include "backend.h"

namespace platform {

class Clock {
 public:
  virtual ~Clock() = default;
  virtual MonoTime Monotonic() = 0;
  virtual void LocalTime(SYSTEMTIME* time) = 0;
  // Milliseconds since boot, suspended time included (CLOCK_BOOTTIME).
  virtual ULONGLONG SinceBootMs() = 0;
  // GetTimeZoneInformation for the clock's present; a clock without a zone
  // has no changes.
  virtual DWORD TimeZoneInformation(TIME_ZONE_INFORMATION* zone) {
    *zone = TIME_ZONE_INFORMATION{};
    return TIME_ZONE_ID_UNKNOWN;
  }
};

// The real clocks: CLOCK_MONOTONIC, CLOCK_REALTIME with localtime_r, CLOCK_BOOTTIME.
Clock& SystemClock();
// The clock in force: the system clock unless a test set another.
Clock& CurrentClock();

// The backend in use; the headless one when none was chosen yet.
Backend& CurrentBackend();

}  // namespace platform
