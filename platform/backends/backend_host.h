// The platform's side of the backend interface. Internal to platform/.
#pragma once

#include "backend.h"

namespace platform {

BackendHost& Host();

}  // namespace platform
