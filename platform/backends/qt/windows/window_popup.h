// A menu hung from a window of the program as a plain child surface: a Wayland
// popup that grabs needs the serial of a recent click on that window, which a
// menu asked for over D-Bus never has; without one the compositor would make
// the menu a window of its own. The menu closes on a choice, or when its window
// is clicked, deactivated or hidden.
#pragma once

#include <QMenu>
#include <QWidget>

namespace platform::qt {

void HangFromWindow(QMenu* menu, QWidget* window);

}  // namespace platform::qt
