// Icon handles and their pixels. Internal to platform/.
#pragma once

#include "backend.h"

namespace platform {

// nullptr for a handle that is not an icon.
const IconImage* IconPixels(HICON icon);
void ResetIcons();

}  // namespace platform
