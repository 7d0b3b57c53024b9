#include "held_file.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "guarded_copy.h"
#include "path_walk.h"
#include "path_watch.h"

namespace platform {
namespace {

// Files up to this size are mapped, where the path is watched: a change to
// the file then comes to be known before the next read, and the file is
// opened and mapped again.
constexpr std::size_t kMapMost = 4096;

struct HeldFile {
  std::string path;
  int fd = -1;
  struct stat identity {};
  const char* mapping = nullptr;

  void Drop() {
    if (mapping) munmap(const_cast<char*>(mapping), static_cast<std::size_t>(identity.st_size));
    mapping = nullptr;
    if (fd >= 0) close(fd);
    fd = -1;
    path.clear();
  }
};

[[gnu::hot]] HeldFile& Held() {
  static HeldFile held;
  return held;
}

// Anything that could change what an open of the path gives, or whether it is
// allowed: another file there, or a new owner, mode or access list (ctime);
// and its size, which the mapping was made for (a coarse ctime may not tell
// two writes apart).
bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_mode == b.st_mode &&
         a.st_uid == b.st_uid && a.st_gid == b.st_gid && a.st_ctim.tv_sec == b.st_ctim.tv_sec &&
         a.st_ctim.tv_nsec == b.st_ctim.tv_nsec && a.st_size == b.st_size;
}

// Opens the regular file at path for reading, walked by the rule of trusted
// links (path_walk.h): -EACCES for a link that may not be followed. What is no
// regular file (a folder, a FIFO, a device) is never opened: -ENOENT.
int OpenRegular(const char* path) {
  // O_NONBLOCK keeps a FIFO put at the name since the look from blocking the
  // open; the fstat after it then refuses it.
  // O_NOATIME spares each read the access time's upkeep; only the file's owner
  // may ask for it.
  constexpr int kFlags = O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW;
  for (int walk = 0; walk < 8; ++walk) {
    const WalkedPath way = WalkPath(path);
    if (way.error() != 0) return -way.error();
    const char* name = way.name().c_str();
    struct stat there {};
    if (fstatat(way.folder(), name, &there, AT_SYMLINK_NOFOLLOW) != 0) return -errno;
    if (S_ISLNK(there.st_mode)) continue;  // put there since the walk
    if (!S_ISREG(there.st_mode)) return -ENOENT;
    int fd = openat(way.folder(), name, kFlags | O_NOATIME);
    if (fd < 0 && errno == EPERM) fd = openat(way.folder(), name, kFlags);
    if (fd < 0 && errno == ELOOP) continue;
    return fd < 0 ? -errno : fd;
  }
  return -EACCES;  // a link swapped in at every look
}

int Look(HeldFile& held, const char* path, bool watched) {
  // The held file still at the path, by whatever way: the answer stands. The
  // way is walked, and its links judged, only when a file is opened afresh.
  struct stat now {};
  if (held.fd >= 0 && held.path == path && stat(path, &now) == 0 && SameFile(held.identity, now))
    return held.fd;
  held.Drop();
  const int fd = OpenRegular(path);
  if (fd < 0) return fd;
  struct stat opened {};
  const int error = fstat(fd, &opened) != 0 ? errno : S_ISREG(opened.st_mode) ? 0 : ENOENT;
  if (error != 0) {
    close(fd);
    return -error;
  }
  held.path = path;
  held.fd = fd;
  held.identity = opened;
  if (watched && opened.st_size > 0 && static_cast<std::size_t>(opened.st_size) <= kMapMost) {
    void* mapping =
        mmap(nullptr, static_cast<std::size_t>(opened.st_size), PROT_READ, MAP_SHARED, fd, 0);
    if (mapping != MAP_FAILED) held.mapping = static_cast<const char*>(mapping);
  }
  return fd;
}

// Answers that last until something on the way changes; others (no memory, no
// free descriptor, an I/O error) are asked again.
bool Lasting(int result) {
  return result >= 0 || result == -ENOENT || result == -ENOTDIR || result == -EACCES;
}

}  // namespace

[[gnu::hot]] int HeldFileFor(const char* path) {
  HeldFile& held = Held();
  static PathWatch watch;
  // The last answer for this path, while nothing on the way to it has changed.
  static std::string answered;
  static int answer = 0;
  if (!answered.empty() && answered == path && !watch.Changed()) return answer;
  // Watched before the look, so that a change right after it is not missed.
  const bool watched = watch.Watch(path);
  answer = Look(held, path, watched);
  if (watched && Lasting(answer)) {
    answered = path;
  } else {
    answered.clear();
  }
  return answer;
}

[[gnu::hot]] std::optional<std::size_t> CopyHeldFile(int fd, char* to, std::size_t size) {
  HeldFile& held = Held();
  if (fd < 0 || fd != held.fd || !held.mapping) return std::nullopt;
  const auto length = static_cast<std::size_t>(held.identity.st_size);
  if (length > size) return std::nullopt;
  if (!GuardedCopy(to, held.mapping, length)) {
    // Cut short: the mapping no longer shows the file; the descriptor still does.
    munmap(const_cast<char*>(held.mapping), length);
    held.mapping = nullptr;
    return std::nullopt;
  }
  return length;
}

}  // namespace platform
