// The text form of the program's icons: 32 lines of exactly 32 characters, '#'
// black, '.' white, ' ' transparent; lines that begin with ';' are comments.
// LF or CRLF. Internal to platform/.
#pragma once

#include <optional>
#include <string_view>

#include "backend.h"

namespace platform {

// nullopt for anything but a well-formed 32 x 32 picture.
std::optional<IconImage> DecodeIconText(std::string_view text);

}  // namespace platform
