// Case rules of the Windows names the platform compares (classes, resources):
// ASCII letters only, as the names are ASCII.
#pragma once

#include <string>
#include <string_view>

namespace platform {

inline std::string AsciiUpper(std::string_view text) {
  std::string result(text);
  for (char& c : result) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return result;
}

}  // namespace platform
