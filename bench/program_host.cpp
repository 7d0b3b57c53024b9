/*
 * Swaps process-wide platform hooks around the program's start-up and shutdown, so only one host
 * may exist at a time.
 */
#include "program_host.h"

#include <memory>

#include "Unit1.h"
#include "recording_backend.h"
#include "test_hooks.h"
#include "tovik.h"
#include "wqTray.h"

namespace bench {

ProgramHost::ProgramHost() {
  platform::ResetForTest();
  auto backend = std::make_unique<tovik_test::RecordingBackend>();
  backend->echoBoxes = false;
  platform::SetBackend(std::move(backend));
  platform::SetRestartRequest([this](UINT, DWORD) {
    ++restarts_;
    return TRUE;
  });
  // Must precede start-up, which writes the default settings beside this path.
  platform::SetModulePath(folder_.path() + "/tovik.bin");
  TrayIconCount = 0;  // as in a fresh process
  ProgramStartUp();
}

ProgramHost::~ProgramHost() {
  ProgramShutDown();
  // The request captured this, so it must not outlive the host.
  platform::SetRestartRequest({});
  platform::SetModulePath(std::nullopt);
  platform::ResetForTest();
}

}  // namespace bench
