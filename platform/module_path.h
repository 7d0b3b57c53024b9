// The running module's path, read once at start-up. Internal to platform/.
#pragma once

namespace platform {

// Reads /proc/self/exe now, so that GetModuleFileNameA keeps the path the
// program was started from. Later calls change nothing.
void CaptureModulePath();

}  // namespace platform
