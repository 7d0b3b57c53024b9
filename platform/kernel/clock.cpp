// The clocks behind timers, GetLocalTime, GetTimeZoneInformation and GetTickCount64.
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

#include "path_watch.h"
#include "services.h"
#include "test_hooks.h"
#include "zone_span.h"
#include "zone_year.h"

namespace platform {

namespace {

// The zone file in force: TZ names it (":" before a path is optional; a bare
// name lies under TZDIR), /etc/localtime without TZ. An empty TZ is UTC.
std::string ZoneFile(const char* tz) {
  if (!tz) return "/etc/localtime";
  if (*tz == ':') ++tz;
  if (*tz == '\0') return {};
  if (*tz == '/') return tz;
  const char* dir = std::getenv("TZDIR");
  return std::string(dir && *dir ? dir : "/usr/share/zoneinfo") + "/" + tz;
}

// TZ's value, without searching the environment every second. The environment
// changes only inside this process (setenv, putenv, unsetenv, clearenv), and
// each of these replaces an entry's pointer, moves the array or shifts its
// entries: while the array and the entry where TZ was found (or the null that
// ended the array) are unchanged, so is TZ. Only a string handed to putenv and
// then rewritten in place would go unseen.
[[gnu::hot]] const char* ZoneVariable() {
  static char** array = nullptr;
  static std::size_t index = 0;
  static char* entry = nullptr;  // "TZ=...", or the null that ended the array
  if (environ != array || !environ || environ[index] != entry) {
    array = environ;
    std::size_t i = 0;
    while (environ && environ[i] && std::strncmp(environ[i], "TZ=", 3) != 0) ++i;
    index = i;
    entry = environ ? environ[i] : nullptr;
  }
  return entry ? entry + 3 : nullptr;
}

struct ZoneIdentity {
  std::string tz;
  bool tzSet = false;
  bool exists = false;
  dev_t dev = 0;
  ino_t ino = 0;
  off_t size = 0;
  timespec mtime{};
  timespec ctime{};

  bool operator==(const ZoneIdentity& o) const {
    return tzSet == o.tzSet && tz == o.tz && exists == o.exists && dev == o.dev && ino == o.ino &&
           size == o.size && mtime.tv_sec == o.mtime.tv_sec && mtime.tv_nsec == o.mtime.tv_nsec &&
           ctime.tv_sec == o.ctime.tv_sec && ctime.tv_nsec == o.ctime.tv_nsec;
  }
};

// localtime_r keeps the zone it loaded first, so a new /etc/localtime (as
// timedatectl set-timezone makes) or a changed TZ would count only after a
// restart, and the restart would come at the old zone's hour. A watch of the
// zone file's path tells whether it may have changed, and then a stat whether
// it did; only then is the zone loaded again. True when it was.
[[gnu::hot]] bool FollowZoneChanges() {
  static ZoneIdentity loaded;
  static bool known = false;
  static PathWatch watch;
  const char* tz = ZoneVariable();
  if (known && loaded.tzSet == (tz != nullptr) && (!tz || loaded.tz == tz) && !watch.Changed()) {
    return false;
  }
  ZoneIdentity now;
  now.tzSet = tz != nullptr;
  if (tz) now.tz = tz;
  const std::string file = ZoneFile(tz);
  // Watched before the stat, so that a change right after it is not missed.
  watch.Watch(file);
  struct stat st {};
  if (!file.empty() && stat(file.c_str(), &st) == 0) {
    now.exists = true;
    now.dev = st.st_dev;
    now.ino = st.st_ino;
    now.size = st.st_size;
    now.mtime = st.st_mtim;
    now.ctime = st.st_ctim;
  }
  if (known && now == loaded) return false;
  if (known) {
    // tzset loads nothing while TZ keeps its text, even when the file it names
    // changed; without TZ, nothing while /etc/localtime keeps its device, inode
    // and mtime second (a file rewritten in place twice within a second).
    // Another zone first makes it load the file again.
    const std::string kept = now.tz;
    setenv("TZ", "UTC0", 1);
    tzset();
    if (now.tzSet)
      setenv("TZ", kept.c_str(), 1);
    else
      unsetenv("TZ");
  }
  tzset();
  loaded = std::move(now);
  known = true;
  return true;
}

class RealClock final : public Clock {
 public:
  [[gnu::hot]] MonoTime Monotonic() override { return MonoNow(); }

  [[gnu::hot]] void LocalTime(SYSTEMTIME* time) override {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    Follow(now, false);
    zone_.Convert(now.tv_sec, time);
    time->wMilliseconds = static_cast<WORD>(now.tv_nsec / 1'000'000);
  }

  DWORD TimeZoneInformation(TIME_ZONE_INFORMATION* zone) override {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    Follow(now, true);
    return year_.Information(now.tv_sec, zone);
  }

  [[gnu::hot]] ULONGLONG SinceBootMs() override {
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    return static_cast<ULONGLONG>(now.tv_sec) * 1000 +
           static_cast<ULONGLONG>(now.tv_nsec / 1'000'000);
  }

 private:
  // The check asks for the zone right after the local time: a second look
  // within a millisecond of the last one is not worth its system call.
  [[gnu::hot]] void Follow(const timespec& now, bool mayReuse) {
    const long long ns = now.tv_sec * 1'000'000'000LL + now.tv_nsec;
    if (mayReuse && ns >= followedNs_ && ns - followedNs_ < 1'000'000) return;
    followedNs_ = ns;
    if (!FollowZoneChanges()) return;
    zone_.Forget();
    year_.Forget();
  }

  long long followedNs_ = -1'000'000'000;

  ZoneSpan zone_;
  ZoneYear year_;
};

Clock* current = nullptr;
}  // namespace

[[gnu::hot]] Clock& SystemClock() {
  static RealClock clock;
  return clock;
}

void SetClock(Clock* clock) { current = clock; }

[[gnu::hot]] Clock& CurrentClock() { return current ? *current : SystemClock(); }

}  // namespace platform

[[gnu::hot]] void GetLocalTime(LPSYSTEMTIME time) {
  if (time) platform::CurrentClock().LocalTime(time);
}

[[gnu::hot]] ULONGLONG GetTickCount64() { return platform::CurrentClock().SinceBootMs(); }

DWORD GetTimeZoneInformation(LPTIME_ZONE_INFORMATION zone) {
  if (!zone) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return TIME_ZONE_ID_INVALID;
  }
  return platform::CurrentClock().TimeZoneInformation(zone);
}
