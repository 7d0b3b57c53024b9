// Start-up and shutdown.
#include "startup.h"

#include <clocale>

#include "backend_select.h"
#include "descriptors.h"
#include "module_path.h"
#include "session_end.h"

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
  if (!HasBackend()) UseSelectedBackend();
}

// The signal handlers stay: a second end-of-session signal (a sender that
// signals the whole process group does so) arriving while the process exits
// must not kill it with the default action after an orderly end.
void Shutdown() { ReleaseBackend(); }

}  // namespace platform
