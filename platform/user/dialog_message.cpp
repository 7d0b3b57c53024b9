// IsDialogMessageA. The backend's controls take their keys themselves (Tab,
// mnemonics, Enter and Space are the toolkit's) and turn them into what they
// mean, a click posted as WM_COMMAND say; no key message reaches the queue.
#include "window_table.h"

[[gnu::hot]] BOOL IsDialogMessageA(HWND hDlg, LPMSG msg) {
  if (!msg || !platform::FindWindowEntry(hDlg)) return FALSE;
  return FALSE;  // not a dialog key: the caller translates and dispatches it
}
