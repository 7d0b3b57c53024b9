// The text FormatMessageA gives for an error the platform got from a peer that
// reports failures in words (logind over D-Bus). Internal to platform/.
#pragma once

#include <string>

#include "windows.h"

namespace platform {

// SetLastError(code), and the peer's text for code on this thread until the
// next call.
void SetLastErrorWithText(DWORD code, std::string text);

}  // namespace platform
