// A process storing the reboot time in a loop, killed with SIGKILL at a random
// moment, a thousand times: the file must hold the old or the new content in
// full every time, with every other line byte for byte, and readers must never
// see anything else while the writes go on.
#include <gtest/gtest.h>

#include <linux/magic.h>
#include <signal.h>
#include <sys/statfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <random>
#include <thread>

#include "program_fixture.h"

namespace tovik_test {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Other lines with blanks, a comment, CRLF and LF line ends, no line end at the end.
std::string Content(const std::string& time) {
  return "; Tovik settings\r\n[Other]\r\nKey = value with blanks\r\n\r\n[Defaults]\r\nTime=" +
         time + "\r\nAfter=1\r\n[Tail]\nx=y";
}

// On a memory file system when there is one: a kill does not depend on the disk
// (the killed process's writes are in the page cache either way), and without
// fsync's long uninterruptible wait the kills spread over every step of a write
// instead of landing almost always just after the sync; a thousand kills then
// take a second, not ten.
class KilledWriterTest : public ProgramFixture {
 protected:
  void SetUp() override {
    ProgramFixture::SetUp();
    folder_ = dir_;
    struct statfs fs {};
    char pattern[] = "/dev/shm/tovik-kill-XXXXXX";
    if (statfs("/dev/shm", &fs) == 0 && fs.f_type == TMPFS_MAGIC && mkdtemp(pattern)) {
      folder_ = pattern;
      platform::SetModulePath((folder_ / "tovik.bin").string());
    }
  }
  void TearDown() override {
    ProgramFixture::TearDown();
    if (folder_ != dir_) fs::remove_all(folder_);
  }
  std::string Settings() const { return (folder_ / "tovik.INI").string(); }

  fs::path folder_;
};

TEST_F(KilledWriterTest, TheFileIsAlwaysTheOldOrTheNewContent) {
  const std::string first = "6:00:00 AM", a = "7:30:00 PM", b = "11:05:00 AM";
  WriteFile(Settings(), Content(first));
  const auto valid = [&](const std::string& text) {
    return text == Content(first) || text == Content(a) || text == Content(b);
  };

  // The delay before each kill is drawn from a range that adapts: it widens after
  // a kill that found the file unchanged and narrows after one that found it
  // changed, settling where about four kills in ten come after a finished write
  // and the rest before or inside one, on any file system.
  const Clock::time_point probe = Clock::now();
  for (int i = 0; i < 10; ++i) WriteRebootTime(i % 2 ? a : b);
  const auto perWrite = (Clock::now() - probe) / 10;
  double rangeNs = static_cast<double>(
      std::chrono::duration_cast<std::chrono::nanoseconds>(perWrite * 2).count());
  std::mt19937 random(7);

  int changed = 0, reads = 0;
  std::string previous = ReadFile(Settings());
  for (int kill = 0; kill < 1000; ++kill) {
    // Each writer's first write changes the file: it starts with the time not stored.
    const std::string& next = previous == Content(a) ? b : a;
    const std::string& then = &next == &a ? b : a;
    int started[2];
    ASSERT_EQ(pipe(started), 0);
    const pid_t writer = fork();
    ASSERT_GE(writer, 0);
    if (writer == 0) {
      close(started[0]);
      if (write(started[1], "w", 1) != 1) _exit(3);
      try {
        for (unsigned n = 0;; ++n) WriteRebootTime(n % 2 ? then : next);
      } catch (...) {
        _exit(2);
      }
    }
    close(started[1]);
    char byte;
    ASSERT_EQ(read(started[0], &byte, 1), 1);
    close(started[0]);
    // Read while it writes, as the running program's ticks would.
    const auto delay = std::uniform_real_distribution<double>(0, rangeNs)(random);
    const Clock::time_point until = Clock::now() + std::chrono::nanoseconds(std::llround(delay));
    do {
      const std::string seen = ReadFile(Settings());
      ++reads;
      ASSERT_TRUE(valid(seen)) << "read during write " << kill << ":\n" << seen;
    } while (Clock::now() < until);
    ::kill(writer, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(writer, &status, 0), writer);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
        << "the writer ended on its own: a write failed";

    const std::string after = ReadFile(Settings());
    ASSERT_TRUE(valid(after)) << "after kill " << kill << ":\n" << after;
    changed += after != previous;
    rangeNs *= after != previous ? 0.97 : 1.02;
    previous = after;
    EXPECT_EQ(ReadRebootTime(), after == Content(first) ? first : after == Content(a) ? a : b);
  }
  // Some kills must have come after a finished write, or the test proved nothing.
  EXPECT_GT(changed, 50);
  RecordProperty("kills_that_changed_the_file", changed);
  RecordProperty("reads_during_writes", reads);
  RecordProperty("write_us", static_cast<int>(perWrite / std::chrono::microseconds(1)));

  // A writer killed inside a write leaves its temporary file behind; nothing else.
  int leftovers = 0;
  for (const auto& entry : fs::directory_iterator(folder_)) {
    const std::string name = entry.path().filename().string();
    if (name == "tovik.INI") continue;
    EXPECT_EQ(name.rfind(".tovik.INI.", 0), 0u) << name;
    ++leftovers;
  }
  RecordProperty("temporary_files_left", leftovers);
  RecordProperty("folder", folder_.string());
}

}  // namespace
}  // namespace tovik_test
