// Screen measurements and the cursor, from the backend.
#include "services.h"

// The backend knows the virtual desktop only; the screen metrics report it too.
int GetSystemMetrics(int index) {
  const RECT screen = platform::CurrentBackend().VirtualScreen();
  switch (index) {
    case SM_XVIRTUALSCREEN:
      return screen.left;
    case SM_YVIRTUALSCREEN:
      return screen.top;
    case SM_CXSCREEN:
    case SM_CXVIRTUALSCREEN:
      return screen.right - screen.left;
    case SM_CYSCREEN:
    case SM_CYVIRTUALSCREEN:
      return screen.bottom - screen.top;
    default:
      return 0;
  }
}

BOOL GetCursorPos(LPPOINT point) {
  if (!point) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  *point = platform::CurrentBackend().CursorPos();
  return TRUE;
}
