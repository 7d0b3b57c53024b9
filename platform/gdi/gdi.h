// Fonts and device contexts. Internal to platform/.
#pragma once

#include "windows.h"

namespace platform {

// nullptr for a handle that is not a font.
const LOGFONTA* FontOf(HFONT font);
// What a window without a font of its own is measured in.
LOGFONTA DefaultFont();
void ResetGdi();

}  // namespace platform
