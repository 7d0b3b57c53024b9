// Whether a StatusNotifierItem host serves the session bus, asked the way Qt asks
// when it creates its first tray icon. Qt then registers an item instead of
// docking an XEmbed icon, and says so nowhere else.
#pragma once

namespace platform::qt {

bool StatusNotifierHostRegistered();

}  // namespace platform::qt
