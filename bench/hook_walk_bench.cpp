// One message through MsgCmpWndProc: the walk over the hook records, a dispatch
// to each live component hooked on the window, then the window's own procedure.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include <windows.h>

#include "recording_backend.h"
#include "test_hooks.h"
#include "wqMsgCmp.h"

namespace {

constexpr UINT kMessage = WM_USER + 1;

class TBenchHook : public TwqMsgComponent {
 public:
  explicit TBenchHook(HWND window) : TwqMsgComponent(nullptr) { SetHandle(window); }
  void Dispatch(TMessage& message) override {
    if (message.Msg == kMessage) ++message.Result;
  }
};

HWND CreateBenchWindow() {
  WNDCLASSA existing{};
  if (!GetClassInfoA(0, "TovikBenchWindow", &existing)) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = &DefWindowProcA;
    wc.lpszClassName = "TovikBenchWindow";
    RegisterClassA(&wc);
  }
  return CreateWindowExA(0, "TovikBenchWindow", "", WS_OVERLAPPED, 0, 0, 100, 100, 0, 0, 0,
                         nullptr);
}

// records: how many in the list; on_window: whether all of them are on the
// window that gets the message (else one is, the others on another window).
void BM_HookWalk(benchmark::State& state) {
  const int records = static_cast<int>(state.range(0));
  const bool allOnWindow = state.range(1) != 0;
  platform::ResetForTest();
  platform::SetBackend(std::make_unique<tovik_test::RecordingBackend>());
  wqMsgCmpInitialization();
  const HWND window = CreateBenchWindow();
  const HWND other = CreateBenchWindow();
  std::vector<TBenchHook*> hooks;
  for (int i = 0; i < records; ++i)
    hooks.push_back(Create<TBenchHook>(allOnWindow || i == 0 ? window : other));

  for (auto _ : state) benchmark::DoNotOptimize(MsgCmpWndProc(window, kMessage, 0, 0));

  for (TBenchHook* hook : hooks) Free(hook);
  wqMsgCmpFinalization();
  platform::ResetForTest();
}
BENCHMARK(BM_HookWalk)
    ->ArgNames({"records", "on_window"})
    ->Args({1, 1})
    ->Args({10, 1})
    ->Args({1000, 1})
    ->Args({10, 0})
    ->Args({1000, 0});

}  // namespace
