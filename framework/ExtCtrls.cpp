/*
 * Calls a handler at a fixed interval through a window of its own that receives WM_TIMER. Each
 * setter that changes something goes through UpdateTimer, which alone starts the system timer.
 */
#include "ExtCtrls.h"
#include "support/UtilWindow.h"

TTimer::TTimer(TComponent* AOwner) : TComponent(AOwner) {
  window_ = AllocateHWnd([this](TMessage& message) {
    if (message.Msg == WM_TIMER)
      Timer();
    else
      message.Result = DefWindowProcA(window_, message.Msg, message.WParam, message.LParam);
  });
}

TTimer::~TTimer() {
  // The timer is stopped before the window it is tied to goes away.
  if (window_) KillTimer(window_, 1);
  DeallocateHWnd(window_);
}

void TTimer::SetInterval(UINT ms) {
  if (ms == interval_) return;
  interval_ = ms;
  UpdateTimer();
}

void TTimer::SetEnabled(bool enabled) {
  if (enabled == enabled_) return;
  enabled_ = enabled;
  UpdateTimer();
}

void TTimer::SetOnTimer(TNotifyEvent handler) {
  onTimer_ = std::move(handler);
  UpdateTimer();
}

void TTimer::UpdateTimer() {
  // Always stops first, so a change begins a full new interval, and an interval of 0, a disabled
  // timer or an empty handler leaves it stopped.
  KillTimer(window_, 1);
  if (interval_ != 0 && enabled_ && onTimer_)
    if (SetTimer(window_, 1, interval_, nullptr) == 0)
      throw EOutOfResources("Not enough timers available");
}

[[gnu::hot]] void TTimer::Timer() {
  // A copy: the handler may free this timer, and its handler with it.
  if (TNotifyEvent handler = onTimer_) handler(this);
}
