/*
 * Keeps one UTC instant and derives local time from it through the C library, which reads the zone
 * from TZ. A scoped object switches TZ, and the conversions follow whatever zone is set at the
 * time of the call. The clock installs itself on construction and moves its instant, monotonic
 * time and uptime together. TZ and the installed clock are process-wide, so nested objects must
 * end in reverse order.
 */
#include "zoned_clock.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace tovik_test {

ScopedTimeZone::ScopedTimeZone(const char* zone) {
  if (const char* old = std::getenv("TZ")) previous_ = old;
  setenv("TZ", zone, 1);
  // localtime_r need not reread TZ by itself, so each change of it is followed by tzset.
  tzset();
}

ScopedTimeZone::~ScopedTimeZone() {
  if (previous_)
    setenv("TZ", previous_->c_str(), 1);
  else
    unsetenv("TZ");
  tzset();
}

long long UtcMs(int year, int month, int day, int hour, int minute, int second, int ms) {
  std::tm tm{};
  tm.tm_year = year - 1900;
  tm.tm_mon = month - 1;
  tm.tm_mday = day;
  tm.tm_hour = hour;
  tm.tm_min = minute;
  tm.tm_sec = second;
  // timegm reads the fields as UTC; mktime would apply the zone in TZ.
  return static_cast<long long>(timegm(&tm)) * 1000 + ms;
}

namespace {
// Floor division, so instants before 1970 still split into seconds and milliseconds.
std::time_t Seconds(long long utcMs) {
  return static_cast<std::time_t>(utcMs >= 0 ? utcMs / 1000 : (utcMs - 999) / 1000);
}
}  // namespace

SYSTEMTIME LocalOf(long long utcMs, long* gmtOffset) {
  const std::time_t secs = Seconds(utcMs);
  std::tm tm{};
  localtime_r(&secs, &tm);
  if (gmtOffset) *gmtOffset = tm.tm_gmtoff;
  SYSTEMTIME t{};
  t.wYear = static_cast<WORD>(tm.tm_year + 1900);
  t.wMonth = static_cast<WORD>(tm.tm_mon + 1);
  t.wDayOfWeek = static_cast<WORD>(tm.tm_wday);
  t.wDay = static_cast<WORD>(tm.tm_mday);
  t.wHour = static_cast<WORD>(tm.tm_hour);
  t.wMinute = static_cast<WORD>(tm.tm_min);
  // tm_sec can be 60 in a leap second, which SYSTEMTIME does not allow.
  t.wSecond = static_cast<WORD>(tm.tm_sec > 59 ? 59 : tm.tm_sec);
  // Never negative, thanks to the floor: -1 ms gives second -1 and 999 ms.
  t.wMilliseconds = static_cast<WORD>(utcMs - static_cast<long long>(secs) * 1000);
  return t;
}

long long LocalMsOfDay(long long utcMs) {
  const SYSTEMTIME t = LocalOf(utcMs);
  return t.wHour * 3'600'000LL + t.wMinute * 60'000LL + t.wSecond * 1000LL + t.wMilliseconds;
}

std::string LocalDate(long long utcMs) {
  const SYSTEMTIME t = LocalOf(utcMs);
  char text[32];
  std::snprintf(text, sizeof text, "%04u-%02u-%02u", t.wYear, t.wMonth, t.wDay);
  return text;
}

ZonedClock::ZonedClock(long long utcMs, long long bootAgoMs)
    : mono_(platform::MonoTime(std::chrono::hours(1000))),
      utcMs_(utcMs),
      sinceBootMs_(static_cast<ULONGLONG>(bootAgoMs)),
      previous_(&platform::CurrentClock()) {
  platform::SetClock(this);
}

ZonedClock::~ZonedClock() {
  platform::SetClock(previous_ == &platform::SystemClock() ? nullptr : previous_);
}

void ZonedClock::Advance(std::chrono::milliseconds by) {
  mono_ += by;
  utcMs_ += by.count();
  sinceBootMs_ += static_cast<ULONGLONG>(by.count());
}

void ZonedClock::AdvanceTo(platform::MonoTime when) {
  // The cast cuts to whole milliseconds: 2.4 ms ahead advances all clocks by 2, and the next line
  // moves only monotonic time by the other 0.4. A time already past changes nothing.
  if (when > mono_) Advance(std::chrono::duration_cast<std::chrono::milliseconds>(when - mono_));
  if (when > mono_) mono_ = when;  // sub-millisecond remainder
}

}  // namespace tovik_test

namespace tovik_test {

DWORD ZonedClock::TimeZoneInformation(TIME_ZONE_INFORMATION* zone) {
  const char* tz = std::getenv("TZ");
  const std::optional<std::string> now = tz ? std::optional<std::string>(tz) : std::nullopt;
  // The cached year belongs to one zone, so a changed TZ must drop it first. The optional keeps an
  // unset TZ apart from an empty one.
  if (now != yearZone_) {
    year_.Forget();
    yearZone_ = now;
  }
  return year_.Information(Seconds(utcMs_), zone);
}

}  // namespace tovik_test
