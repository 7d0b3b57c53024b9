/*
 * Holds a separate error code for each thread, starting at ERROR_SUCCESS.
 */
#include "windows.h"

namespace {
thread_local DWORD lastError = ERROR_SUCCESS;
}

[[gnu::hot]] DWORD GetLastError() { return lastError; }

[[gnu::hot]] void SetLastError(DWORD error) { lastError = error; }
