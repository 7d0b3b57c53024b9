// Handle values for every kind of platform object (windows, menus, icons, fonts,
// device contexts, resources), from one counter.
#pragma once

#include <cstdint>

#include "windows.h"

namespace platform {

// A value never handed out before in this process, so a stale handle can never
// name a newer object; 0 once the 32-bit range is used up.
std::uint32_t NewHandleValue();

// The same as a handle of the kind asked for (HWND, HICON, ...).
template <class H = HANDLE>
H NewHandle() {
  return H(NewHandleValue());
}

}  // namespace platform
