// The changes of the zone in force during a local year, as
// GetTimeZoneInformation describes them.
#pragma once

#include <ctime>

#include <windows.h>

namespace platform {

// localtime_r knows the zone's changes only one instant at a time: the year's
// are found once, by a walk through the year and a bisection of each change to
// its second, and kept until the year or the zone changes.
class ZoneYear {
 public:
  // The record for the local year of UTC second t, and which of its times is
  // in force at t (TIME_ZONE_ID_UNKNOWN for a year without changes).
  DWORD Information(std::time_t t, TIME_ZONE_INFORMATION* zone);
  // The zone was loaded again.
  void Forget() { kept_ = false; }

 private:
  struct Change {
    std::time_t at;      // the first second on the new offset
    long before, after;  // seconds east of UTC
  };
  static constexpr int kMostChanges = 16;

  long OffsetAt(std::time_t t) const;
  void Load(std::time_t t);

  bool kept_ = false;
  int year_ = 0;
  std::time_t from_ = 0, to_ = 0;  // the span walked
  long firstOffset_ = 0;           // the offset at from_
  Change changes_[kMostChanges]{};
  int count_ = 0;
  TIME_ZONE_INFORMATION zone_{};
  bool changesInYear_ = false;
  long daylightOffset_ = 0;  // the offset the record calls daylight time
};

}  // namespace platform
