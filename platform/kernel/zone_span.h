// Local time from UTC seconds as localtime_r gives it, without the zone's
// lookup every second.
#pragma once

#include <ctime>

#include <windows.h>

namespace platform {

// localtime_r takes a lock and walks the zone's tables at every call; a zone's
// distance from UTC changes only at its transitions. A span of seconds whose
// two ends lie the same distance from UTC keeps that distance: no zone's rules
// put two transitions less than a minute apart.
class ZoneSpan {
 public:
  // The date, day of the week and time of day of t; a leap second reads as
  // the last second of its minute.
  void Convert(std::time_t t, SYSTEMTIME* time);
  // The zone was loaded again.
  void Forget() { kept_ = false; }

 private:
  bool kept_ = false;
  std::time_t from_ = 0;
  std::time_t to_ = 0;
  std::time_t offset_ = 0;
};

}  // namespace platform
