// The restart request behind ExitWindowsEx(EWX_REBOOT): systemd-logind's
// org.freedesktop.login1.Manager.Reboot(interactive = false) on the system bus
// (DBUS_SYSTEM_BUS_ADDRESS, when set, names the bus). True when logind accepted.
#pragma once

namespace platform {
bool LogindReboot();
}
