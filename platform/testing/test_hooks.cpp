// The reset between tests.
#include "gdi.h"
#include "icons.h"
#include "menus.h"
#include "message_queue.h"
#include "modal.h"
#include "session_end.h"
#include "test_hooks.h"
#include "timers.h"
#include "window_classes.h"
#include "window_table.h"

namespace platform {

void ResetForTest() {
  // Clearing the modal states also ends a nested RunModal loop still on the stack: it no longer
  // finds its id and returns its quit result.
  ResetModal();
  ResetWindowTable();
  ResetTimers();
  ResetMessageQueue();
  ResetMenus();
  ResetIcons();
  ResetGdi();
  ResetWindowClasses();
  ResetSessionEnd();
  SetLastError(ERROR_SUCCESS);
}

}  // namespace platform
