#include "held_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "path_watch.h"

namespace platform {
namespace {

struct HeldFile {
  std::string path;
  int fd = -1;
  struct stat identity {};

  void Drop() {
    if (fd >= 0) close(fd);
    fd = -1;
    path.clear();
  }
};

// Anything that could change what an open of the path gives, or whether it is
// allowed: another file there, or a new owner, mode or access list (ctime).
bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_mode == b.st_mode &&
         a.st_uid == b.st_uid && a.st_gid == b.st_gid && a.st_ctim.tv_sec == b.st_ctim.tv_sec &&
         a.st_ctim.tv_nsec == b.st_ctim.tv_nsec;
}

int Look(HeldFile& held, const char* path) {
  struct stat now {};
  if (stat(path, &now) != 0) {
    const int error = errno;
    held.Drop();
    return -error;
  }
  if (held.fd >= 0 && held.path == path && SameFile(held.identity, now)) return held.fd;
  held.Drop();
  if (!S_ISREG(now.st_mode)) return -ENOENT;
  // O_NONBLOCK keeps a FIFO put at the path since the stat from blocking the
  // open; the fstat then refuses it.
  // O_NOATIME spares each read the access time's upkeep; only the file's owner
  // may ask for it.
  constexpr int kFlags = O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
  int fd = open(path, kFlags | O_NOATIME);
  if (fd < 0 && errno == EPERM) fd = open(path, kFlags);
  if (fd < 0) return -errno;
  struct stat opened {};
  const int error = fstat(fd, &opened) != 0 ? errno : S_ISREG(opened.st_mode) ? 0 : ENOENT;
  if (error != 0) {
    close(fd);
    return -error;
  }
  held.path = path;
  held.fd = fd;
  held.identity = opened;
  return fd;
}

// Answers that last until something on the way changes; others (no memory, no
// free descriptor, an I/O error) are asked again.
bool Lasting(int result) {
  return result >= 0 || result == -ENOENT || result == -ENOTDIR || result == -EACCES;
}

}  // namespace

[[gnu::hot]] int HeldFileFor(const char* path) {
  static HeldFile held;
  static PathWatch watch;
  // The last answer for this path, while nothing on the way to it has changed.
  static std::string answered;
  static int answer = 0;
  if (!answered.empty() && answered == path && !watch.Changed()) return answer;
  // Watched before the look, so that a change right after it is not missed.
  const bool watched = watch.Watch(path);
  answer = Look(held, path);
  if (watched && Lasting(answer)) {
    answered = path;
  } else {
    answered.clear();
  }
  return answer;
}

}  // namespace platform
