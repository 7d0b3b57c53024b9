// Popup menus. Internal to platform/.
#pragma once

#include <vector>

#include "backend.h"

namespace platform {

// nullptr for a handle that is not a menu.
const std::vector<MenuEntry>* MenuItems(HMENU menu);
void ResetMenus();

}  // namespace platform
