// The running module: its path (/proc/self/exe at start, or the test's) and its
// handle.
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <string>

#include "handles.h"
#include "link_target.h"
#include "module_path.h"
#include "path_watch.h"
#include "session_end.h"
#include "test_hooks.h"

namespace platform {

namespace {
[[gnu::hot]] std::optional<std::string>& PathOverride() {
  static std::optional<std::string> path;
  return path;
}

std::string ExecutablePath() { return LinkTarget("/proc/self/exe").value_or(""); }

// Read once: a package upgrade that renames a new executable over the running
// one turns the link into ".../tovik.bin (deleted)", and the settings path must
// not follow it. A module's path is fixed while it runs, as on Windows.
const std::string& StartPath() {
  static const std::string path = ExecutablePath();
  return path;
}
}  // namespace

void CaptureModulePath() { StartPath(); }

[[gnu::hot]] bool ModuleFileRemoved() {
  const std::string& path = StartPath();
  if (path.empty()) return false;
  // A watch on the way makes the usual answer one look at an empty list; only
  // after a change (or where nothing can be watched) is the path looked at.
  static PathWatch watch;
  static bool watched = false;
  static bool removed = false;
  if (watched && !watch.Changed()) return removed;
  watched = watch.Watch(path);
  struct stat st {};
  // There, or renamed over (an upgrade): not removed.
  removed = stat(path.c_str(), &st) != 0 && (errno == ENOENT || errno == ENOTDIR);
  return removed;
}

[[gnu::hot]] bool CloseIfModuleRemoved() {
  static bool asked = false;
  if (!ModuleFileRemoved()) return false;
  if (!asked) RequestSessionEnd(ENDSESSION_CLOSEAPP);
  asked = true;
  return true;
}

void SetModulePath(std::optional<std::string> path) { PathOverride() = std::move(path); }

}  // namespace platform

HMODULE GetModuleHandleA(LPCSTR moduleName) {
  // One module, the executable; its handle is fixed for the life of the process.
  static const HMODULE instance = platform::NewHandle<HMODULE>();
  if (moduleName) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return 0;
  }
  return instance;
}

// Cut to the buffer as on Windows: size - 1 characters and the terminator, the
// result size and ERROR_INSUFFICIENT_BUFFER.
[[gnu::hot]] DWORD GetModuleFileNameA(HMODULE module, LPSTR filename, DWORD size) {
  if (module != 0 && module != GetModuleHandleA(nullptr)) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return 0;
  }
  if (!filename) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  const auto& path = platform::PathOverride();
  const std::string& name = path ? *path : platform::StartPath();
  if (name.empty()) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return 0;
  }
  if (size == 0) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  if (name.size() < size) {
    std::memcpy(filename, name.c_str(), name.size() + 1);
    return static_cast<DWORD>(name.size());
  }
  std::memcpy(filename, name.data(), size - 1);
  filename[size - 1] = '\0';
  SetLastError(ERROR_INSUFFICIENT_BUFFER);
  return size;
}
