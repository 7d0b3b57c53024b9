// Registered window messages: one number per name for the life of the process.
#include <map>
#include <string>

#include "ascii.h"
#include "windows.h"

UINT RegisterWindowMessageA(LPCSTR name) {
  if (!name || !*name) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  static std::map<std::string, UINT> registered;
  std::string key = platform::AsciiUpper(name);
  if (auto found = registered.find(key); found != registered.end()) return found->second;
  const UINT next = 0xC000 + static_cast<UINT>(registered.size());
  if (next > 0xFFFF) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return 0;
  }
  registered.emplace(std::move(key), next);
  return next;
}
