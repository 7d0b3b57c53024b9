#include "RebootWindow.h"

#include <chrono>
#include <optional>

namespace {

constexpr long long kMinuteMs = 60'000;
constexpr long long kDayMs = 86'400'000;
constexpr long long kWindowMs = kMinuteMs;
// The most a change of the clocks moves them (two hours of double summer time
// at most so far); a window never opens later than this after T.
constexpr long long kLongestShiftMs = 3 * 3'600'000;

long long MsOfDay(const SYSTEMTIME& t) {
  return t.wHour * 3'600'000LL + t.wMinute * kMinuteMs + t.wSecond * 1000LL + t.wMilliseconds;
}

long long DayStartMs(std::chrono::sys_days day) { return day.time_since_epoch().count() * kDayMs; }

// When a change of the record happens in the given year, in milliseconds of the
// local calendar on the clock before it: a date of that year, or the wDay-th
// (5: the last) wDayOfWeek of wMonth every year.
std::optional<long long> ChangeAt(const SYSTEMTIME& date, int year) {
  using namespace std::chrono;
  if (date.wMonth < 1 || date.wMonth > 12) return std::nullopt;
  const std::chrono::year y{year};
  const std::chrono::month m{date.wMonth};
  sys_days day;
  if (date.wYear != 0) {
    if (date.wYear != year) return std::nullopt;
    const year_month_day ymd{y / m / std::chrono::day{date.wDay}};
    if (!ymd.ok()) return std::nullopt;
    day = ymd;
  } else {
    if (date.wDay < 1 || date.wDay > 5 || date.wDayOfWeek > 6) return std::nullopt;
    const weekday wd{date.wDayOfWeek};
    const year_month_weekday nth{y / m / wd[date.wDay]};
    day = nth.ok() ? sys_days(nth) : sys_days(year_month_weekday_last{y / m / wd[last]});
  }
  return DayStartMs(day) + MsOfDay(date);
}

}  // namespace

[[gnu::hot]] bool InRebootWindow(TDateTimeMs T, const SYSTEMTIME& now, ULONGLONG upMs) {
  // Outside the minute and the hours after it where a change can move the
  // window the zone is not asked, so such a tick costs what it always did.
  const long long nowMs = MsOfDay(now);
  if (T > nowMs || nowMs - T > kWindowMs + kLongestShiftMs) return false;
  TIME_ZONE_INFORMATION zone{};
  const DWORD id = GetTimeZoneInformation(&zone);
  return InRebootWindow(T, now, upMs, id, zone);
}

bool InRebootWindow(TDateTimeMs T, const SYSTEMTIME& now, ULONGLONG upMs, DWORD zoneId,
                    const TIME_ZONE_INFORMATION& zone) {
  using namespace std::chrono;
  if (T < 0 || T >= kDayMs) return false;
  const year_month_day date{year{now.wYear}, month{now.wMonth}, day{now.wDay}};
  if (!date.ok()) return false;
  // Milliseconds of the local calendar: the day's changes may lie on either side of midnight.
  const long long today = DayStartMs(date);
  const long long nowAt = today + MsOfDay(now);
  const long long rebootAt = today + T;
  long long opens = rebootAt;              // where the window opens on the local clock
  long long sinceOpen = nowAt - rebootAt;  // how long ago it first opened

  if (zoneId == TIME_ZONE_ID_STANDARD || zoneId == TIME_ZONE_ID_DAYLIGHT) {
    const long long forward = (zone.StandardBias - zone.DaylightBias) * kMinuteMs;
    const struct {
      const SYSTEMTIME& date;
      long long shift;  // how far the clocks move
      bool past;        // the clock in force now is the one after this change
    } changes[] = {{zone.DaylightDate, forward, zoneId == TIME_ZONE_ID_DAYLIGHT},
                   {zone.StandardDate, -forward, zoneId == TIME_ZONE_ID_STANDARD}};
    for (const auto& change : changes) {
      const std::optional<long long> at = ChangeAt(change.date, now.wYear);
      if (!at) continue;
      if (change.shift > 0 && *at <= rebootAt && rebootAt < *at + change.shift) {
        // Skipped: the window opens as the clocks jump over the reboot time.
        opens = *at + change.shift;
        sinceOpen = nowAt - opens;
      } else if (change.shift < 0 && change.past && rebootAt < *at && nowAt >= *at + change.shift) {
        // Repeated, the second time round (the clock is past the change and
        // back at or after where it landed): it first opened one shift earlier.
        sinceOpen -= change.shift;
      }
    }
  }
  if (nowAt < opens || nowAt > opens + kWindowMs) return false;
  // A machine that booted at or after the window first opened was restarted by
  // it already: asking again would restart it over and over.
  return upMs > static_cast<unsigned long long>(sinceOpen);
}
