// GetMessageA, PeekMessageA, WaitMessage, DispatchMessageA. Order of what a
// call returns: the end of the session (handled here, then WM_NULL), posted
// messages, WM_QUIT, a due timer. With nothing to return, GetMessageA blocks in
// the backend until its input, a signal or the next timer deadline.
#include <algorithm>

#include "message_queue.h"
#include "services.h"
#include "session_end.h"
#include "timers.h"

namespace {

[[gnu::hot]] bool TakeNext(MSG* msg, const platform::MessageFilter& filter, bool remove) {
  return platform::TakePosted(msg, filter, remove) || platform::TakeQuit(msg, remove) ||
         platform::TakeDueTimer(msg, filter, remove);
}

// What is left until the earliest timer the filter lets through, by the
// platform's clock; nothing when no timer is set.
[[gnu::hot]] std::optional<platform::MonoClock::duration> TimeToNextTimer(
    const platform::MessageFilter& filter) {
  const auto deadline = platform::NextTimerDeadline(filter);
  if (!deadline) return std::nullopt;
  return std::max(*deadline - platform::CurrentClock().Monotonic(),
                  platform::MonoClock::duration::zero());
}

bool ValidFilterWindow(HWND hWnd) {
  return hWnd == 0 || hWnd == static_cast<HWND>(-1) || IsWindow(hWnd);
}

}  // namespace

BOOL GetMessageA(LPMSG msg, HWND hWnd, UINT filterMin, UINT filterMax) {
  using namespace platform;
  if (!msg || !ValidFilterWindow(hWnd)) {
    SetLastError(msg ? ERROR_INVALID_WINDOW_HANDLE : ERROR_INVALID_PARAMETER);
    return -1;
  }
  const MessageFilter filter{hWnd, filterMin, filterMax};
  for (;;) {
    if (RunPendingSessionEnd() || TakeLoopWake()) {
      *msg = MakeMessage(0, WM_NULL, 0, 0);
      return TRUE;
    }
    if (TakeNext(msg, filter, true)) return msg->message != WM_QUIT;
    CurrentBackend().Wait(TimeToNextTimer(filter), WakeFd());
  }
}

[[gnu::hot]] BOOL PeekMessageA(LPMSG msg, HWND hWnd, UINT filterMin, UINT filterMax,
                               UINT removeMsg) {
  using namespace platform;
  if (!msg || !ValidFilterWindow(hWnd)) {
    SetLastError(msg ? ERROR_INVALID_WINDOW_HANDLE : ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // Like sent messages on Windows, the end of the session is handled whatever
  // removeMsg says.
  if (RunPendingSessionEnd() || TakeLoopWake()) {
    *msg = MakeMessage(0, WM_NULL, 0, 0);
    return TRUE;
  }
  return TakeNext(msg, MessageFilter{hWnd, filterMin, filterMax}, (removeMsg & PM_REMOVE) != 0)
             ? TRUE
             : FALSE;
}

// Returns once something is there to take; unlike Windows, also when it was
// there already, so a loop that peeks and then waits can never stall.
[[gnu::hot]] BOOL WaitMessage() {
  using namespace platform;
  const MessageFilter all{};
  for (;;) {
    MSG msg;
    if (SessionEndPending() || TakeNext(&msg, all, false)) return TRUE;
    CurrentBackend().Wait(TimeToNextTimer(all), WakeFd());
  }
}

[[gnu::hot]] BOOL TranslateMessage(const MSG* msg) {
  (void)msg;  // the backend delivers characters already
  return FALSE;
}

[[gnu::hot]] LRESULT DispatchMessageA(const MSG* msg) {
  if (!msg) return 0;
  if (msg->message == WM_TIMER && msg->lParam != 0) {
    const auto proc = reinterpret_cast<TIMERPROC>(msg->lParam);
    // Only the live timer's own procedure: a WM_TIMER posted by anyone must not
    // make the loop call an arbitrary address.
    if (platform::IsTimerProc(msg->hwnd, msg->wParam, proc)) {
      proc(msg->hwnd, WM_TIMER, msg->wParam, msg->time);
    }
    return 0;
  }
  if (msg->hwnd == 0) return 0;
  return SendMessageA(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}
