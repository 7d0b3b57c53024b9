// GetLocaleInfoA and CompareStringA over the process locale. There is one locale,
// the process's, so every LCID names it.
#include <cctype>
#include <cstring>
#include <string>

#include "locale_settings.h"
#include "windows.h"

int GetLocaleInfoA(LCID /*locale*/, LCTYPE type, LPSTR data, int size) {
  if (size < 0 || (size > 0 && !data)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  std::string value = platform::LocaleItem(type);
  if (value.empty()) {  // no value: the caller's fallback applies
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  int needed = static_cast<int>(value.size()) + 1;
  if (size == 0) return needed;
  if (size < needed) {
    SetLastError(ERROR_INVALID_PARAMETER);  // Windows says ERROR_INSUFFICIENT_BUFFER
    return 0;
  }
  std::memcpy(data, value.c_str(), static_cast<std::size_t>(needed));
  return needed;
}

[[gnu::hot]] int CompareStringA(LCID /*locale*/, DWORD flags, LPCSTR s1, int len1, LPCSTR s2,
                                int len2) {
  if ((flags & ~NORM_IGNORECASE) != 0 || (!s1 && len1 != 0) || (!s2 && len2 != 0)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  std::size_t n1 = len1 < 0 ? std::strlen(s1) : static_cast<std::size_t>(len1);
  std::size_t n2 = len2 < 0 ? std::strlen(s2) : static_cast<std::size_t>(len2);
  const bool ignoreCase = (flags & NORM_IGNORECASE) != 0;
  for (std::size_t i = 0; i < n1 && i < n2; ++i) {
    int c1 = static_cast<unsigned char>(s1[i]);
    int c2 = static_cast<unsigned char>(s2[i]);
    // tolower of the current locale, byte by byte; equal bytes need none, and
    // the names a tick compares are equal, so its page stays untouched.
    if (ignoreCase && c1 != c2) {
      c1 = std::tolower(c1);
      c2 = std::tolower(c2);
    }
    if (c1 != c2) return c1 < c2 ? CSTR_LESS_THAN : CSTR_GREATER_THAN;
  }
  if (n1 == n2) return CSTR_EQUAL;
  return n1 < n2 ? CSTR_LESS_THAN : CSTR_GREATER_THAN;
}
