// What another process can make a read or a write of a settings file cost: a
// lock held on it (anyone who may read the file may take one) stops a write
// for a bounded time only, and a huge file is read no further than a limit no
// settings file reaches.
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "profile_fixture.h"
#include "windows.h"

namespace {

using profile_test::ReadBytes;
using profile_test::ReadValue;
using profile_test::TempFolder;
using profile_test::WriteBytes;

// A child process that opens path for reading only, takes flock(LOCK_EX) and
// holds it for holdMs, or until Release, and for ten seconds at most.
class LockHolder {
 public:
  LockHolder(const std::string& path, int holdMs) {
    int ready[2];
    if (pipe(ready) != 0 || pipe(release_) != 0) std::abort();
    child_ = fork();
    if (child_ == 0) {
      close(release_[1]);  // so that the parent's close is the end of the pipe
      const int fd = open(path.c_str(), O_RDONLY);
      if (fd < 0 || flock(fd, LOCK_EX) != 0) _exit(1);
      if (write(ready[1], "x", 1) != 1) _exit(1);
      pollfd wait{release_[0], POLLIN, 0};
      poll(&wait, 1, holdMs < 0 ? 10'000 : holdMs);
      _exit(0);
    }
    close(ready[1]);
    close(release_[0]);
    char byte;
    locked_ = read(ready[0], &byte, 1) == 1;
    close(ready[0]);
  }
  ~LockHolder() { Release(); }
  bool locked() const { return locked_; }
  void Release() {
    if (child_ <= 0) return;
    close(release_[1]);
    waitpid(child_, nullptr, 0);
    child_ = 0;
  }

 private:
  pid_t child_ = 0;
  int release_[2]{};
  bool locked_ = false;
};

struct LockCase {
  const char* name;
  int holdMs;  // -1: until the write has returned
  bool written;
};

void PrintTo(const LockCase& c, std::ostream* out) { *out << c.name; }

class ProfileLock : public ::testing::TestWithParam<LockCase> {};

TEST_P(ProfileLock, WriteWaitsABoundedTime) {
  const LockCase& c = GetParam();
  TempFolder folder;
  const std::string path = folder / "tovik.INI";
  const std::string before = "[Defaults]\nTime=6:00:00 AM\n";
  WriteBytes(path, before);
  LockHolder holder(path, c.holdMs);
  ASSERT_TRUE(holder.locked());
  SetLastError(ERROR_SUCCESS);
  const BOOL wrote = WritePrivateProfileStringA("Defaults", "Time", "7:00:00 PM", path.c_str());
  const DWORD error = GetLastError();
  holder.Release();
  if (c.written) {
    EXPECT_TRUE(wrote);
    EXPECT_EQ(ReadBytes(path), "[Defaults]\nTime=7:00:00 PM\n");
  } else {
    EXPECT_FALSE(wrote) << "waited until the holder let go";
    EXPECT_EQ(error, ERROR_SHARING_VIOLATION);
    EXPECT_EQ(ReadBytes(path), before);
    // Released, the file is written again.
    EXPECT_TRUE(WritePrivateProfileStringA("Defaults", "Time", "8:00:00 PM", path.c_str()));
    EXPECT_EQ(ReadValue(path, "Defaults", "Time"), "8:00:00 PM");
  }
}

INSTANTIATE_TEST_SUITE_P(Holders, ProfileLock,
                         ::testing::Values(LockCase{"ReleasedWithinTheWait", 300, true},
                                           LockCase{"HeldThroughout", -1, false}),
                         [](const auto& info) { return std::string(info.param.name); });

constexpr off_t kMiB = 1024 * 1024;

// text, then zeros (a hole) up to size, then tail.
void WriteSparse(const std::string& path, const std::string& text, off_t size,
                 const std::string& tail = "") {
  WriteBytes(path, text);
  ASSERT_EQ(truncate(path.c_str(), size), 0);
  if (tail.empty()) return;
  const int fd = open(path.c_str(), O_WRONLY | O_APPEND);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(write(fd, tail.data(), tail.size()), static_cast<ssize_t>(tail.size()));
  close(fd);
}

struct SizeCase {
  const char* name;
  std::string head;
  off_t size;
  std::string tail;
  const char* value;  // nullptr: the default, with ERROR_FILE_TOO_LARGE
};

void PrintTo(const SizeCase& c, std::ostream* out) { *out << c.name; }

class ProfileSize : public ::testing::TestWithParam<SizeCase> {};

TEST_P(ProfileSize, ReadStopsAtTheLimit) {
  const SizeCase& c = GetParam();
  TempFolder folder;
  const std::string path = folder / "tovik.INI";
  WriteSparse(path, c.head, c.size, c.tail);
  SetLastError(ERROR_SUCCESS);
  const std::string value = ReadValue(path, "Defaults", "Time", "default");
  if (c.value) {
    EXPECT_EQ(value, c.value);
    EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
  } else {
    EXPECT_EQ(value, "default");
    EXPECT_EQ(GetLastError(), ERROR_FILE_TOO_LARGE) << "not told from a file without the key";
  }
}

const std::string kKeyLine = "[Defaults]\nTime=5\n";

INSTANTIATE_TEST_SUITE_P(
    Sizes, ProfileSize,
    ::testing::Values(
        // The key where the program writes it: found before the limit matters.
        SizeCase{"HugeWithTheKeyOnTop", kKeyLine, 64 * kMiB, "", "5"},
        SizeCase{"HugeWithoutTheKey", "[Other]\n", 64 * kMiB, "", nullptr},
        SizeCase{"KeyBeyondTheLimit", "[Other]\n", 2 * kMiB, "\n" + kKeyLine, nullptr},
        // A file of the limit's size is read whole, to its last line.
        SizeCase{"TheLimitWithTheKeyLast", "[Other]\n",
                 kMiB - static_cast<off_t>(kKeyLine.size()) - 1, "\n" + kKeyLine, "5"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ProfileSize, WriteRefusesAFileBeyondTheLimit) {
  TempFolder folder;
  const std::string path = folder / "tovik.INI";
  WriteSparse(path, kKeyLine, 64 * kMiB);
  EXPECT_FALSE(WritePrivateProfileStringA("Defaults", "Time", "6", path.c_str()));
  EXPECT_EQ(GetLastError(), ERROR_FILE_TOO_LARGE);
  struct stat st {};
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_size, 64 * kMiB);
  EXPECT_EQ(ReadValue(path, "Defaults", "Time"), "5");

  WriteSparse(path, kKeyLine, kMiB);
  EXPECT_TRUE(WritePrivateProfileStringA("Defaults", "Time", "6", path.c_str()))
      << "the limit itself is allowed";
}

}  // namespace
