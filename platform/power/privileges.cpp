// The process token. No privilege model stands behind it here: the restart goes
// to logind, whose policy decides. The token exists so that a program which
// enables a privilege before a restart, as Windows requires, runs unchanged.
#include <cstring>
#include <set>

#include "handles.h"
#include "windows.h"

namespace {

// The pseudo handle of the current process, as Windows' (HANDLE)-1.
const HANDLE kCurrentProcess = HANDLE(0xFFFFFFFFu);

std::set<HANDLE>& Tokens() {
  static std::set<HANDLE> tokens;
  return tokens;
}

// The privileges the system knows, by name, with their identifiers.
struct Privilege {
  const char* name;
  DWORD id;
};
constexpr Privilege kPrivileges[] = {{SE_SHUTDOWN_NAME, 19}};

}  // namespace

HANDLE GetCurrentProcess() { return kCurrentProcess; }

BOOL OpenProcessToken(HANDLE process, DWORD desiredAccess, PHANDLE token) {
  (void)desiredAccess;
  if (process != kCurrentProcess || !token) {
    SetLastError(!token ? ERROR_INVALID_PARAMETER : ERROR_INVALID_HANDLE);
    return FALSE;
  }
  const HANDLE handle = platform::NewHandle<HANDLE>();
  if (handle == 0) {
    SetLastError(ERROR_NO_SYSTEM_RESOURCES);
    return FALSE;
  }
  Tokens().insert(handle);
  *token = handle;
  return TRUE;
}

BOOL LookupPrivilegeValueA(LPCSTR systemName, LPCSTR name, PLUID luid) {
  if ((systemName && *systemName) || !name || !luid) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  for (const Privilege& privilege : kPrivileges) {
    if (std::strcmp(privilege.name, name) == 0) {
      *luid = LUID{privilege.id, 0};
      return TRUE;
    }
  }
  SetLastError(ERROR_NO_SUCH_PRIVILEGE);
  return FALSE;
}

BOOL AdjustTokenPrivileges(HANDLE token, BOOL disableAll, PTOKEN_PRIVILEGES newState,
                           DWORD bufferLength, PTOKEN_PRIVILEGES previousState,
                           PDWORD returnLength) {
  (void)disableAll;
  (void)bufferLength;
  (void)previousState;
  if (!Tokens().count(token)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (!disableAll && !newState) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (returnLength) *returnLength = 0;
  SetLastError(ERROR_SUCCESS);  // every privilege asked for was assigned
  return TRUE;
}

BOOL CloseHandle(HANDLE object) {
  if (!Tokens().erase(object)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  return TRUE;
}
