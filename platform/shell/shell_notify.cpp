// Shell_NotifyIconA: the desktop backend owns the notification area.
#include "services.h"

BOOL Shell_NotifyIconA(DWORD message, NOTIFYICONDATAA* data) {
  if (!data) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  NOTIFYICONDATAA copy = *data;
  copy.szTip[sizeof copy.szTip - 1] = '\0';  // a tip of 64 characters would run on
  return platform::CurrentBackend().NotifyIcon(message, copy);
}
