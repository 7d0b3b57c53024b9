// The error box, shown without a nested Qt loop: the platform runs its own modal
// loop (timer ticks go on) until the box ends it with IDOK.
#pragma once

#include <QWidget>
#include <functional>
#include <string>

#include "backend.h"

namespace platform::qt {

// end gets IDOK once the box is answered; the box then deletes itself. It blocks only its owner's
// window (none for the application window), as a Windows box disables its owner:
// the tray icon and other windows keep working.
QWidget* OpenMessageBox(QWidget* owner, const std::string& text, const std::string& caption,
                        UINT type, std::function<void(int result)> end);

}  // namespace platform::qt
