// The restart request behind ExitWindowsEx(EWX_REBOOT): systemd-logind's
// org.freedesktop.login1.Manager.Reboot(interactive = false) on the system bus
// (DBUS_SYSTEM_BUS_ADDRESS, when set, names the bus).
#pragma once

#include <optional>
#include <string>

#include "windows.h"

namespace platform {

// Why a request did not go through: an error code for GetLastError and the
// system's words (logind's D-Bus error message, or the errno's text).
struct RebootFailure {
  DWORD code;
  std::string text;
};

// Waits for the answer, at most 10 s; nothing when logind accepted.
std::optional<RebootFailure> LogindReboot();

// Makes the request on a thread of its own, so the loop never waits for logind;
// at most one is outstanding, and while one is, this starts none. True when a
// request is under way.
bool StartLogindReboot();

// How the last request started by StartLogindReboot failed, once: nothing when
// it was accepted, is still under way, or was taken already.
std::optional<RebootFailure> TakeRebootFailure();
}  // namespace platform
