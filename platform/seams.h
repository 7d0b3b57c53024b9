// Start-up of the platform and the few seams through which tests replace what
// cannot run for real: the clock, the module path, the restart request and the
// backend. Program code above the platform never includes this header.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "backend.h"

namespace platform {

class Clock {
 public:
  virtual ~Clock() = default;
  virtual MonoTime Monotonic() = 0;
  virtual void LocalTime(SYSTEMTIME* time) = 0;
  // Milliseconds since boot, suspended time included (CLOCK_BOOTTIME).
  virtual ULONGLONG SinceBootMs() = 0;
};

// The real clocks: CLOCK_MONOTONIC, CLOCK_REALTIME with localtime_r, CLOCK_BOOTTIME.
Clock& SystemClock();
// nullptr restores the system clock.
void SetClock(Clock* clock);
Clock& CurrentClock();

// Replaces /proc/self/exe as the running module's path; nullopt restores it.
void SetModulePath(std::optional<std::string> path);

// Replaces the logind request behind ExitWindowsEx; an empty function restores it.
using RestartRequest = std::function<BOOL(UINT flags, DWORD reason)>;
void SetRestartRequest(RestartRequest request);

// The most timers that may exist at once; -1 (the default) is no limit. A test
// sets 0 to see SetTimer fail as it does when the system has no timer left.
void SetAvailableTimers(int count);

// Backend in use. SelectBackend picks the desktop backend when DISPLAY or
// WAYLAND_DISPLAY is set and one is built in, the headless one otherwise.
std::unique_ptr<Backend> SelectBackend();
void SetBackend(std::unique_ptr<Backend> backend);
Backend& CurrentBackend();

// Program start: the backend (unless one was set), the process locale, the
// session-end signals (SIGTERM, SIGINT, SIGHUP). Shutdown releases them.
void Startup();
void Shutdown();

// Destroys every window, timer, menu, icon and queued message and resets the
// quit state, so each test starts from an empty platform. Windows get no
// messages on the way. Keeps the backend, the other seams and the resources.
void ResetForTest();

}  // namespace platform
