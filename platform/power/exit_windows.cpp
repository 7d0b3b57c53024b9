// ExitWindowsEx: the restart goes to logind; a test's recorder replaces it.
#include <utility>

#include "logind_reboot.h"
#include "system_message.h"
#include "test_hooks.h"

namespace platform {

namespace {
RestartRequest& Request() {
  static RestartRequest request;
  return request;
}
}  // namespace

void SetRestartRequest(RestartRequest request) { Request() = std::move(request); }

}  // namespace platform

BOOL ExitWindowsEx(UINT flags, DWORD reason) {
  if (const auto& request = platform::Request()) return request(flags, reason);
  // Asynchronous, as on Windows: TRUE once the request is under way. The answer
  // to the one before comes now; asked again all the same, as an inhibitor may
  // be gone by this time.
  if (flags & EWX_REBOOT) {
    std::optional<platform::RebootFailure> failure = platform::TakeRebootFailure();
    const bool started = platform::StartLogindReboot();
    if (failure) {
      platform::SetLastErrorWithText(failure->code, std::move(failure->text));
      return FALSE;
    }
    if (!started) {
      platform::SetLastErrorWithText(ERROR_NO_SYSTEM_RESOURCES, "Unable to start a thread");
      return FALSE;
    }
    return TRUE;
  }
  // Log-off and power-off: the program never asks for them.
  SetLastError(ERROR_NOT_SUPPORTED);
  return FALSE;
}
