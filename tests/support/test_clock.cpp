/*
 * Keeps three counts, monotonic time, local wall time and time since boot, that stand still until
 * a test moves them. Constructing the object makes it the platform's clock and destroying it takes
 * it out again. The local date is turned straight into milliseconds and split back into fields on
 * reading, so the machine's time zone plays no part.
 */
#include "test_clock.h"

#include <ctime>

namespace tovik_test {

namespace {
// Days from 1970-01-01 of a proleptic Gregorian date (no time zone involved:
// the test clock keeps local time directly).
long long DaysFromCivil(int y, unsigned m, unsigned d) {
  // January and February count with the year before, which puts the leap day at the very end of a
  // year.
  y -= m <= 2;
  const long long era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  // Days since 1 March: April is month 1, and (153 + 2) / 5 gives the 31 days of March.
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<long long>(doe) - 719468;
}
}  // namespace

TestClock::TestClock(int year, int month, int day, int hour, int minute, int second, int ms,
                     long long bootAgoMs)
    : mono_(platform::MonoTime(std::chrono::hours(1000))),
      wallMs_(DaysFromCivil(year, month, day) * 86'400'000LL + hour * 3'600'000LL +
              minute * 60'000LL + second * 1000LL + ms),
      sinceBootMs_(static_cast<ULONGLONG>(bootAgoMs)) {
  platform::SetClock(this);
}

TestClock::~TestClock() { platform::SetClock(nullptr); }

void TestClock::LocalTime(SYSTEMTIME* t) {
  long long days = wallMs_ / 86'400'000LL;
  long long msOfDay = wallMs_ % 86'400'000LL;
  // Before 1970 the remainder is negative: -1 ms becomes 86,399,999 ms of the day before.
  if (msOfDay < 0) {
    msOfDay += 86'400'000LL;
    --days;
  }
  std::time_t secs = static_cast<std::time_t>(days * 86400);
  std::tm tm{};
  // The count is local already; localtime_r would add the zone's offset to it.
  gmtime_r(&secs, &tm);
  t->wYear = static_cast<WORD>(tm.tm_year + 1900);
  t->wMonth = static_cast<WORD>(tm.tm_mon + 1);
  t->wDay = static_cast<WORD>(tm.tm_mday);
  t->wDayOfWeek = static_cast<WORD>(tm.tm_wday);
  t->wHour = static_cast<WORD>(msOfDay / 3'600'000);
  t->wMinute = static_cast<WORD>(msOfDay / 60'000 % 60);
  t->wSecond = static_cast<WORD>(msOfDay / 1000 % 60);
  t->wMilliseconds = static_cast<WORD>(msOfDay % 1000);
}

void TestClock::Advance(std::chrono::milliseconds by) {
  mono_ += by;
  wallMs_ += by.count();
  sinceBootMs_ += static_cast<ULONGLONG>(by.count());
}

void TestClock::AdvanceTo(platform::MonoTime when) {
  // A moment already past changes nothing. For 1.4 ms ahead all three counts move by 1 ms, and the
  // line below moves monotonic time alone by the rest.
  if (when > mono_) Advance(std::chrono::duration_cast<std::chrono::milliseconds>(when - mono_));
  if (when > mono_) mono_ = when;  // sub-millisecond remainder
}

void TestClock::StepWall(std::chrono::milliseconds by) { wallMs_ += by.count(); }

void TestClock::SetLocalTimeOfDay(int hour, int minute, int second, int ms) {
  long long days = wallMs_ / 86'400'000LL;
  wallMs_ = days * 86'400'000LL + hour * 3'600'000LL + minute * 60'000LL + second * 1000LL + ms;
}

long long TestClock::LocalMsOfDay() const {
  long long m = wallMs_ % 86'400'000LL;
  return m < 0 ? m + 86'400'000LL : m;
}

}  // namespace tovik_test
