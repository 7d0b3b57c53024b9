/*
 * Holds posted messages in order of arrival, with the quit request and the loop wake-up as flags
 * beside them. PostMessageA stamps a message and queues it; the message loop fetches it through
 * the Take functions, which return at once and leave the waiting to their caller. As flags, quit
 * and wake take no room in the queue, and repeated requests merge into one.
 */
#include "message_queue.h"

#include <algorithm>
#include <deque>
#include <utility>

#include "services.h"

namespace platform {

namespace {
// Windows refuses posts beyond this; a runaway poster fails instead of eating memory.
constexpr std::size_t kQueueLimit = 10000;

struct MessageQueue {
  std::deque<MSG> posted;
  bool quit = false;
  int quitCode = 0;
  bool wake = false;
};

[[gnu::hot]] MessageQueue& Queue() {
  static MessageQueue queue;
  return queue;
}
}  // namespace

[[gnu::hot]] bool MessageFilter::Matches(HWND target, UINT message) const {
  if (hWnd == static_cast<HWND>(-1)) {
    if (target != 0) return false;
  } else if (hWnd != 0 && target != hWnd) {
    return false;
  }
  // Only 0, 0 lifts the range: min 0x0100 with max 0 matches nothing.
  return (min == 0 && max == 0) || (message >= min && message <= max);
}

[[gnu::hot]] MSG MakeMessage(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
  MSG msg{};
  msg.hwnd = hWnd;
  msg.message = message;
  msg.wParam = wParam;
  msg.lParam = lParam;
  // The cast keeps the low 32 bits, so the stamp wraps to 0 after about 49.7 days of uptime.
  msg.time = static_cast<DWORD>(CurrentClock().SinceBootMs());
  // pt stays 0: nothing reads it, and asking a desktop for the cursor on every
  // message would cost a round trip to the display server.
  return msg;
}

bool Enqueue(const MSG& msg) {
  auto& posted = Queue().posted;
  if (posted.size() >= kQueueLimit) return false;
  posted.push_back(msg);
  return true;
}

[[gnu::hot]] bool TakePosted(MSG* msg, const MessageFilter& filter, bool remove) {
  auto& posted = Queue().posted;
  // The oldest match is taken, not necessarily the front; messages the filter skips keep their
  // place and order.
  const auto it = std::find_if(posted.begin(), posted.end(),
                               [&](const MSG& m) { return filter.Matches(m.hwnd, m.message); });
  if (it == posted.end()) return false;
  *msg = *it;
  if (remove) posted.erase(it);
  return true;
}

[[gnu::hot]] bool TakeQuit(MSG* msg, bool remove) {
  auto& queue = Queue();
  if (!queue.quit) return false;
  *msg = MakeMessage(0, WM_QUIT, static_cast<WPARAM>(queue.quitCode), 0);
  if (remove) queue.quit = false;
  return true;
}

void DropMessagesFor(HWND hWnd) {
  std::erase_if(Queue().posted, [hWnd](const MSG& m) { return m.hwnd == hWnd; });
}

void RequestLoopWake() { Queue().wake = true; }

// Reading clears the flag, so one request yields a single WM_NULL and the loop can block again.
[[gnu::hot]] bool TakeLoopWake() { return std::exchange(Queue().wake, false); }

void ResetMessageQueue() { Queue() = MessageQueue{}; }

}  // namespace platform

BOOL PostMessageA(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (hWnd != 0 && !IsWindow(hWnd)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  if (!platform::Enqueue(platform::MakeMessage(hWnd, msg, wParam, lParam))) {
    SetLastError(ERROR_NOT_ENOUGH_QUOTA);
    return FALSE;
  }
  return TRUE;
}

void PostQuitMessage(int exitCode) {
  auto& queue = platform::Queue();
  queue.quit = true;
  queue.quitCode = exitCode;
}
