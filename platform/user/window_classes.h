// The window class registry. Internal to platform/.
#pragma once

#include <string>

#include "backend.h"
#include "windows.h"

namespace platform {

struct WindowClass {
  std::string name;  // as registered
  std::string menuName;
  ControlKind kind = ControlKind::Window;  // a predefined control's, from its name
  WNDCLASSA wc{};                          // its string pointers point into this record
  ATOM atom = 0;                           // what RegisterClassA returned
};

// Without regard to case; nullptr for an unknown or integer (atom) name.
const WindowClass* FindWindowClass(LPCSTR name);

// Back to the predefined classes alone.
void ResetWindowClasses();

}  // namespace platform
