// FormatMessageA from the system's messages: the peer's own text for the error
// it was last reported with, otherwise the few codes the platform sets.
#include "system_message.h"

#include <cstring>
#include <utility>

namespace platform {
namespace {
struct PeerText {
  DWORD code = ERROR_SUCCESS;
  std::string text;
};
thread_local PeerText peer;

const char* SystemText(DWORD code) {
  switch (code) {
    case ERROR_SUCCESS:
      return "The operation completed successfully.";
    case ERROR_FILE_NOT_FOUND:
      return "The system cannot find the file specified.";
    case ERROR_ACCESS_DENIED:
      return "Access is denied.";
    case ERROR_GEN_FAILURE:
      return "A device attached to the system is not functioning.";
    case ERROR_NOT_SUPPORTED:
      return "The request is not supported.";
    case ERROR_TIMEOUT:
      return "This operation returned because the timeout period expired.";
    default:
      return nullptr;
  }
}
}  // namespace

void SetLastErrorWithText(DWORD code, std::string text) {
  peer = {code, std::move(text)};
  SetLastError(code);
}

}  // namespace platform

DWORD FormatMessageA(DWORD flags, LPCVOID source, DWORD messageId, DWORD languageId, LPSTR buffer,
                     DWORD size, va_list* arguments) {
  (void)source;
  (void)languageId;
  (void)arguments;
  if (!(flags & FORMAT_MESSAGE_FROM_SYSTEM) || !buffer) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  const auto& peer = platform::peer;
  std::string text;
  if (messageId != ERROR_SUCCESS && messageId == peer.code && !peer.text.empty()) {
    text = peer.text;
  } else if (const char* system = platform::SystemText(messageId)) {
    text = system;
  } else {
    SetLastError(ERROR_MR_MID_NOT_FOUND);
    return 0;
  }
  text += "\r\n";
  if (text.size() + 1 > size) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  std::memcpy(buffer, text.c_str(), text.size() + 1);
  return static_cast<DWORD>(text.size());
}
