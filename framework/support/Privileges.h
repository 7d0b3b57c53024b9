// Privileges of the process token.
#pragma once

// Enables the shutdown privilege, without which Windows refuses ExitWindowsEx
// (EWX_REBOOT and the like). False when the token could not be opened or the
// privilege was not granted; the caller's restart request then fails too.
bool EnableShutdownPrivilege();
