// Start-up and shutdown of the platform, around the program's own.
#pragma once

namespace platform {

// Program start: the session-end signals (SIGTERM, SIGINT, SIGHUP), the process
// locale, the backend (unless one was set). Shutdown releases the backend.
void Startup();
void Shutdown();

}  // namespace platform
