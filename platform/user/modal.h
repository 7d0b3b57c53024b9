// Modal boxes and menus: nested loops of ours that run until the backend ends
// them. Internal to platform/.
#pragma once

namespace platform {

// The backend's answer for a box or menu; unknown ids are ignored.
void EndModal(int modalId, int result);
void ResetModal();

}  // namespace platform
