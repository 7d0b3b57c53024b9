// Start-up, shutdown and the reset between tests.
#include <clocale>

#include "backend_select.h"
#include "gdi.h"
#include "icons.h"
#include "menus.h"
#include "message_queue.h"
#include "modal.h"
#include "seams.h"
#include "session_end.h"
#include "timers.h"
#include "window_classes.h"
#include "window_table.h"

namespace platform {

void Startup() {
  std::setlocale(LC_ALL, "");
  if (!HasBackend()) SetBackend(SelectBackend());
  InstallSessionSignals();
}

void Shutdown() {
  RemoveSessionSignals();
  ReleaseBackend();
}

void ResetForTest() {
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
