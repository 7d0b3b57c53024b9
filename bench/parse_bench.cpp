// ParseRebootTime on the texts a settings file may hold, under the process
// locale's regional settings; the last one fails and is caught as the tick does.
#include <benchmark/benchmark.h>

#include "SysUtils.h"
#include "Unit1.h"

namespace {

const char* const kTexts[] = {
    "6:00:00 AM",     "12:30:00 PM",         "6:5:0 pm",   "18:00:00", "AM 6:00:00", "6",
    "6:00:00.250 AM", "1/2/2003 6:00:00 AM", "6:60:00 AM",
};

void BM_ParseRebootTime(benchmark::State& state) {
  const std::string text = kTexts[state.range(0)];
  state.SetLabel("\"" + text + "\"");
  GetFormatSettings();
  for (auto _ : state) {
    try {
      benchmark::DoNotOptimize(ParseRebootTime(text));
    } catch (const EConvertError& error) {
      benchmark::DoNotOptimize(&error);
    }
  }
}
BENCHMARK(BM_ParseRebootTime)->DenseRange(0, std::size(kTexts) - 1);

}  // namespace
