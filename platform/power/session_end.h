// The end of the session: SIGTERM, SIGINT and SIGHUP, or the desktop session
// manager through the backend, become WM_QUERYENDSESSION and WM_ENDSESSION sent
// from the message loop. Internal to platform/.
#pragma once

#include "windows.h"

namespace platform {

// The descriptor the backend's Wait watches: readable once a signal came; -1
// before Startup.
int WakeFd();

void InstallSessionSignals();

// Called on the loop's thread (the backend's session manager request); reason
// is the lParam both messages carry (ENDSESSION_CLOSEAPP: an installer's).
void RequestSessionEnd(LPARAM reason = 0);
bool SessionEndPending();
// When a session end is pending: asks every top-level window, in creation order,
// with WM_QUERYENDSESSION, then tells each with WM_ENDSESSION whether all agreed.
// True when it did so.
bool RunPendingSessionEnd();

// The session ended (every window agreed and was told so). From then on no box
// or menu stays open: on Windows the process would end now.
bool SessionEnded();

void ResetSessionEnd();

}  // namespace platform
