// What a symbolic link points to, read whole however long it is.
#pragma once

#include <optional>
#include <string>

namespace platform {

// The link's target as stored (relative or absolute); nothing, with errno
// set, when path is no link or cannot be read.
std::optional<std::string> LinkTarget(const std::string& path);

}  // namespace platform
