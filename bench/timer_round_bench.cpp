// One WM_TIMER round through our loop: GetMessageA finds nothing, waits in the
// backend until the timer's deadline, synthesises WM_TIMER, and DispatchMessageA
// hands it to the window's procedure. The wait is a clock that jumps to the
// deadline, so the figure is the loop's own cost, not the second it waits.
#include <benchmark/benchmark.h>

#include <memory>

#include <windows.h>

#include "recording_backend.h"
#include "test_hooks.h"

namespace {

class JumpClock : public platform::Clock {
 public:
  platform::MonoTime Monotonic() override { return now_; }
  void LocalTime(SYSTEMTIME* time) override { platform::SystemClock().LocalTime(time); }
  ULONGLONG SinceBootMs() override { return platform::SystemClock().SinceBootMs(); }
  void JumpTo(platform::MonoTime when) {
    if (when > now_) now_ = when;
  }

 private:
  platform::MonoTime now_ = platform::MonoClock::now();
};

int ticks = 0;

LRESULT CALLBACK CountingProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_TIMER) {
    ++ticks;
    return 0;
  }
  return DefWindowProcA(hWnd, msg, wParam, lParam);
}

void BM_TimerRound(benchmark::State& state) {
  platform::ResetForTest();
  JumpClock clock;
  platform::SetClock(&clock);
  auto backend = std::make_unique<tovik_test::RecordingBackend>();
  backend->onIdle = [&clock](std::optional<platform::MonoTime> deadline) {
    if (deadline) clock.JumpTo(*deadline);
  };
  platform::SetBackend(std::move(backend));
  WNDCLASSA wc{};
  wc.lpfnWndProc = &CountingProc;
  wc.lpszClassName = "TovikBenchTimer";
  RegisterClassA(&wc);
  const HWND window =
      CreateWindowExA(0, "TovikBenchTimer", "", WS_OVERLAPPED, 0, 0, 100, 100, 0, 0, 0, nullptr);
  SetTimer(window, 1, 1000, nullptr);
  ticks = 0;

  MSG msg;
  for (auto _ : state) {
    GetMessageA(&msg, 0, 0, 0);
    DispatchMessageA(&msg);
  }
  if (ticks != static_cast<int>(state.iterations())) state.SkipWithError("a round missed its tick");

  KillTimer(window, 1);
  DestroyWindow(window);
  platform::ResetForTest();
  platform::SetClock(nullptr);
}
BENCHMARK(BM_TimerRound);

}  // namespace
