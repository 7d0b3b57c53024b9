// GetFileAttributesA: how the settings code tells a file from a folder or nothing.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "profile_fixture.h"
#include "windows.h"

namespace {

using profile_test::TempFolder;

// Checks the attributes reported for missing paths, folders, links and files, all made in a
// temporary folder. A link reports what it leads to, so one to a folder counts as a folder and a
// dangling one as missing.
TEST(FileAttributes, MissingFolderAndFile) {
  TempFolder folder;
  SetLastError(ERROR_SUCCESS);
  EXPECT_EQ(GetFileAttributesA((folder / "none").c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(GetFileAttributesA((folder / "none/deeper").c_str()), INVALID_FILE_ATTRIBUTES);

  EXPECT_EQ(GetFileAttributesA(folder.path().c_str()), FILE_ATTRIBUTE_DIRECTORY);
  ASSERT_EQ(symlink(folder.path().c_str(), (folder / "link").c_str()), 0);
  EXPECT_EQ(GetFileAttributesA((folder / "link").c_str()), FILE_ATTRIBUTE_DIRECTORY);
  ASSERT_EQ(symlink("none", (folder / "dangling").c_str()), 0);
  EXPECT_EQ(GetFileAttributesA((folder / "dangling").c_str()), INVALID_FILE_ATTRIBUTES);

  const std::string file = folder / "tovik.INI";
  profile_test::WriteBytes(file, "");
  EXPECT_EQ(GetFileAttributesA(file.c_str()), FILE_ATTRIBUTE_NORMAL);
}

TEST(FileAttributes, FileThisProcessMayNotWriteIsReadOnly) {
  TempFolder folder;
  // The other user needs search permission on the folder; without it the lookup would fail before
  // the file's own mode mattered.
  ASSERT_EQ(chmod(folder.path().c_str(), 0755), 0);
  const std::string file = folder / "tovik.INI";
  profile_test::WriteBytes(file, "");
  ASSERT_EQ(chmod(file.c_str(), 0444), 0);
  // Root may write whatever the mode bits say, so 0444 gives the read-only attribute only to a
  // process without that privilege.
  int result = profile_test::RunUnprivileged(
      [&file] { return GetFileAttributesA(file.c_str()) == FILE_ATTRIBUTE_READONLY ? 0 : 1; });
  EXPECT_EQ(result, 0);
}

}  // namespace
