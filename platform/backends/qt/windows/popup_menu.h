// A popup menu shown without a nested Qt loop: the platform runs its own modal
// loop until the menu ends it with the chosen item's id, or 0 for none.
#pragma once

#include <QWidget>
#include <functional>
#include <vector>

#include "backend.h"

namespace platform::qt {

// end gets the chosen id (0: none) once; the menu deletes itself after closing.
// With a parent window the menu is that window's popup (Wayland needs one).
QWidget* OpenPopupMenu(const std::vector<MenuEntry>& items, POINT at,
                       std::function<void(int result)> end, QWidget* parent = nullptr);

}  // namespace platform::qt
