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

inline bool AsciiSameText(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const auto up = [](char c) {
      return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    };
    if (up(a[i]) != up(b[i])) return false;
  }
  return true;
}

}  // namespace platform
