// A file read again after it changed, as the program reads its settings every
// second: each read gives what the path holds now, whatever became of the file
// read before (the reader keeps that one open between reads).
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "profile_fixture.h"
#include "windows.h"

namespace {

using profile_test::ReadValue;
using profile_test::TempFolder;
using profile_test::WriteBytes;

struct Change {
  const char* name;
  std::function<void(const std::string& path)> apply;
  std::string expected;
  DWORD error;  // the last error after the second read; ERROR_SUCCESS: none set
};

void PrintTo(const Change& c, std::ostream* out) { *out << c.name; }

class ProfileReread : public ::testing::TestWithParam<Change> {};

TEST_P(ProfileReread, SeesWhatThePathHoldsNow) {
  TempFolder folder;
  const std::string path = folder / "tovik.INI";
  WriteBytes(path, "[Defaults]\nTime=1\n");
  ASSERT_EQ(ReadValue(path, "Defaults", "Time"), "1");
  GetParam().apply(path);
  SetLastError(ERROR_SUCCESS);
  EXPECT_EQ(ReadValue(path, "Defaults", "Time", "default"), GetParam().expected);
  EXPECT_EQ(GetLastError(), GetParam().error);
}

void Replace(const std::string& path, const std::string& bytes) {
  WriteBytes(path + ".new", bytes);
  ASSERT_EQ(std::rename((path + ".new").c_str(), path.c_str()), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, ProfileReread,
    ::testing::Values(
        Change{"Unchanged", [](const std::string&) {}, "1", ERROR_SUCCESS},
        // The same size within the same moment: no stat field need tell.
        Change{"RewrittenInPlace",
               [](const std::string& p) { WriteBytes(p, "[Defaults]\nTime=2\n"); }, "2",
               ERROR_SUCCESS},
        Change{"Lengthened",
               [](const std::string& p) { WriteBytes(p, "[Other]\nA=1\n[Defaults]\nTime=22\n"); },
               "22", ERROR_SUCCESS},
        Change{"Emptied", [](const std::string& p) { WriteBytes(p, ""); }, "default",
               ERROR_SUCCESS},
        Change{"ReplacedByRename", [](const std::string& p) { Replace(p, "[Defaults]\nTime=3\n"); },
               "3", ERROR_SUCCESS},
        Change{"Deleted", [](const std::string& p) { std::remove(p.c_str()); }, "default",
               ERROR_FILE_NOT_FOUND},
        Change{"ReplacedByFolder",
               [](const std::string& p) {
                 std::remove(p.c_str());
                 std::filesystem::create_directory(p);
               },
               "default", ERROR_FILE_NOT_FOUND},
        // Opening a FIFO without a writer would block the reader for good.
        Change{"ReplacedByFifo",
               [](const std::string& p) {
                 std::remove(p.c_str());
                 ASSERT_EQ(mkfifo(p.c_str(), 0644), 0);
               },
               "default", ERROR_FILE_NOT_FOUND},
        Change{"FolderRemoved",
               [](const std::string& p) {
                 std::filesystem::remove_all(std::filesystem::path(p).parent_path());
               },
               "default", ERROR_FILE_NOT_FOUND}));

TEST(ProfileReread, FollowsEachOfTwoFilesReadInTurn) {
  TempFolder folder;
  const std::string a = folder / "a.INI";
  const std::string b = folder / "b.INI";
  WriteBytes(a, "[Defaults]\nTime=a1\n");
  WriteBytes(b, "[Defaults]\nTime=b1\n");
  EXPECT_EQ(ReadValue(a, "Defaults", "Time"), "a1");
  EXPECT_EQ(ReadValue(b, "Defaults", "Time"), "b1");
  Replace(a, "[Defaults]\nTime=a2\n");
  EXPECT_EQ(ReadValue(a, "Defaults", "Time"), "a2");
  EXPECT_EQ(ReadValue(b, "Defaults", "Time"), "b1");
}

// Root reads through permission bits, so this runs as "nobody".
TEST(ProfileReread, FileMadeUnreadableIsReportedAtTheNextRead) {
  TempFolder folder;
  ASSERT_EQ(chmod(folder.path().c_str(), 0777), 0);
  const std::string path = folder / "tovik.INI";
  const int result = profile_test::RunUnprivileged([&path] {
    WriteBytes(path, "[Defaults]\nTime=1\n");
    if (ReadValue(path, "Defaults", "Time") != "1") return 1;
    if (chmod(path.c_str(), 0) != 0) return 2;
    SetLastError(ERROR_SUCCESS);
    if (ReadValue(path, "Defaults", "Time", "default") != "default") return 3;
    if (GetLastError() != ERROR_ACCESS_DENIED) return 4;
    if (chmod(path.c_str(), 0644) != 0) return 5;
    return ReadValue(path, "Defaults", "Time") == "1" ? 0 : 6;
  });
  EXPECT_EQ(result, 0);
}

}  // namespace
