#include "path_watch.h"

#include <fcntl.h>
#include <linux/magic.h>
#include <sys/epoll.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <deque>
#include <map>

#include "link_target.h"

namespace platform {
namespace {

// What each object on the way is watched for. Masks are added to, never
// replaced: the objects on two paths may be shared.
constexpr uint32_t kEachWatch = IN_DELETE_SELF | IN_MOVE_SELF | IN_DONT_FOLLOW | IN_MASK_ADD;
// A folder: its entries. Not its children's attributes: a watch for those makes
// the kernel look up the folder's watches at every read of a file in it, and
// the file at the end is read every second. Its own attributes are told by the
// folder above, its end's by the end.
constexpr uint32_t kEntries = kEachWatch | IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO;
// A folder whose entry on the way is a folder too: also that one's attributes
// (its mode, which decides whether the way may be walked).
constexpr uint32_t kEntriesAndAttributes = kEntries | IN_ATTRIB;
// The end: its mode, owner and links, and its content changed in place.
constexpr uint32_t kEnd = kEachWatch | IN_ATTRIB | IN_MODIFY;
constexpr int kMaxLinks = 40;  // as the kernel's own walk

// Filesystems whose every change passes through this kernel. On a network or
// FUSE filesystem another machine or process changes files unseen.
bool ReportsEveryChange(const char* dir) {
  constexpr unsigned long kLocal[] = {
      EXT4_SUPER_MAGIC,     XFS_SUPER_MAGIC,   BTRFS_SUPER_MAGIC,     TMPFS_MAGIC,
      RAMFS_MAGIC,          F2FS_SUPER_MAGIC,  OVERLAYFS_SUPER_MAGIC, SQUASHFS_MAGIC,
      EROFS_SUPER_MAGIC_V1, ISOFS_SUPER_MAGIC, MSDOS_SUPER_MAGIC,     EXFAT_SUPER_MAGIC,
      0x2fc12fc1 /* zfs */, 0x5346544e /* ntfs */};
  struct statfs fs {};
  if (statfs(dir, &fs) != 0) return false;
  const auto type = static_cast<unsigned long>(fs.f_type);
  return std::find(std::begin(kLocal), std::end(kLocal), type) != std::end(kLocal);
}

// One inotify instance for every watch of the process: their number per user is
// small. Its events go to every watch, each of which knows its own. A mount on
// the way (a bind mount over the zone file, say) changes what a path leads to
// without any event of inotify's; the mount table's descriptor tells of those.
struct Notifier {
  int fd = -1;
  int mounts = -1;
  int ready = -1;           // an epoll instance over both: one look at its ready list
  std::map<int, int> uses;  // watch descriptor: how many entries hold it
  std::vector<PathWatch*> watches;

  ~Notifier() { Close(); }

  void Close() {
    for (int* open : {&ready, &fd, &mounts}) {
      if (*open >= 0) close(*open);
      *open = -1;
    }
  }

  // All three or none: without the mount table no watch is trusted.
  bool Open() {
    if (ready >= 0) return true;
    fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    mounts = open("/proc/self/mountinfo", O_RDONLY | O_CLOEXEC);
    ready = epoll_create1(EPOLL_CLOEXEC);
    epoll_event inotify{EPOLLIN, {.fd = fd}};
    epoll_event mountTable{EPOLLPRI, {.fd = mounts}};
    if (fd < 0 || mounts < 0 || ready < 0 || epoll_ctl(ready, EPOLL_CTL_ADD, fd, &inotify) != 0 ||
        epoll_ctl(ready, EPOLL_CTL_ADD, mounts, &mountTable) != 0) {
      Close();
      return false;
    }
    return true;
  }

  void ToAll(int wd, const char* name) {
    for (PathWatch* watch : watches) watch->Notice(wd, name);
  }

  // One look at an empty ready list when nothing happened, which is nearly
  // always: cheaper than a poll, which asks each descriptor.
  void Drain() {
    if (ready < 0) return;
    epoll_event events[2];
    int n;
    do {
      n = epoll_wait(ready, events, 2, 0);
    } while (n < 0 && errno == EINTR);
    if (n == 0) return;
    // A failed look may have missed anything; a change of the mount table may
    // have changed every way.
    if (n < 0) ToAll(-1, "");
    for (int i = 0; i < n; ++i) {
      if (events[i].data.fd == mounts) ToAll(-1, "");
      if (events[i].data.fd == fd) ReadEvents();
    }
  }

  void ReadEvents() {
    alignas(inotify_event) char buffer[4096];
    for (;;) {
      const ssize_t n = read(fd, buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0 && errno == EAGAIN) return;
      if (n <= 0) {
        ToAll(-1, "");  // events may have been lost
        return;
      }
      for (ssize_t at = 0; at < n;) {
        const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
        if (event->mask & IN_Q_OVERFLOW) {
          ToAll(-1, "");
        } else {
          ToAll(event->wd, event->len > 0 ? event->name : "");
          // The kernel dropped the watch (its object is gone): nothing to remove.
          if (event->mask & IN_IGNORED) uses.erase(event->wd);
        }
        at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
      }
    }
  }
};

[[gnu::hot]] Notifier& Shared() {
  static Notifier notifier;
  return notifier;
}

std::deque<std::string> Split(const std::string& path) {
  std::deque<std::string> parts;
  std::size_t at = 0;
  while (at <= path.size()) {
    const std::size_t end = std::min(path.find('/', at), path.size());
    if (end > at) parts.push_back(path.substr(at, end - at));
    at = end + 1;
  }
  return parts;
}

std::string Join(const std::string& dir, const std::string& name) {
  return dir == "/" ? "/" + name : dir + "/" + name;
}

std::string Parent(const std::string& dir) {
  const std::size_t slash = dir.rfind('/');
  return slash == 0 || slash == std::string::npos ? "/" : dir.substr(0, slash);
}

// Adds the watches of path's way to entries; false when one cannot be trusted.
template <class Add>
bool Follow(const std::string& path, Add add) {
  std::deque<std::string> rest = Split(path);
  std::string dir = "/";
  int links = 0;
  while (!rest.empty()) {
    const std::string name = rest.front();
    rest.pop_front();
    if (name == ".") continue;
    if (name == "..") {
      // dir holds no link (each was followed), so its parent is the real one.
      dir = Parent(dir);
      continue;
    }
    if (!add(dir, name, kEntries)) return false;
    const std::string full = Join(dir, name);
    struct stat st {};
    if (lstat(full.c_str(), &st) != 0) {
      // The way ends here; the folder's watch sees the name appear.
      return errno == ENOENT || errno == ENOTDIR;
    }
    if (S_ISLNK(st.st_mode)) {
      // In a folder others may write, the link's owner decides whether it is
      // followed (path_walk.h): its attributes too. Elsewhere they do not
      // matter, and the folder's watch stays off its children's attributes.
      struct stat folder {};
      if (stat(dir.c_str(), &folder) != 0) return false;
      if ((folder.st_mode & (S_IWGRP | S_IWOTH)) != 0 && !add(dir, name, kEntriesAndAttributes))
        return false;
      const std::optional<std::string> target = LinkTarget(full);
      if (!target || target->empty() || ++links > kMaxLinks) return false;
      const std::deque<std::string> parts = Split(*target);
      rest.insert(rest.begin(), parts.begin(), parts.end());
      if (target->front() == '/') dir.assign(1, '/');
      continue;
    }
    // A file with more of the path after it ends the way too.
    if (rest.empty() || !S_ISDIR(st.st_mode)) return add(full, "", kEnd);
    if (!add(dir, name, kEntriesAndAttributes)) return false;
    dir = full;
  }
  return add(dir, "", kEnd);
}

}  // namespace

PathWatch::PathWatch() { Shared().watches.push_back(this); }

PathWatch::~PathWatch() {
  Release(entries_);
  auto& watches = Shared().watches;
  watches.erase(std::remove(watches.begin(), watches.end(), this), watches.end());
}

void PathWatch::Release(std::vector<Entry>& entries) {
  Notifier& shared = Shared();
  for (const Entry& entry : entries) {
    const auto it = shared.uses.find(entry.wd);
    if (it == shared.uses.end() || --it->second > 0) continue;
    inotify_rm_watch(shared.fd, entry.wd);
    shared.uses.erase(it);
  }
  entries.clear();
}

bool PathWatch::Watch(const std::string& path) {
  if (path == refused_ && ++sinceRefusal_ < kRetryAfter) {
    changed_ = true;
    return false;
  }
  Notifier& shared = Shared();
  // What came before this watch is no change to it.
  shared.Drain();
  // The new watches first: an object on both the old and the new way keeps its
  // watch descriptor instead of being dropped and added again.
  std::vector<Entry> old = std::move(entries_);
  entries_.clear();
  const bool watched =
      shared.Open() && !path.empty() && path[0] == '/' &&
      Follow(path, [&](const std::string& object, const std::string& name, uint32_t mask) {
        if (!ReportsEveryChange(object.c_str())) return false;
        const int wd = inotify_add_watch(shared.fd, object.c_str(), mask);
        if (wd < 0) return false;
        ++shared.uses[wd];
        entries_.push_back({wd, name});
        return true;
      });
  Release(old);
  if (!watched) Release(entries_);
  changed_ = !watched;
  if (watched) {
    refused_.clear();
  } else {
    refused_ = path;
    sinceRefusal_ = 0;
  }
  return watched;
}

[[gnu::hot]] bool PathWatch::Changed() {
  if (changed_) return true;
  Shared().Drain();
  return changed_;
}

void PathWatch::Notice(int wd, const char* name) {
  if (changed_) return;
  if (wd < 0) {
    changed_ = true;
    return;
  }
  for (const Entry& entry : entries_) {
    if (entry.wd != wd) continue;
    // Nameless: the object itself (its mode, its removal, its own move).
    if (entry.name.empty() || *name == '\0' || entry.name == name) {
      changed_ = true;
      return;
    }
  }
}

}  // namespace platform
