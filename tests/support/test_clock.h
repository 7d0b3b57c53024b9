// A clock that tests set and advance: local wall time, monotonic time and time
// since boot move together unless a test steps one of them.
#pragma once

#include <chrono>

#include "test_hooks.h"

namespace tovik_test {

class TestClock : public platform::Clock {
 public:
  // Starts at the given local date and time; boot was bootAgoMs before it.
  TestClock(int year, int month, int day, int hour, int minute, int second, int ms = 0,
            long long bootAgoMs = 3'600'000);
  ~TestClock() override;

  platform::MonoTime Monotonic() override { return mono_; }
  void LocalTime(SYSTEMTIME* time) override;
  ULONGLONG SinceBootMs() override { return sinceBootMs_; }

  // Moves every clock forward.
  void Advance(std::chrono::milliseconds by);
  void AdvanceTo(platform::MonoTime when);
  // Steps the wall clock only (a clock change); monotonic time stays.
  void StepWall(std::chrono::milliseconds by);
  // Sets the wall clock to a local time of day on the current date.
  void SetLocalTimeOfDay(int hour, int minute, int second, int ms = 0);
  void SetSinceBootMs(ULONGLONG ms) { sinceBootMs_ = ms; }
  // Milliseconds since local midnight now.
  long long LocalMsOfDay() const;

 private:
  platform::MonoTime mono_;
  long long wallMs_;  // local wall time, ms since the epoch of the local calendar
  ULONGLONG sinceBootMs_;
};

}  // namespace tovik_test
