// A path walked one name at a time, as the kernel walks it, following only the
// symbolic links that may be trusted. A link in a folder that others than its
// owner may write (group- or world-writable) is followed only when it belongs
// to the folder's owner or to the user this process runs as: the rule of the
// kernel's protected_symlinks for sticky folders, kept for every such folder.
// Otherwise a copy run by root would read, create or replace whatever file a
// member of the folder's group pointed it at. The rule holds for every link on
// the way, to a file or to a folder alike.
//
// Each name is opened relative to the folder before it and never followed by
// the kernel, so nothing can be swapped between a check and its use: the last
// name is opened with O_NOFOLLOW in the folder the walk found.
#pragma once

#include <string>

namespace platform {

class WalkedPath {
 public:
  WalkedPath() = default;
  WalkedPath(WalkedPath&& other) noexcept;
  WalkedPath& operator=(WalkedPath&& other) noexcept;
  WalkedPath(const WalkedPath&) = delete;
  WalkedPath& operator=(const WalkedPath&) = delete;
  ~WalkedPath();

  // 0, or the errno that ended the walk: EACCES for a link that may not be
  // followed, ENOENT or ENOTDIR for a folder on the way that is missing.
  int error() const { return error_; }
  // The folder that holds the last name (an O_PATH descriptor, owned here).
  int folder() const { return folder_; }
  // The last name: no link (a link there was followed), or nothing there yet.
  const std::string& name() const { return name_; }

 private:
  friend WalkedPath WalkPath(const char* path);
  int error_ = 0;
  int folder_ = -1;
  std::string name_;
};

WalkedPath WalkPath(const char* path);

// Opens the file at path with flags (O_NOFOLLOW is added) after a walk; the
// descriptor or -errno. A link put at the last name since the walk makes it
// walk again, a few times at most (then -EACCES). walked, when given, keeps
// the walk whenever it reached the last name's folder (also when the open
// failed: -ENOENT there means nothing is at that name).
int OpenWalked(const char* path, int flags, WalkedPath* walked = nullptr);

}  // namespace platform
