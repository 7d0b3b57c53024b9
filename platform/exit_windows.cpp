// ExitWindowsEx: the restart goes to logind; a test's recorder replaces it.
#include <utility>

#include "logind_reboot.h"
#include "seams.h"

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
  // Asynchronous, as on Windows: TRUE once the request is under way.
  if (flags & EWX_REBOOT) return platform::StartLogindReboot() ? TRUE : FALSE;
  // Log-off and power-off: the program never asks for them.
  SetLastError(ERROR_NOT_SUPPORTED);
  return FALSE;
}
