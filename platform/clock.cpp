// The clocks behind timers, GetLocalTime and GetTickCount64.
#include <ctime>

#include "services.h"
#include "test_hooks.h"

namespace platform {

namespace {
class RealClock final : public Clock {
 public:
  MonoTime Monotonic() override { return MonoClock::now(); }

  void LocalTime(SYSTEMTIME* time) override {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    std::tm tm{};
    localtime_r(&now.tv_sec, &tm);
    // tm counts years from 1900 and months from 0, so 124 and 2 are stored as 2024 and 3.
    time->wYear = static_cast<WORD>(tm.tm_year + 1900);
    time->wMonth = static_cast<WORD>(tm.tm_mon + 1);
    time->wDayOfWeek = static_cast<WORD>(tm.tm_wday);
    time->wDay = static_cast<WORD>(tm.tm_mday);
    time->wHour = static_cast<WORD>(tm.tm_hour);
    // A leap second (tm_sec 60) reads as the last second of its minute.
    time->wMinute = static_cast<WORD>(tm.tm_min);
    time->wSecond = static_cast<WORD>(tm.tm_sec > 59 ? 59 : tm.tm_sec);
    // Whole milliseconds, cut rather than rounded: 999,999,999 ns gives 999, so the field never
    // reaches 1000.
    time->wMilliseconds = static_cast<WORD>(now.tv_nsec / 1'000'000);
  }

  ULONGLONG SinceBootMs() override {
    timespec now{};
    // CLOCK_BOOTTIME keeps counting while the machine is suspended, which CLOCK_MONOTONIC does not
    // do on Linux.
    clock_gettime(CLOCK_BOOTTIME, &now);
    return static_cast<ULONGLONG>(now.tv_sec) * 1000 +
           static_cast<ULONGLONG>(now.tv_nsec / 1'000'000);
  }
};

// Null stands for the system clock. The pointer is not owned: a clock set here must outlive its
// use, or be replaced first.
Clock* current = nullptr;
}  // namespace

Clock& SystemClock() {
  static RealClock clock;
  return clock;
}

void SetClock(Clock* clock) { current = clock; }

// Chosen afresh at each call, so SetClock takes effect at once.
Clock& CurrentClock() { return current ? *current : SystemClock(); }

}  // namespace platform

void GetLocalTime(LPSYSTEMTIME time) {
  if (time) platform::CurrentClock().LocalTime(time);
}

ULONGLONG GetTickCount64() { return platform::CurrentClock().SinceBootMs(); }
