// What a symbolic link points to, read whole however long it is.
#pragma once

#include <optional>
#include <string>

namespace platform {

// The link's target as stored (relative or absolute); nothing, with errno
// set, when path is no link or cannot be read.
std::optional<std::string> LinkTarget(const std::string& path);

// The same for the link name in the folder dir; an empty name reads the link
// that dir itself is a descriptor of (opened with O_PATH | O_NOFOLLOW), so
// that what is read is the link that was looked at.
std::optional<std::string> LinkTargetAt(int dir, const char* name);

}  // namespace platform
