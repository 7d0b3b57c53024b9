// The running module's path, read once at start-up. Internal to platform/.
#pragma once

namespace platform {

// Reads /proc/self/exe now, so that GetModuleFileNameA keeps the path the
// program was started from. Later calls change nothing.
void CaptureModulePath();

// The file the program was started from is gone from that path (removed, or
// moved away; a file renamed over it, as an upgrade does, is there).
bool ModuleFileRemoved();

// When it is gone, asks the program to close as an installer would: the end of
// the session with ENDSESSION_CLOSEAPP, once. True from then on.
bool CloseIfModuleRemoved();

}  // namespace platform
