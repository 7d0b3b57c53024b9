// The restart request behind ExitWindowsEx(EWX_REBOOT): systemd-logind's
// org.freedesktop.login1.Manager.Reboot(interactive = false) on the system bus
// (DBUS_SYSTEM_BUS_ADDRESS, when set, names the bus). True when logind accepted.
#pragma once

namespace platform {
// Waits for the answer, at most 10 s.
bool LogindReboot();

// Makes the request on a thread of its own, so the loop never waits for logind;
// at most one is outstanding, and while one is, this starts none. True when a
// request is under way.
bool StartLogindReboot();
}  // namespace platform
