// The held file's mapped copy: what the file holds, and no crash when the file
// is cut short under the mapping between the look and the copy.
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <csignal>
#include <string>

#include <gtest/gtest.h>

#include "guarded_copy.h"
#include "held_file.h"
#include "profile_fixture.h"

namespace {

using profile_test::TempFolder;
using profile_test::WriteBytes;

// A small settings file, held.
class HeldFile : public ::testing::Test {
 protected:
  void SetUp() override {
    WriteBytes(path, "[Defaults]\nTime=1\n");
    fd = platform::HeldFileFor(path.c_str());
    ASSERT_GE(fd, 0);
  }

  TempFolder folder;
  const std::string path = folder / "tovik.INI";
  int fd = -1;
};

TEST_F(HeldFile, CopiesTheWholeFileThroughItsMapping) {
  char buffer[4096];
  const auto copied = platform::CopyHeldFile(fd, buffer, sizeof buffer);
  ASSERT_TRUE(copied);
  EXPECT_EQ(std::string(buffer, *copied), "[Defaults]\nTime=1\n");
  EXPECT_FALSE(platform::CopyHeldFile(fd, buffer, 4)) << "larger than the room given";
  EXPECT_FALSE(platform::CopyHeldFile(fd + 1, buffer, sizeof buffer)) << "not the held file";
}

TEST_F(HeldFile, FileCutShortUnderTheMappingIsReadAgainInstead) {
  ASSERT_EQ(truncate(path.c_str(), 0), 0);
  char buffer[4096];
  EXPECT_FALSE(platform::CopyHeldFile(fd, buffer, sizeof buffer));
  // The next look opens what is there now; an empty file is not mapped.
  const int again = platform::HeldFileFor(path.c_str());
  ASSERT_GE(again, 0);
  EXPECT_FALSE(platform::CopyHeldFile(again, buffer, sizeof buffer));
}

// The guard takes only the faults of its own copy: any other SIGBUS still ends
// the program as before (or goes to the sanitizer's handler, which ends it).
TEST(GuardedCopyDeathTest, OtherBusErrorsStillEndTheProgram) {
  TempFolder folder;
  const std::string path = folder / "pages";
  WriteBytes(path, std::string(8192, 'x'));
  const int fd = open(path.c_str(), O_RDWR);
  ASSERT_GE(fd, 0);
  void* mapping = mmap(nullptr, 8192, PROT_READ, MAP_SHARED, fd, 0);
  ASSERT_NE(mapping, MAP_FAILED);
  const auto* pages = static_cast<const volatile char*>(mapping);
  char byte = 0;
  ASSERT_TRUE(platform::GuardedCopy(&byte, mapping, 1));
  EXPECT_EQ(byte, 'x');
  ASSERT_EQ(ftruncate(fd, 0), 0);
  EXPECT_FALSE(platform::GuardedCopy(&byte, mapping, 1));
  EXPECT_DEATH((void)pages[4096], "");
  munmap(mapping, 8192);
  close(fd);
}

}  // namespace
