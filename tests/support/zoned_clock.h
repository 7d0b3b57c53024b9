// A test clock that keeps a UTC instant and gives local time through the time
// zone in TZ (localtime_r), as the real clock does: daylight-saving changes move
// the local time of day while the instant runs on evenly.
#pragma once

#include <chrono>
#include <optional>
#include <string>

#include "test_hooks.h"
#include "zone_year.h"

namespace tovik_test {

// Sets TZ for as long as it lives (and calls tzset); the previous zone comes back after.
class ScopedTimeZone {
 public:
  explicit ScopedTimeZone(const char* zone);
  ~ScopedTimeZone();
  ScopedTimeZone(const ScopedTimeZone&) = delete;
  ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;

 private:
  std::optional<std::string> previous_;
};

// Milliseconds since 1970-01-01 00:00 UTC of a UTC date and time.
long long UtcMs(int year, int month, int day, int hour, int minute, int second, int ms = 0);
// The instant's local time in the current zone, and its offset from UTC in seconds.
SYSTEMTIME LocalOf(long long utcMs, long* gmtOffset = nullptr);
// Milliseconds since local midnight of the instant.
long long LocalMsOfDay(long long utcMs);
// "YYYY-MM-DD" of the instant's local date.
std::string LocalDate(long long utcMs);

class ZonedClock : public platform::Clock {
 public:
  // Starts at the instant; boot was bootAgoMs before it. Becomes the platform's
  // clock until it ends; the clock in use before it comes back then.
  explicit ZonedClock(long long utcMs, long long bootAgoMs = 3'600'000);
  ~ZonedClock() override;

  platform::MonoTime Monotonic() override { return mono_; }
  void LocalTime(SYSTEMTIME* time) override { *time = LocalOf(utcMs_); }
  ULONGLONG SinceBootMs() override { return sinceBootMs_; }
  // The zone's changes in the instant's year, as the real clock gives them.
  DWORD TimeZoneInformation(TIME_ZONE_INFORMATION* zone) override;

  // Moves every clock forward.
  void Advance(std::chrono::milliseconds by);
  void AdvanceTo(platform::MonoTime when);
  // Steps the wall clock only (a clock change); monotonic time and uptime stay.
  void StepWall(std::chrono::milliseconds by) { utcMs_ += by.count(); }
  void SetSinceBootMs(ULONGLONG ms) { sinceBootMs_ = ms; }
  long long Utc() const { return utcMs_; }

 private:
  platform::MonoTime mono_;
  long long utcMs_;
  ULONGLONG sinceBootMs_;
  platform::Clock* previous_;
  platform::ZoneYear year_;
  std::optional<std::string> yearZone_;  // TZ when year_ was filled
};

}  // namespace tovik_test
