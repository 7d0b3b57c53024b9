#include "headless_backend.h"

#include <poll.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdio>
#include <iterator>

namespace platform {

namespace {
// Whole milliseconds, rounded up so the wait never ends before the timer is due.
int TimeoutMs(std::optional<MonoClock::duration> timeout) {
  if (!timeout) return -1;
  const auto ms = std::chrono::ceil<std::chrono::milliseconds>(*timeout).count();
  return static_cast<int>(std::clamp<long long>(ms, 0, INT_MAX));
}
}  // namespace

void HeadlessBackend::Wait(std::optional<MonoClock::duration> timeout, int wakeFd) {
  pollfd fd{wakeFd, POLLIN, 0};
  // A signal interrupts the wait as well (EINTR); the loop looks again either way.
  poll(&fd, wakeFd >= 0 ? 1 : 0, TimeoutMs(timeout));
}

// Cell height: the character height plus a little leading, as the usual fonts.
SIZE HeadlessBackend::TextExtent(const LOGFONTA& font, const std::string& text) {
  const int dpi = LogicalDpi();
  const LONG width = static_cast<LONG>(text.size()) * 6 * dpi / 96;
  LONG height = font.lfHeight < 0 ? -font.lfHeight + 2 : font.lfHeight;
  if (height == 0) height = 13 * dpi / 96;
  return SIZE{width, height};
}

// Left, top (caption included), right, bottom.
RECT HeadlessBackend::FrameMargins(DWORD style) {
  if ((style & WS_CAPTION) != WS_CAPTION) return RECT{};
  const LONG border = (style & WS_THICKFRAME) ? 4 : 3;
  return RECT{border, border + 19, border, border};
}

// As the shell: NIM_ADD of an icon that exists and NIM_MODIFY or NIM_DELETE
// of one that does not fail; NIM_MODIFY changes only the fields its flags name.
BOOL HeadlessBackend::NotifyIcon(DWORD message, const NOTIFYICONDATAA& data) {
  const IconKey key{data.hWnd, data.uID};
  const auto it = icons_.find(key);
  switch (message) {
    case NIM_ADD:
      if (it != icons_.end()) return FALSE;
      icons_.emplace(key, data);
      return TRUE;
    case NIM_MODIFY: {
      if (it == icons_.end()) return FALSE;
      NOTIFYICONDATAA& shown = it->second;
      if (data.uFlags & NIF_MESSAGE) shown.uCallbackMessage = data.uCallbackMessage;
      if (data.uFlags & NIF_ICON) shown.hIcon = data.hIcon;
      if (data.uFlags & NIF_TIP)
        std::copy(std::begin(data.szTip), std::end(data.szTip), shown.szTip);
      shown.uFlags |= data.uFlags;
      return TRUE;
    }
    case NIM_DELETE:
      if (it == icons_.end()) return FALSE;
      icons_.erase(it);
      return TRUE;
    default:
      return FALSE;
  }
}

void HeadlessBackend::OpenMessageBox(int modalId, HWND, const std::string& text,
                                     const std::string& caption, UINT) {
  std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
  if (host_) host_->EndModal(modalId, IDOK);
}

}  // namespace platform
