// The Qt backend's side of BackendHost. Every call that hands input to the host
// also ends the current wait, so the platform's loop sees the input at once.
#pragma once

#include <functional>
#include <string>
#include <utility>

#include "backend.h"

namespace platform::qt {

class HostLink {
 public:
  void Attach(BackendHost* host) { host_ = host; }
  // Called first when the backend goes: nothing reaches the host afterwards.
  void Detach() { host_ = nullptr; }
  // The wait ends itself through this.
  void OnDelivered(std::function<void()> wake) { wake_ = std::move(wake); }
  // True once input was handed over since the last call.
  bool TakeDelivered() { return std::exchange(delivered_, false); }

  void Post(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (host_ == nullptr) return;
    host_->Post(hWnd, msg, wParam, lParam);
    Delivered();
  }
  void EndModal(int modalId, int result) {
    if (host_ == nullptr) return;
    host_->EndModal(modalId, result);
    Delivered();
  }
  void TextEdited(HWND hWnd, const std::string& text) {
    if (host_ == nullptr) return;
    host_->TextEdited(hWnd, text);
    Delivered();
  }
  void WindowMoved(HWND hWnd, const RECT& rect) {
    if (host_ == nullptr) return;
    host_->WindowMoved(hWnd, rect);
    Delivered();
  }
  void WindowIconic(HWND hWnd, bool iconic) {
    if (host_ == nullptr) return;
    host_->WindowIconic(hWnd, iconic);
    Delivered();
  }
  void SessionEnding() {
    if (host_ == nullptr) return;
    host_->SessionEnding();
    Delivered();
  }
  const IconImage* Icon(HICON icon) { return host_ ? host_->Icon(icon) : nullptr; }

 private:
  void Delivered() {
    delivered_ = true;
    if (wake_) wake_();
  }

  BackendHost* host_ = nullptr;
  std::function<void()> wake_;
  bool delivered_ = false;
};

}  // namespace platform::qt
