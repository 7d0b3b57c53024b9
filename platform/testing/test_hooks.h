// The seams through which tests replace what cannot run for real: the clock,
// the module path, the restart request and the backend; and the reset between
// tests. Only tests, benchmarks and fuzz targets include this header.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "backend.h"
#include "services.h"

namespace platform {

// nullptr restores the system clock.
void SetClock(Clock* clock);

// Replaces /proc/self/exe as the running module's path; nullopt restores it.
void SetModulePath(std::optional<std::string> path);

// Replaces the logind request behind ExitWindowsEx; an empty function restores it.
using RestartRequest = std::function<BOOL(UINT flags, DWORD reason)>;
void SetRestartRequest(RestartRequest request);

// The most timers that may exist at once; -1 (the default) is no limit. A test
// sets 0 to see SetTimer fail as it does when the system has no timer left.
void SetAvailableTimers(int count);

// Puts a backend in use (attached to the platform) in place of the one before.
void SetBackend(std::unique_ptr<Backend> backend);

// Destroys every window, timer, menu, icon and queued message and resets the
// quit state, so each test starts from an empty platform. Windows get no
// messages on the way. Keeps the backend, the other seams and the resources.
void ResetForTest();

}  // namespace platform
