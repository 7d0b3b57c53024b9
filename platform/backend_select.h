// The backend in use. Internal to platform/.
#pragma once

namespace platform {

bool HasBackend();
void ReleaseBackend();

}  // namespace platform
