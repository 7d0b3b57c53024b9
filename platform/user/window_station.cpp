// GetProcessWindowStation and GetUserObjectInformationA(UOI_FLAGS): visible
// while a desktop backend shows the program's windows.
#include <cstring>

#include "services.h"
#include "windows.h"

namespace {
// One window station per process, as for a program started in a session.
const HWINSTA kWindowStation = HWINSTA(0xFFFFFFF0u);
}  // namespace

HWINSTA GetProcessWindowStation() { return kWindowStation; }

BOOL GetUserObjectInformationA(HANDLE object, int index, LPVOID info, DWORD length,
                               LPDWORD lengthNeeded) {
  if (object != HANDLE(kWindowStation)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (index != UOI_FLAGS) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (lengthNeeded) *lengthNeeded = sizeof(USEROBJECTFLAGS);
  if (!info || length < sizeof(USEROBJECTFLAGS)) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  USEROBJECTFLAGS flags{};
  flags.dwFlags = platform::CurrentBackend().ShowsWindows() ? WSF_VISIBLE : 0;
  std::memcpy(info, &flags, sizeof flags);
  return TRUE;
}
