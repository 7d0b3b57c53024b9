// Whether what a path leads to may have changed, told by the kernel rather than
// asked of it every time. Asking (a stat) walks the whole path; the program asks
// about its settings file and the zone file every second, and that walk costs
// more than all else it does at rest. A watch on every folder along the path and
// on what it ends in turns the question into one look at an empty list.
#pragma once

#include <string>
#include <vector>

namespace platform {

class PathWatch {
 public:
  PathWatch();
  ~PathWatch();
  PathWatch(const PathWatch&) = delete;
  PathWatch& operator=(const PathWatch&) = delete;

  // Watches the folders on the way to path, following its symbolic links, and
  // what it ends in; only the names on the way count. Also when the path ends
  // early (a missing file or folder): its creation is a change. Watch before
  // looking, so that nothing that happens after the look goes unseen. False,
  // and Changed() stays true, where the kernel cannot be trusted to tell: a
  // relative path, no more watches, a network filesystem, a folder that may
  // not be read. A path refused is refused again at once, but for every
  // kRetryAfter-th time: a file that was unreadable for a moment must not cost
  // a stat every second for the rest of the run.
  static constexpr int kRetryAfter = 60;
  bool Watch(const std::string& path);

  // True when something on the way may have changed since Watch, and from then
  // on until the next Watch; always true when nothing is watched.
  bool Changed();

  // For the shared inotify descriptor: a change to the object behind wd, to
  // the entry name in it (empty: the object itself), or to everything (-1).
  void Notice(int wd, const char* name);

 private:
  struct Entry {
    int wd;
    std::string name;  // the entry on the way in this folder; empty for the end
  };
  // Drops the entries, and each watch no other entry holds.
  static void Release(std::vector<Entry>& entries);

  std::vector<Entry> entries_;
  bool changed_ = true;
  // The path last refused: asking again would cost more than the stat it saves.
  std::string refused_;
  int sinceRefusal_ = 0;
};

}  // namespace platform
