// The text form of the program's icons: a square of `side` lines of exactly
// `side` characters (32 for an icon group, fewer for its drawings for small
// sizes), '#' black, '.' white, ' ' transparent; lines that begin with ';' are
// comments. LF or CRLF. Internal to platform/.
#pragma once

#include <optional>
#include <string_view>

#include "backend.h"

namespace platform {

// nullopt for anything but a well-formed side x side picture.
std::optional<IconImage> DecodeIconText(std::string_view text, int side = 32);

}  // namespace platform
