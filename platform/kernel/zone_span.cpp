#include "zone_span.h"

#include <chrono>

namespace platform {

namespace {

constexpr std::time_t kSpan = 60;

[[gnu::hot]] void FromLocalSeconds(std::time_t local, SYSTEMTIME* time) {
  using namespace std::chrono;
  const sys_seconds at{seconds(local)};
  const sys_days day = floor<days>(at);
  const year_month_day date{day};
  const hh_mm_ss<seconds> clock{at - day};
  time->wYear = static_cast<WORD>(static_cast<int>(date.year()));
  time->wMonth = static_cast<WORD>(static_cast<unsigned>(date.month()));
  time->wDayOfWeek = static_cast<WORD>(weekday(day).c_encoding());
  time->wDay = static_cast<WORD>(static_cast<unsigned>(date.day()));
  time->wHour = static_cast<WORD>(clock.hours().count());
  time->wMinute = static_cast<WORD>(clock.minutes().count());
  time->wSecond = static_cast<WORD>(clock.seconds().count());
}

// The broken-down time as seconds of a UTC calendar: its distance from t is
// the zone's offset together with any leap seconds a "right/" zone counts.
std::time_t LocalSeconds(const std::tm& tm) {
  using namespace std::chrono;
  const year_month_day date{year(tm.tm_year + 1900), month(static_cast<unsigned>(tm.tm_mon + 1)),
                            day(static_cast<unsigned>(tm.tm_mday))};
  return sys_days(date).time_since_epoch().count() * std::time_t{86400} + tm.tm_hour * 3600 +
         tm.tm_min * 60 + tm.tm_sec;
}

void FromTm(const std::tm& tm, SYSTEMTIME* time) {
  time->wYear = static_cast<WORD>(tm.tm_year + 1900);
  time->wMonth = static_cast<WORD>(tm.tm_mon + 1);
  time->wDayOfWeek = static_cast<WORD>(tm.tm_wday);
  time->wDay = static_cast<WORD>(tm.tm_mday);
  time->wHour = static_cast<WORD>(tm.tm_hour);
  time->wMinute = static_cast<WORD>(tm.tm_min);
  time->wSecond = static_cast<WORD>(tm.tm_sec > 59 ? 59 : tm.tm_sec);
}

}  // namespace

[[gnu::hot]] void ZoneSpan::Convert(std::time_t t, SYSTEMTIME* time) {
  if (kept_ && from_ <= t && t <= to_) {
    FromLocalSeconds(t + offset_, time);
    return;
  }
  std::tm now{};
  std::tm end{};
  kept_ = false;
  localtime_r(&t, &now);
  FromTm(now, time);
  const std::time_t last = t + kSpan;
  localtime_r(&last, &end);
  // A leap second is a step of its own: such a span is not kept.
  if (now.tm_sec > 59 || end.tm_sec > 59) return;
  const std::time_t offset = LocalSeconds(now) - t;
  if (LocalSeconds(end) - last != offset) return;
  kept_ = true;
  from_ = t;
  to_ = last;
  offset_ = offset;
}

}  // namespace platform
