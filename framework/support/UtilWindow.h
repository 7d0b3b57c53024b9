// Hidden utility windows for non-visual components (timers, popup menus): each
// delivers its messages to a handler bound at creation.
#pragma once

#include <functional>

#include "Messages.h"

using TWndMethod = std::function<void(TMessage& message)>;

// The handler's errors go to the application's error report.
HWND AllocateHWnd(TWndMethod method);
void DeallocateHWnd(HWND wnd);
