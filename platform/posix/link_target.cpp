/*
 * Reads symbolic links through one retry loop around readlinkat, which the whole-path form enters
 * with the current directory as its folder.
 */
#include "link_target.h"

#include <fcntl.h>
#include <unistd.h>

namespace platform {

std::optional<std::string> LinkTargetAt(int dir, const char* name) {
  std::string target(256, '\0');
  for (;;) {
    const ssize_t n = readlinkat(dir, name, target.data(), target.size());
    if (n < 0) return std::nullopt;
    // A full buffer may hide a silent cut: 255 bytes in 256 are whole, 256 go round again with
    // 512.
    if (static_cast<std::size_t>(n) < target.size()) {
      target.resize(static_cast<std::size_t>(n));
      return target;
    }
    target.resize(target.size() * 2);  // may have been cut: try a larger buffer
  }
}

std::optional<std::string> LinkTarget(const std::string& path) {
  return LinkTargetAt(AT_FDCWD, path.c_str());
}

}  // namespace platform
