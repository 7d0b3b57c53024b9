// Built without a desktop backend: the platform runs headless.
#include "backend_factory.h"

namespace platform {

std::unique_ptr<Backend> CreateDesktopBackend() { return nullptr; }

}  // namespace platform
