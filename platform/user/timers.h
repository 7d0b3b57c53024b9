// Timers on the monotonic clock. WM_TIMER is made, not queued: when the queue has
// nothing else, the due timer that fell due first yields one message, however
// many of its intervals went by. A timer keeps its beat unless a whole interval
// went by before it was taken. Internal to platform/.
#pragma once

#include <optional>

#include "backend.h"
#include "message_queue.h"

namespace platform {

bool TakeDueTimer(MSG* msg, const MessageFilter& filter, bool remove);
// The earliest deadline among the timers the filter lets through.
std::optional<MonoTime> NextTimerDeadline(const MessageFilter& filter);
// Whether proc belongs to the live timer (hWnd, id).
bool IsTimerProc(HWND hWnd, UINT_PTR id, TIMERPROC proc);
void KillTimersOf(HWND hWnd);
void ResetTimers();

}  // namespace platform
