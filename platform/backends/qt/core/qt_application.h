// Starting Qt for the desktop backend.
#pragma once

#include <QApplication>
#include <memory>

namespace platform::qt {

// The application object, or nullptr when no display can be opened. Qt aborts
// the process when none of its platform plugins starts, so the offscreen plugin
// is put last as a marker: when Qt falls back to it, there was no display.
std::unique_ptr<QApplication> StartApplication();

}  // namespace platform::qt
