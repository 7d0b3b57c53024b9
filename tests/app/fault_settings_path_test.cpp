// Faults of the settings file's place: its folder missing, a folder at its path,
// the file made unwritable or swapped away while the program runs. Each fault
// is reported once per failed write, the check keeps running, and once the fault
// is gone the next write and the next tick use the file again.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sched.h>
#include <stdio.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <set>

#include "program_fixture.h"

namespace tovik_test {
namespace {

namespace fs = std::filesystem;

class SettingsPlaceFaultTest : public ProgramFixture {
 protected:
  // The program's folder inside the temporary one, so that it can be swapped.
  void UseAppFolder() {
    fs::create_directory(app());
    platform::SetModulePath((app() / "tovik.bin").string());
  }
  fs::path app() const { return dir_ / "app"; }
  std::string Settings() const { return (app() / "tovik.INI").string(); }

  static std::string WriteError(const std::string& path) {
    return "Unable to write to " + path + ".";
  }
  std::set<std::string> Names(const fs::path& folder) const {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
      names.insert(entry.path().filename().string());
    return names;
  }
};

struct PlaceCase {
  const char* name;
  bool folderAtPath;  // else the program's folder is missing
};

void PrintTo(const PlaceCase& c, std::ostream* os) { *os << c.name; }

class UnusablePlaceTest : public SettingsPlaceFaultTest,
                          public ::testing::WithParamInterface<PlaceCase> {};

TEST_P(UnusablePlaceTest, ReportedAtStartAndOnSetWhileTheCheckRunsOnTheDefault) {
  if (GetParam().folderAtPath) {
    UseAppFolder();
    fs::create_directory(Settings());
  } else {
    platform::SetModulePath((app() / "tovik.bin").string());
  }
  clock->SetLocalTimeOfDay(5, 59, 0);
  StartProgram();
  ASSERT_EQ(backend->boxes.size(), 1u);
  EXPECT_EQ(backend->boxes[0].text, WriteError(Settings()));

  RunFor(std::chrono::minutes(2));  // ticks 05:59:01 ... 06:01:00
  EXPECT_EQ(restarts.size(), 61u) << "the default time is in force";
  EXPECT_EQ(backend->boxes.size(), 1u) << "reading reports nothing";

  SetTime("7", "30", "00", "PM");
  ASSERT_EQ(backend->boxes.size(), 2u);
  EXPECT_EQ(backend->boxes[1].text, WriteError(Settings()));
  EXPECT_EQ(Form1->Label4->Caption(), "") << "a failed Set leaves the label";
  EXPECT_EQ(GetParam().folderAtPath, fs::is_directory(Settings())) << "nothing was created";

  // The fault goes away while the program runs: the next Set and tick use the file.
  if (GetParam().folderAtPath)
    fs::remove(Settings());
  else
    fs::create_directory(app());
  SetTime("7", "30", "00", "PM");
  EXPECT_EQ(backend->boxes.size(), 2u);
  EXPECT_EQ(ReadFile(Settings()), "[Defaults]\nTime=7:30:00 PM\n");
  EXPECT_EQ(Form1->Label4->Caption(), "7:30:00 PM");
  restarts.clear();
  clock->SetLocalTimeOfDay(19, 29, 59, 500);
  RunFor(std::chrono::seconds(3));
  EXPECT_EQ(restarts.size(), 3u);
}

INSTANTIATE_TEST_SUITE_P(Faults, UnusablePlaceTest,
                         ::testing::Values(PlaceCase{"FolderMissing", false},
                                           PlaceCase{"FolderAtPath", true}),
                         [](const auto& info) { return std::string(info.param.name); });

const char kKept[] = "; kept\r\n[Other]\r\nk = v\r\n[Defaults]\r\nTime=7:00:00 AM\r\nNext=1\r\n";
const char kKeptSet[] = "; kept\r\n[Other]\r\nk = v\r\n[Defaults]\r\nTime=7:30:00 PM\r\nNext=1\r\n";

// Root writes through permission bits; a read-only bind mount stops it. The
// mount lives in a mount namespace of this test process only.
TEST_F(SettingsPlaceFaultTest, AReadOnlyMountWhileRunningRefusesSetAndTheFileIsStillRead) {
  UseAppFolder();
  WriteFile(Settings(), kKept);
  if (unshare(CLONE_NEWNS) != 0) GTEST_SKIP() << "no mount namespace: " << std::strerror(errno);
  ASSERT_EQ(mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr), 0) << std::strerror(errno);
  clock->SetLocalTimeOfDay(6, 59, 58);
  StartProgram();
  RunFor(std::chrono::seconds(3));
  EXPECT_EQ(restarts.size(), 2u);

  const std::string folder = app().string();
  ASSERT_EQ(mount(folder.c_str(), folder.c_str(), nullptr, MS_BIND, nullptr), 0);
  struct Unmount {
    std::string at;
    bool mounted = true;
    ~Unmount() {
      if (mounted) umount2(at.c_str(), MNT_DETACH);
    }
  } unmount{folder};
  ASSERT_EQ(mount(nullptr, folder.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr), 0)
      << std::strerror(errno);
  ASSERT_LT(open(Settings().c_str(), O_WRONLY), 0);
  ASSERT_EQ(errno, EROFS);

  SetTime("7", "30", "00", "PM");
  ASSERT_EQ(backend->boxes.size(), 1u);
  EXPECT_EQ(backend->boxes[0].text, WriteError(Settings()));
  EXPECT_EQ(Form1->Label4->Caption(), "7:00:00 AM");
  EXPECT_EQ(ReadFile(Settings()), kKept);
  EXPECT_EQ(Names(app()), std::set<std::string>{"tovik.INI"});
  RunFor(std::chrono::seconds(5));
  EXPECT_EQ(restarts.size(), 7u) << "the stored time is still read and in force";

  ASSERT_EQ(umount2(folder.c_str(), 0), 0) << std::strerror(errno);
  unmount.mounted = false;
  SetTime("7", "30", "00", "PM");
  EXPECT_EQ(backend->boxes.size(), 1u);
  EXPECT_EQ(ReadFile(Settings()), kKeptSet);
  EXPECT_EQ(Form1->Label4->Caption(), "7:30:00 PM");
}

// The program's folder exchanged in one step for one whose settings path is a
// folder, and back: a swap the program cannot see coming.
TEST_F(SettingsPlaceFaultTest, AFolderSwappedInWhileRunningGivesTheDefaultAndRefusesSet) {
  UseAppFolder();
  WriteFile(Settings(), kKept);
  const fs::path other = dir_ / "other";
  fs::create_directories(other / "tovik.INI");
  const auto swap = [&] {
    ASSERT_EQ(renameat2(AT_FDCWD, app().c_str(), AT_FDCWD, other.c_str(), RENAME_EXCHANGE), 0)
        << std::strerror(errno);
  };
  clock->SetLocalTimeOfDay(6, 0, 0);
  StartProgram();
  RunFor(std::chrono::seconds(2));
  EXPECT_TRUE(restarts.empty()) << "7:00:00 AM is stored";

  swap();
  RunFor(std::chrono::seconds(2));
  EXPECT_EQ(restarts.size(), 2u) << "a folder at the path reads as no file: the default";
  SetTime("7", "30", "00", "PM");
  ASSERT_EQ(backend->boxes.size(), 1u);
  EXPECT_EQ(backend->boxes[0].text, WriteError(Settings()));

  swap();
  RunFor(std::chrono::seconds(2));
  EXPECT_EQ(restarts.size(), 2u) << "the stored time is back in force";
  SetTime("7", "30", "00", "PM");
  EXPECT_EQ(backend->boxes.size(), 1u);
  EXPECT_EQ(ReadFile(Settings()), kKeptSet);
  EXPECT_TRUE(fs::is_directory(other / "tovik.INI")) << "the swapped-in folder was left alone";
}

}  // namespace
}  // namespace tovik_test
