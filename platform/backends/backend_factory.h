// The desktop backend, when one is built in (nullptr otherwise or when it cannot
// start). Linked from the desktop backend's library or from its absence stub.
#pragma once

#include <memory>

#include "backend.h"

namespace platform {
std::unique_ptr<Backend> CreateDesktopBackend();
}
