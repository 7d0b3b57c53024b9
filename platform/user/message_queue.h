// The thread's queue of posted messages and its quit state. Internal to platform/.
#pragma once

#include "windows.h"

namespace platform {

// What GetMessageA and PeekMessageA asked for.
struct MessageFilter {
  HWND hWnd = 0;  // 0: any; (HWND)-1: thread messages only; else that window's
  UINT min = 0;   // 0, 0: every message number
  UINT max = 0;
  bool Matches(HWND target, UINT message) const;
};

MSG MakeMessage(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);

// False when the queue is full, as on Windows.
bool Enqueue(const MSG& msg);
bool TakePosted(MSG* msg, const MessageFilter& filter, bool remove);
// WM_QUIT, once PostQuitMessage was called; it ignores the filter.
bool TakeQuit(MSG* msg, bool remove);
void DropMessagesFor(HWND hWnd);

// A modal loop's end that nothing was posted for: GetMessageA returns WM_NULL
// so the loop can look at its state again.
void RequestLoopWake();
bool TakeLoopWake();

void ResetMessageQueue();

}  // namespace platform
