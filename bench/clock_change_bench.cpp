// One tick at a chosen local hour, with the real clock's minutes, seconds and
// zone record: at rest (noon), and in the hours after the reboot time (7:00,
// 6:00 AM stored), where the check asks for the zone's changes of the day.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <ctime>

#include <windows.h>

#include "Unit1.h"
#include "program_host.h"
#include "test_hooks.h"

namespace {

class HourClock : public platform::Clock {
 public:
  explicit HourClock(WORD hour) : hour_(hour) {}
  platform::MonoTime Monotonic() override { return platform::SystemClock().Monotonic(); }
  void LocalTime(SYSTEMTIME* time) override {
    platform::SystemClock().LocalTime(time);
    time->wHour = hour_;
  }
  ULONGLONG SinceBootMs() override { return platform::SystemClock().SinceBootMs(); }
  DWORD TimeZoneInformation(TIME_ZONE_INFORMATION* zone) override {
    return platform::SystemClock().TimeZoneInformation(zone);
  }

 private:
  WORD hour_;
};

void BM_TickAtHour(benchmark::State& state) {
  // A zone with daylight time, so that the record holds two changes.
  setenv("TZ", "Europe/Berlin", 1);
  tzset();
  bench::ProgramHost host;
  HourClock clock(static_cast<WORD>(state.range(0)));
  platform::SetClock(&clock);
  for (auto _ : state) Form1->Timer1Timer(Form1);
  platform::SetClock(nullptr);
  state.counters["restarts"] = host.restarts();
}
BENCHMARK(BM_TickAtHour)->ArgName("hour")->Arg(12)->Arg(7);

}  // namespace
