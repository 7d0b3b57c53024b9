// The backend in use. Internal to platform/.
#pragma once

namespace platform {

// Puts the desktop backend in use when DISPLAY or WAYLAND_DISPLAY is set and
// one is built in and starts, the headless one otherwise.
void UseSelectedBackend();
bool HasBackend();
void ReleaseBackend();

}  // namespace platform
