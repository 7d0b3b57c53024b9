// GetPrivateProfileStringA and WritePrivateProfileStringA over real files. No
// content is cached: every read streams the file (through a descriptor kept
// open while the path leads to the same file), every write rewrites it at once.
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "held_file.h"
#include "path_walk.h"
#include "profile_text.h"
#include "timed_lock.h"
#include "windows.h"

namespace {

namespace profile = platform::profile;

class UniqueFd {
 public:
  explicit UniqueFd(int fd) : fd_(fd) {}
  UniqueFd(const UniqueFd&) = delete;
  UniqueFd& operator=(const UniqueFd&) = delete;
  ~UniqueFd() {
    if (fd_ >= 0) close(fd_);
  }
  int get() const { return fd_; }

 private:
  int fd_;
};

DWORD ErrorFromErrno(int error) {
  switch (error) {
    case ENOENT:
    case ENOTDIR:
      return ERROR_FILE_NOT_FOUND;
    case ENOMEM:
      return ERROR_NOT_ENOUGH_MEMORY;
    case EWOULDBLOCK:
      return ERROR_SHARING_VIOLATION;
    case EFBIG:
      return ERROR_FILE_TOO_LARGE;
    default:
      return ERROR_ACCESS_DENIED;
  }
}

std::optional<std::string_view> Optional(LPCSTR s) {
  if (!s) return std::nullopt;
  return std::string_view(s);
}

// The most of one line that is looked at. Only the first 2047 characters of a
// value are ever used; the rest of a longer line is skipped unread into memory,
// so a huge line costs no more memory than a short one. (A value cut here loses
// only blanks that would have stood before more text beyond the cut.)
constexpr std::size_t kLineLimit = 64 * 1024;

// The most of a file that is read, far beyond any settings file: a read that
// has not found its answer by then ends with ERROR_FILE_TOO_LARGE, and a write
// refuses the file. Otherwise a huge (sparse) file would be read to its end on
// every tick, for minutes, and a write would take it all into memory.
constexpr std::size_t kFileLimit = 1024 * 1024;

// How long a write waits for another process's lock on the file: anyone who may
// read the file may hold one for ever.
constexpr std::chrono::milliseconds kLockWait{1500};

// Feeds the file's lines to onLine until it returns false or the file ends.
// ERROR_SUCCESS; ERROR_FILE_NOT_FOUND when there is no regular file (missing, a
// folder, a FIFO); ERROR_ACCESS_DENIED (or another error) when there is one
// that cannot be read; ERROR_FILE_TOO_LARGE when kFileLimit bytes gave no
// answer.
// A template rather than a std::function, so that the reader the program uses
// every second inlines its callback instead of calling through a handler.
template <class OnLine>
[[gnu::hot]] DWORD ReadLines(LPCSTR path, OnLine&& onLine) {
  const int fd = platform::HeldFileFor(path);
  if (fd < 0) return ErrorFromErrno(-fd);

  char chunk[64 * 1024];
  std::string carry;       // a line that began in an earlier chunk, at most kLineLimit
  bool skipping = false;   // the rest of a line already given cut
  bool copiedAll = false;  // the whole file came through its mapping
  for (std::size_t offset = 0;;) {
    // The first read is small: a key the program reads every second sits in the
    // file's first lines, and copying a whole chunk in first would make every
    // tick pay for the file's size. Later reads end on multiples of the chunk.
    // One byte past the limit tells a file of the limit's size from a larger one.
    if (offset > kFileLimit) return ERROR_FILE_TOO_LARGE;
    const std::size_t want = std::min(offset == 0 ? 4 * 1024 : sizeof chunk - offset % sizeof chunk,
                                      kFileLimit + 1 - offset);
    ssize_t got = 0;  // after a copy of the whole file: its end
    if (!copiedAll) {
      if (const auto copied =
              offset == 0 ? platform::CopyHeldFile(fd, chunk, want) : std::nullopt) {
        got = static_cast<ssize_t>(*copied);
        copiedAll = true;
      } else {
        got = pread(fd, chunk, want, static_cast<off_t>(offset));
      }
    }
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return ErrorFromErrno(errno);
    if (got == 0) break;
    offset += static_cast<std::size_t>(got);
    std::string_view rest(chunk, static_cast<std::size_t>(got));
    while (!rest.empty()) {
      const std::size_t nl = rest.find('\n');
      if (skipping) {
        if (nl == std::string_view::npos) break;
        rest.remove_prefix(nl + 1);
        skipping = false;
        continue;
      }
      const std::string_view piece = rest.substr(0, nl);
      if (carry.size() + piece.size() > kLineLimit) {
        // Too long: given cut now (a CR at the cut is inside the line), the rest skipped.
        carry.append(piece.substr(0, kLineLimit - carry.size()));
        const bool more = onLine(carry);
        carry.clear();
        if (!more) return ERROR_SUCCESS;
        skipping = nl == std::string_view::npos;
        if (nl == std::string_view::npos) break;
        rest.remove_prefix(nl + 1);
        continue;
      }
      if (nl == std::string_view::npos) {
        carry.append(piece);
        break;
      }
      std::string_view line = piece;
      if (!carry.empty()) {
        carry.append(piece);
        line = carry;
      }
      if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
      if (!onLine(line)) return ERROR_SUCCESS;
      carry.clear();
      rest.remove_prefix(nl + 1);
    }
  }
  std::string_view last = carry;
  if (!last.empty() && last.back() == '\r') last.remove_suffix(1);
  if (!last.empty()) onLine(last);
  return ERROR_SUCCESS;
}

DWORD CopyValue(std::string_view value, LPSTR out, DWORD size) {
  std::size_t n = std::min<std::size_t>(value.size(), size - 1);
  std::memcpy(out, value.data(), n);
  out[n] = '\0';
  return static_cast<DWORD>(n);
}

// Names each NUL-terminated and one more NUL after the last. A list that does not
// fit is cut and still ends in two NULs; the result is then size - 2, as on Windows.
DWORD CopyList(const std::vector<std::string>& names, LPSTR out, DWORD size) {
  std::string list;
  for (const std::string& name : names) {
    list += name;
    list += '\0';
  }
  if (list.size() + 1 <= size) {
    std::memcpy(out, list.data(), list.size());
    out[list.size()] = '\0';
    return static_cast<DWORD>(list.size());
  }
  if (size < 2) {
    out[0] = '\0';
    return 0;
  }
  std::memcpy(out, list.data(), size - 2);
  out[size - 2] = '\0';
  out[size - 1] = '\0';
  return size - 2;
}

// The whole file, up to kFileLimit bytes (EFBIG beyond).
bool ReadAll(int fd, std::string* text) {
  char chunk[64 * 1024];
  for (off_t offset = 0;;) {
    if (static_cast<std::size_t>(offset) > kFileLimit) {
      errno = EFBIG;
      return false;
    }
    ssize_t got = pread(fd, chunk, sizeof chunk, offset);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return false;
    if (got == 0) return true;
    text->append(chunk, static_cast<std::size_t>(got));
    offset += got;
  }
}

bool WriteAll(int fd, std::string_view text) {
  while (!text.empty()) {
    ssize_t put = write(fd, text.data(), text.size());
    if (put < 0 && errno == EINTR) continue;
    if (put < 0) return false;
    text.remove_prefix(static_cast<std::size_t>(put));
  }
  return true;
}

// Removes temporary files that writers killed between creating and renaming
// them left beside the file, in the folder the write goes to (folder: a
// readable descriptor of it). Called under the lock on the file's current
// inode: no live writer is between those two steps then.
void RemoveStaleTemporaries(int folder, const std::string& base) {
  const std::string prefix = "." + base + ".";
  const int listed = dup(folder);
  if (listed < 0) return;
  DIR* entries = fdopendir(listed);
  if (!entries) {
    close(listed);
    return;
  }
  while (const dirent* entry = readdir(entries)) {
    std::string_view name(entry->d_name);
    if (name.size() == prefix.size() + 6 && name.substr(0, prefix.size()) == prefix)
      unlinkat(folder, entry->d_name, 0);
  }
  closedir(entries);
}

// The names of a file's extended attributes (its POSIX ACL is one of them).
std::vector<std::string> AttributeNames(int fd) {
  std::vector<std::string> names;
  std::string list;
  for (int attempt = 0; attempt < 4; ++attempt) {
    const ssize_t size = flistxattr(fd, nullptr, 0);
    if (size <= 0) return names;
    list.resize(static_cast<std::size_t>(size));
    const ssize_t got = flistxattr(fd, list.data(), list.size());
    if (got < 0 && errno == ERANGE) continue;  // grew meanwhile
    if (got < 0) return names;
    list.resize(static_cast<std::size_t>(got));
    break;
  }
  for (std::size_t begin = 0; begin < list.size();) {
    const std::size_t end = list.find('\0', begin);
    names.emplace_back(list.substr(begin, end - begin));
    if (end == std::string::npos) break;
    begin = end + 1;
  }
  return names;
}

// Gives `to` the extended attributes of `from`, and only those: the POSIX ACL,
// a security label, user attributes. Best effort: an attribute this process
// may not set (another user's trusted.*, say) is left out.
void CopyAttributes(int from, int to) {
  const std::vector<std::string> wanted = AttributeNames(from);
  for (const std::string& name : AttributeNames(to)) {
    // The folder's default ACL, which the new file got at creation.
    if (std::find(wanted.begin(), wanted.end(), name) == wanted.end())
      fremovexattr(to, name.c_str());
  }
  std::string value;
  for (const std::string& name : wanted) {
    const ssize_t size = fgetxattr(from, name.c_str(), nullptr, 0);
    if (size < 0) continue;
    value.resize(static_cast<std::size_t>(size));
    const ssize_t got = fgetxattr(from, name.c_str(), value.data(), value.size());
    if (got < 0) continue;
    fsetxattr(to, name.c_str(), value.data(), static_cast<std::size_t>(got), 0);
  }
}

// A temporary file ".<base>.XXXXXX" in folder, opened for writing and made
// there (O_EXCL: never through a link of that name), with mode under the umask
// and the folder's default ACL.
int CreateTemporary(int folder, const std::string& base, mode_t mode, std::string* temp) {
  static const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  unsigned long long seed = static_cast<unsigned long long>(getpid()) * 0x9E3779B97F4A7C15ull;
  for (int attempt = 0; attempt < 100; ++attempt) {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    seed ^= static_cast<unsigned long long>(now.tv_nsec) + (seed << 6) + (seed >> 2);
    std::string name = "." + base + ".";
    unsigned long long bits = seed;
    for (int i = 0; i < 6; ++i, bits /= 62) name += kLetters[bits % 62];
    const int fd = openat(folder, name.c_str(),
                          O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, mode);
    if (fd >= 0 || errno != EEXIST) {
      *temp = std::move(name);
      return fd;
    }
  }
  errno = EEXIST;
  return -1;
}

// The rename is durable only once the folder is synced; a folder that cannot be
// synced still holds the new file.
void SyncFolder(int folder) {
  if (folder >= 0) fsync(folder);
}

// The folder of the walk opened for reading (listing, syncing); -1 when it may
// not be read.
UniqueFd ReadableFolder(const platform::WalkedPath& walked) {
  return UniqueFd(openat(walked.folder(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
}

// Puts text in place of the file in one step: a temporary file beside it,
// written and synced, then renamed over it. Readers see the old file or the new one.
// The new file keeps the old one's mode, extended attributes (its ACL with them)
// and, as far as this process may give them, its owner and group.
DWORD ReplaceContent(const platform::WalkedPath& walked, int oldFd, const struct stat& old,
                     std::string_view text) {
  const int folder = walked.folder();
  const UniqueFd readable = ReadableFolder(walked);
  if (readable.get() >= 0) RemoveStaleTemporaries(readable.get(), walked.name());
  std::string temp;
  const int tempFd = CreateTemporary(folder, walked.name(), 0600, &temp);
  if (tempFd < 0) return ErrorFromErrno(errno);
  // Root may rewrite other users' files; the new inode keeps their owner. Anyone
  // may keep the group when a member of it.
  if (fchown(tempFd, geteuid() == 0 ? old.st_uid : static_cast<uid_t>(-1), old.st_gid) != 0) {
    // Keeping the owner is best effort; the content matters more.
  }
  // After the mode: setting an ACL sets the mode's group bits to its mask.
  const bool moded = fchmod(tempFd, old.st_mode & 07777) == 0;
  if (moded) CopyAttributes(oldFd, tempFd);
  bool ok = moded && WriteAll(tempFd, text) && fsync(tempFd) == 0;
  int error = errno;
  if (close(tempFd) != 0 && ok) {
    ok = false;
    error = errno;
  }
  if (ok && renameat(folder, temp.c_str(), folder, walked.name().c_str()) != 0) {
    ok = false;
    error = errno;
  }
  if (!ok) {
    unlinkat(folder, temp.c_str(), 0);
    return ErrorFromErrno(error);
  }
  SyncFolder(readable.get());
  return ERROR_SUCCESS;
}

// Creates the file with text, whole or not at all: a temporary file written
// and synced, then moved to its name unless a file appeared there meanwhile
// (kFileAppeared: the caller edits that one instead).
constexpr DWORD kFileAppeared = 0xFFFFFFFF;

DWORD CreateContent(const platform::WalkedPath& walked, std::string_view text) {
  const int folder = walked.folder();
  const char* name = walked.name().c_str();
  std::string temp;
  const int tempFd = CreateTemporary(folder, walked.name(), 0666, &temp);
  if (tempFd < 0) return ErrorFromErrno(errno);
  bool ok = WriteAll(tempFd, text) && fsync(tempFd) == 0;
  int error = errno;
  if (close(tempFd) != 0 && ok) {
    ok = false;
    error = errno;
  }
  if (ok && renameat2(folder, temp.c_str(), folder, name, RENAME_NOREPLACE) != 0) {
    error = errno;
    // A file system without the no-replace rename: a hard link never replaces either.
    if (error == EINVAL && linkat(folder, temp.c_str(), folder, name, 0) == 0) {
      unlinkat(folder, temp.c_str(), 0);
    } else {
      ok = false;
      if (error == EINVAL) error = errno;
    }
  }
  if (!ok) {
    unlinkat(folder, temp.c_str(), 0);
    return error == EEXIST ? kFileAppeared : ErrorFromErrno(error);
  }
  SyncFolder(ReadableFolder(walked).get());
  return ERROR_SUCCESS;
}

// Read-modify-write of the file at path under an exclusive advisory lock, so that
// concurrent writers do not lose each other's changes. ERROR_SUCCESS or the error.
// The path is walked by the rule of trusted links (path_walk.h), and everything
// after the walk happens in the folder it found, by name in that folder.
DWORD RewriteFile(const char* path, bool mayCreate,
                  const std::function<std::string(std::string_view)>& edit) {
  for (int attempt = 0; attempt < 1000; ++attempt) {
    platform::WalkedPath walked;
    // Opening for writing first refuses a file this process may not write: the
    // rename alone would replace even a read-only file. The open is also the lock.
    const int opened = platform::OpenWalked(path, O_RDWR | O_CLOEXEC | O_NOCTTY, &walked);
    // Missing is an answer only at the last name, in a folder the walk reached.
    if (opened < 0 && (opened != -ENOENT || walked.folder() < 0)) return ErrorFromErrno(-opened);
    UniqueFd fd(opened);
    if (fd.get() < 0) {
      if (!mayCreate) return ERROR_SUCCESS;  // nothing to delete
      // A new file comes into being with its content, never empty first: a
      // write that fails or is killed leaves no file at all.
      const DWORD created = CreateContent(walked, edit(std::string_view()));
      if (created == kFileAppeared) continue;  // another writer was first
      return created;
    }
    if (const int locked = platform::LockExclusive(fd.get(), kLockWait); locked != 0)
      return ErrorFromErrno(locked);

    struct stat held {};
    if (fstat(fd.get(), &held) != 0) return ErrorFromErrno(errno);
    if (!S_ISREG(held.st_mode)) return ERROR_ACCESS_DENIED;
    if (static_cast<unsigned long long>(held.st_size) > kFileLimit) return ERROR_FILE_TOO_LARGE;
    // Another writer may have renamed its new file over the path while this one
    // waited for the lock: then the lock guards a dead inode; take the new one.
    struct stat now {};
    if (fstatat(walked.folder(), walked.name().c_str(), &now, AT_SYMLINK_NOFOLLOW) != 0 ||
        now.st_dev != held.st_dev || now.st_ino != held.st_ino) {
      continue;
    }
    std::string text;
    if (!ReadAll(fd.get(), &text)) return ErrorFromErrno(errno);
    std::string changed = edit(text);
    if (changed == text) return ERROR_SUCCESS;
    return ReplaceContent(walked, fd.get(), held, changed);
  }
  return ERROR_ACCESS_DENIED;
}

bool HasLineBreak(LPCSTR s) { return s && std::strpbrk(s, "\r\n") != nullptr; }

}  // namespace

[[gnu::hot]] DWORD GetPrivateProfileStringA(LPCSTR appName, LPCSTR keyName, LPCSTR defaultValue,
                                            LPSTR returnedString, DWORD size, LPCSTR fileName) {
  if (!returnedString || size == 0) return 0;
  profile::Lookup lookup(Optional(appName), appName ? Optional(keyName) : std::nullopt);
  const DWORD read =
      fileName ? ReadLines(fileName, [&lookup](std::string_view line) { return lookup.Feed(line); })
               : ERROR_FILE_NOT_FOUND;
  // ERROR_ACCESS_DENIED tells a file that is there but unreadable from a missing one.
  if (read != ERROR_SUCCESS) SetLastError(read);
  if (!appName || !keyName) return CopyList(lookup.names(), returnedString, size);
  if (lookup.value()) return CopyValue(*lookup.value(), returnedString, size);
  return CopyValue(defaultValue ? defaultValue : "", returnedString, size);
}

namespace {

// Apart from the flush, which TIniFile makes at every read: writes are rare.
[[gnu::cold]] BOOL WriteProfileString(LPCSTR appName, LPCSTR keyName, LPCSTR value,
                                      LPCSTR fileName) {
  // A line break in a name or value would split its line and break the file's
  // structure for every later read, so such a write is refused.
  if (!appName || !fileName || HasLineBreak(appName) || HasLineBreak(keyName) ||
      HasLineBreak(value)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::string_view section(appName);
  std::function<std::string(std::string_view)> edit;
  if (!keyName) {
    edit = [section](std::string_view text) { return profile::WithSectionDeleted(text, section); };
  } else if (!value) {
    edit = [section, keyName](std::string_view text) {
      return profile::WithKeyDeleted(text, section, keyName);
    };
  } else {
    edit = [section, keyName, value](std::string_view text) {
      return profile::WithKeySet(text, section, keyName, value);
    };
  }
  DWORD error = RewriteFile(fileName, keyName && value, edit);
  if (error != ERROR_SUCCESS) {
    SetLastError(error);
    return FALSE;
  }
  return TRUE;
}

}  // namespace

[[gnu::hot]] BOOL WritePrivateProfileStringA(LPCSTR appName, LPCSTR keyName, LPCSTR value,
                                             LPCSTR fileName) {
  if (!appName && !keyName && !value) return TRUE;  // a flush; nothing is cached
  return WriteProfileString(appName, keyName, value, fileName);
}
