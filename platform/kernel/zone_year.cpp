#include "zone_year.h"

#include <chrono>

namespace platform {

namespace {

// Two changes of a zone lie more than six hours apart.
constexpr std::time_t kStep = 6 * 3600;

long OffsetOf(std::time_t t) {
  std::tm tm{};
  localtime_r(&t, &tm);
  return tm.tm_gmtoff;
}

std::time_t YearStartUtc(int year) {
  using namespace std::chrono;
  return sys_days(std::chrono::year(year) / January / 1).time_since_epoch().count() *
         std::time_t{86400};
}

int YearOf(std::time_t localSeconds) {
  using namespace std::chrono;
  const sys_days day = floor<days>(sys_seconds(seconds(localSeconds)));
  return static_cast<int>(year_month_day(day).year());
}

SYSTEMTIME LocalDate(std::time_t localSeconds) {
  using namespace std::chrono;
  const sys_seconds at{seconds(localSeconds)};
  const sys_days day = floor<days>(at);
  const year_month_day date{day};
  const hh_mm_ss<seconds> clock{at - day};
  SYSTEMTIME time{};
  time.wYear = static_cast<WORD>(static_cast<int>(date.year()));
  time.wMonth = static_cast<WORD>(static_cast<unsigned>(date.month()));
  time.wDayOfWeek = static_cast<WORD>(weekday(day).c_encoding());
  time.wDay = static_cast<WORD>(static_cast<unsigned>(date.day()));
  time.wHour = static_cast<WORD>(clock.hours().count());
  time.wMinute = static_cast<WORD>(clock.minutes().count());
  time.wSecond = static_cast<WORD>(clock.seconds().count());
  return time;
}

}  // namespace

long ZoneYear::OffsetAt(std::time_t t) const {
  long offset = firstOffset_;
  for (int i = 0; i < count_ && changes_[i].at <= t; ++i) offset = changes_[i].after;
  return offset;
}

void ZoneYear::Load(std::time_t t) {
  year_ = YearOf(t + OffsetOf(t));
  // A day on either side, so that a change near New Year is seen on the right side.
  from_ = YearStartUtc(year_) - 2 * 86400;
  to_ = YearStartUtc(year_ + 1) + 2 * 86400;
  firstOffset_ = OffsetOf(from_);
  count_ = 0;
  long offset = firstOffset_;
  for (std::time_t at = from_ + kStep; at < to_ && count_ < kMostChanges; at += kStep) {
    const long next = OffsetOf(at);
    if (next == offset) continue;
    std::time_t lo = at - kStep, hi = at;  // offset at lo, next at hi
    while (hi - lo > 1) {
      const std::time_t mid = lo + (hi - lo) / 2;
      (OffsetOf(mid) == offset ? lo : hi) = mid;
    }
    changes_[count_++] = {hi, offset, next};
    offset = next;
  }

  const Change* forward = nullptr;
  const Change* back = nullptr;
  for (int i = 0; i < count_; ++i) {
    const Change& c = changes_[i];
    if (YearOf(c.at + c.before) != year_) continue;
    if (c.after > c.before && !forward) forward = &c;
    if (c.after < c.before && !back) back = &c;
  }
  zone_ = TIME_ZONE_INFORMATION{};
  if (!forward && !back) {
    zone_.Bias = static_cast<LONG>(-OffsetAt(t) / 60);
    changesInYear_ = false;
    kept_ = true;
    return;
  }
  changesInYear_ = true;
  const long standard = forward ? forward->before : back->after;
  daylightOffset_ = forward ? forward->after : back->before;
  zone_.Bias = static_cast<LONG>(-standard / 60);
  zone_.DaylightBias = static_cast<LONG>(-(daylightOffset_ - standard) / 60);
  if (forward) zone_.DaylightDate = LocalDate(forward->at + forward->before);
  if (back) zone_.StandardDate = LocalDate(back->at + back->before);
  kept_ = true;
}

DWORD ZoneYear::Information(std::time_t t, TIME_ZONE_INFORMATION* zone) {
  if (!kept_ || t < from_ || t >= to_ || YearOf(t + OffsetAt(t)) != year_) Load(t);
  *zone = zone_;
  if (!changesInYear_) return TIME_ZONE_ID_UNKNOWN;
  return OffsetAt(t) == daylightOffset_ ? TIME_ZONE_ID_DAYLIGHT : TIME_ZONE_ID_STANDARD;
}

}  // namespace platform
