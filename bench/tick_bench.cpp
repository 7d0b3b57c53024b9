// One tick of the reboot check as the timer runs it: the real TForm1::Timer1Timer
// (local time, read of the settings file, parse, window test) on a real file.
#include <benchmark/benchmark.h>

#include <windows.h>

#include "Unit1.h"
#include "ini_sample.h"
#include "program_host.h"
#include "test_hooks.h"

namespace {

using bench::KeyPlace;

void BM_Tick(benchmark::State& state) {
  const auto size = static_cast<std::size_t>(state.range(0));
  const auto place = state.range(1) ? KeyPlace::kEnd : KeyPlace::kTop;
  bench::ProgramHost host;
  host.WriteSettings(bench::IniText(size, place));
  // A wrong reading would make a fast tick meaningless.
  if (ReadRebootTime() != "6:00:00 AM") {
    state.SkipWithError("the settings file does not read back");
    return;
  }
  for (auto _ : state) Form1->Timer1Timer(Form1);
  state.counters["key_offset"] = static_cast<double>(bench::KeyOffset(size, place));
  state.counters["restarts"] = host.restarts();
}

void TickSizes(benchmark::internal::Benchmark* b) {
  b->ArgNames({"bytes", "key_at_end"});
  for (int atEnd : {0, 1})
    for (long size : {100L, 1L << 10, 4L << 10, 16L << 10, 64L << 10, 256L << 10, 1L << 20})
      b->Args({size, atEnd});
}
BENCHMARK(BM_Tick)->Apply(TickSizes);

// The one part of a real tick the benchmark host replaces: the executable's
// path, which the settings path is made from, read from /proc/self/exe.
void BM_ModulePathFromProc(benchmark::State& state) {
  platform::SetModulePath(std::nullopt);
  char path[MAX_PATH];
  for (auto _ : state) benchmark::DoNotOptimize(GetModuleFileNameA(0, path, MAX_PATH));
}
BENCHMARK(BM_ModulePathFromProc);

}  // namespace
