// Start-up, shutdown and the reset between tests.
#include <clocale>

#include "backend_select.h"
#include "descriptors.h"
#include "gdi.h"
#include "icons.h"
#include "menus.h"
#include "message_queue.h"
#include "modal.h"
#include "module_path.h"
#include "seams.h"
#include "session_end.h"
#include "timers.h"
#include "window_classes.h"
#include "window_table.h"

namespace platform {

void Startup() {
  // Before any descriptor of ours is opened.
  FillStandardDescriptors();
  IgnoreBrokenPipes();
  // Then: a session-end signal during the desktop backend's start still ends
  // the program in order once the loop runs.
  InstallSessionSignals();
  CaptureModulePath();
  std::setlocale(LC_ALL, "");
  if (!HasBackend()) SetBackend(SelectBackend());
}

// The signal handlers stay: a second end-of-session signal (a sender that
// signals the whole process group does so) arriving while the process exits
// must not kill it with the default action after an orderly end.
void Shutdown() { ReleaseBackend(); }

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
