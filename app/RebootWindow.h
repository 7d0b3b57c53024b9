// The reboot window: the minute from the reboot time, on the local clock. On
// the days the clocks change it follows them as cron follows a daily time: a
// time they skip opens its window when they have skipped it, and a time they
// repeat restarts the machine once.
#pragma once

#include <windows.h>

#include "SysUtils.h"

// Whether a tick at local time now, with the machine up for upMs, requests the
// restart for the reboot moment T (milliseconds since midnight; a value outside
// the day never). Asks GetTimeZoneInformation only in the hours after T.
bool InRebootWindow(TDateTimeMs T, const SYSTEMTIME& now, ULONGLONG upMs);

// The same with the zone as GetTimeZoneInformation gave it: its result and record.
bool InRebootWindow(TDateTimeMs T, const SYSTEMTIME& now, ULONGLONG upMs, DWORD zoneId,
                    const TIME_ZONE_INFORMATION& zone);
