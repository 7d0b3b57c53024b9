#include "timers.h"

#include <algorithm>
#include <chrono>
#include <vector>

#include "module_path.h"
#include "services.h"
#include "test_hooks.h"

namespace platform {

namespace {
struct Timer {
  HWND hWnd;
  UINT_PTR id;
  std::chrono::milliseconds interval;
  TIMERPROC proc;
  MonoTime due;
};

struct TimerTable {
  std::vector<Timer> timers;  // in creation order, which breaks ties between equal deadlines
  int available = -1;
};

[[gnu::hot]] TimerTable& Timers() {
  static TimerTable table;
  return table;
}

// Ids of thread timers (hWnd 0) are the platform's to choose; never reused.
UINT_PTR nextThreadTimerId = 1;

Timer* Find(HWND hWnd, UINT_PTR id) {
  auto& timers = Timers().timers;
  const auto it = std::find_if(timers.begin(), timers.end(),
                               [&](const Timer& t) { return t.hWnd == hWnd && t.id == id; });
  return it == timers.end() ? nullptr : &*it;
}

bool Passes(const Timer& timer, const MessageFilter& filter) {
  return filter.Matches(timer.hWnd, WM_TIMER);
}
}  // namespace

[[gnu::hot]] bool TakeDueTimer(MSG* msg, const MessageFilter& filter, bool remove) {
  const MonoTime now = CurrentClock().Monotonic();
  Timer* due = nullptr;
  for (Timer& timer : Timers().timers) {
    if (timer.due <= now && Passes(timer, filter) && (!due || timer.due < due->due)) due = &timer;
  }
  if (!due) return false;
  // A program whose file was removed (its package uninstalled) gets no further
  // tick: it would read the settings as they are left, the default's time.
  const bool closing = remove && CloseIfModuleRemoved();
  *msg = MakeMessage(due->hWnd, WM_TIMER, due->id, reinterpret_cast<LPARAM>(due->proc));
  // The beat is kept when the timer is taken within an interval of its deadline,
  // so that a wake a little late does not move every later tick (and a waiting
  // backend can keep one repeating timer). After a longer spell it is counted
  // from now: intervals that went by while the thread was busy are not made up for.
  if (remove) {
    due->due += due->interval;
    if (due->due <= now) due->due = now + due->interval;
  }
  return !closing;
}

[[gnu::hot]] std::optional<MonoTime> NextTimerDeadline(const MessageFilter& filter) {
  std::optional<MonoTime> earliest;
  for (const Timer& timer : Timers().timers) {
    if (Passes(timer, filter) && (!earliest || timer.due < *earliest)) earliest = timer.due;
  }
  return earliest;
}

bool IsTimerProc(HWND hWnd, UINT_PTR id, TIMERPROC proc) {
  const Timer* timer = Find(hWnd, id);
  return timer && timer->proc == proc;
}

void KillTimersOf(HWND hWnd) {
  std::erase_if(Timers().timers, [hWnd](const Timer& t) { return t.hWnd == hWnd; });
}

void ResetTimers() { Timers() = TimerTable{}; }

void SetAvailableTimers(int count) { Timers().available = count < 0 ? -1 : count; }

}  // namespace platform

UINT_PTR SetTimer(HWND hWnd, UINT_PTR id, UINT elapseMs, TIMERPROC proc) {
  using namespace platform;
  if (hWnd != 0 && !IsWindow(hWnd)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  const auto interval =
      std::chrono::milliseconds(std::clamp(elapseMs, USER_TIMER_MINIMUM, USER_TIMER_MAXIMUM));
  const MonoTime due = CurrentClock().Monotonic() + interval;
  // A thread timer is replaced only when its id names one; otherwise it gets a new id.
  if (Timer* existing = (hWnd != 0 || id != 0) ? Find(hWnd, id) : nullptr) {
    existing->interval = interval;
    existing->proc = proc;
    existing->due = due;
    return hWnd != 0 && id == 0 ? 1 : id;
  }
  auto& table = Timers();
  if (table.available >= 0 && table.timers.size() >= static_cast<std::size_t>(table.available)) {
    SetLastError(ERROR_NO_SYSTEM_RESOURCES);
    return 0;
  }
  if (hWnd == 0) {
    do {
      id = nextThreadTimerId++;
    } while (Find(0, id));
  }
  table.timers.push_back(Timer{hWnd, id, interval, proc, due});
  // Windows answers a window timer with a non-zero value, the id where it is one.
  return hWnd != 0 && id == 0 ? 1 : id;
}

BOOL KillTimer(HWND hWnd, UINT_PTR id) {
  auto& timers = platform::Timers().timers;
  const auto it = std::find_if(timers.begin(), timers.end(), [&](const platform::Timer& t) {
    return t.hWnd == hWnd && t.id == id;
  });
  if (it == timers.end()) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  timers.erase(it);
  return TRUE;
}
