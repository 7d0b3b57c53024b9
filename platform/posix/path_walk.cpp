#include "path_walk.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <deque>
#include <optional>
#include <utility>

#include "link_target.h"

namespace platform {
namespace {

constexpr int kMaxLinks = 40;  // as the kernel's own walk
constexpr int kMaxWalks = 8;   // a link swapped in again and again is refused

std::deque<std::string> Split(const std::string& path) {
  std::deque<std::string> parts;
  std::size_t at = 0;
  while (at <= path.size()) {
    std::size_t end = path.find('/', at);
    if (end == std::string::npos) end = path.size();
    if (end > at) parts.push_back(path.substr(at, end - at));
    at = end + 1;
  }
  return parts;
}

bool MayFollow(const struct stat& folder, const struct stat& link) {
  if ((folder.st_mode & (S_IWGRP | S_IWOTH)) == 0) return true;
  return link.st_uid == folder.st_uid || link.st_uid == geteuid();
}

// A folder on the way: its descriptor and what it was when opened.
struct Folder {
  int fd = -1;
  struct stat st {};

  ~Folder() { Reset(-1); }
  void Reset(int to) {
    if (fd >= 0) close(fd);
    fd = to;
  }
  bool Open(int at, const char* name) {
    const int opened = openat(at, name, O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (opened < 0) return false;
    Reset(opened);
    return fstat(fd, &st) == 0;
  }
  int Release() { return std::exchange(fd, -1); }
};

}  // namespace

WalkedPath::WalkedPath(WalkedPath&& other) noexcept
    : error_(other.error_),
      folder_(std::exchange(other.folder_, -1)),
      name_(std::move(other.name_)) {}

WalkedPath& WalkedPath::operator=(WalkedPath&& other) noexcept {
  if (this != &other) {
    if (folder_ >= 0) close(folder_);
    error_ = other.error_;
    folder_ = std::exchange(other.folder_, -1);
    name_ = std::move(other.name_);
  }
  return *this;
}

WalkedPath::~WalkedPath() {
  if (folder_ >= 0) close(folder_);
}

WalkedPath WalkPath(const char* path) {
  WalkedPath walked;
  const auto fail = [&walked](int error) {
    walked.error_ = error;
    return std::move(walked);
  };
  std::deque<std::string> rest = Split(path);
  Folder dir;
  if (!dir.Open(AT_FDCWD, path[0] == '/' ? "/" : ".")) return fail(errno);
  std::string last = ".";  // a path that ends in its folder ("/", "a/.")
  int links = 0;
  while (!rest.empty()) {
    std::string name = std::move(rest.front());
    rest.pop_front();
    if (name == ".") {
      if (rest.empty()) last = name;
      continue;
    }
    // The entry itself, whatever it is: a link is not followed by the open.
    const int entry = openat(dir.fd, name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
    if (entry < 0) {
      // A missing last name is an answer: the file is not there (yet).
      if (errno == ENOENT && rest.empty()) {
        last = std::move(name);
        break;
      }
      return fail(errno);
    }
    Folder here;
    here.Reset(entry);
    if (fstat(here.fd, &here.st) != 0) return fail(errno);
    if (S_ISLNK(here.st.st_mode)) {
      if (!MayFollow(dir.st, here.st)) return fail(EACCES);
      if (++links > kMaxLinks) return fail(ELOOP);
      // Read through the descriptor: the link looked at, not one put there since.
      const std::optional<std::string> target = LinkTargetAt(here.fd, "");
      if (!target) return fail(errno);
      if (target->empty()) return fail(ENOENT);
      const std::deque<std::string> parts = Split(*target);
      rest.insert(rest.begin(), parts.begin(), parts.end());
      if (target->front() == '/' && !dir.Open(AT_FDCWD, "/")) return fail(errno);
      // A link to "/" or to its own folder ends in that folder.
      if (rest.empty()) last.assign(1, '.');
      continue;
    }
    if (rest.empty()) {
      last = std::move(name);
      break;
    }
    if (!S_ISDIR(here.st.st_mode)) return fail(ENOTDIR);
    dir.Reset(here.Release());
    dir.st = here.st;
  }
  walked.folder_ = dir.Release();
  walked.name_ = std::move(last);
  return walked;
}

int OpenWalked(const char* path, int flags, WalkedPath* walked) {
  for (int walk = 0; walk < kMaxWalks; ++walk) {
    WalkedPath way = WalkPath(path);
    if (way.error() != 0) return -way.error();
    const int fd = openat(way.folder(), way.name().c_str(), flags | O_NOFOLLOW);
    if (fd < 0 && errno == ELOOP) continue;  // a link was put there since the walk
    const int result = fd < 0 ? -errno : fd;
    if (walked) *walked = std::move(way);
    return result;
  }
  return -EACCES;
}

}  // namespace platform
