// Links that another user planted in a folder others may write: a copy run by
// root neither reads nor writes through them (nor creates their target, nor
// cleans up beside it), as the kernel's protected_symlinks rule has it for
// sticky folders. Links their folder's owner or the program's own user made,
// and links in folders only their owner writes, are followed as before.
// Giving a link to another user needs root: skipped otherwise.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <ostream>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "profile_fixture.h"
#include "windows.h"

namespace {

using profile_test::Exists;
using profile_test::ReadBytes;
using profile_test::ReadValue;
using profile_test::TempFolder;
using profile_test::WriteBytes;

std::set<std::string> Names(const std::string& folder) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    names.insert(entry.path().filename().string());
  return names;
}

constexpr uid_t kOther = 65534;
constexpr uid_t kSelf = static_cast<uid_t>(-2);  // the test's own user
constexpr char kSecret[] = "[Defaults]\nTime=root-only\n";

// A root-only file in a folder of its own, with a file beside it that looks
// like a temporary file a killed writer left.
struct Victim {
  TempFolder folder;
  std::string dir = folder / "victim";
  std::string secret = dir + "/secret";
  std::string beside = dir + "/.secret.Ab12Cd";

  Victim() {
    mkdir(dir.c_str(), 0755);
    WriteBytes(secret, kSecret);
    chmod(secret.c_str(), 0600);
    WriteBytes(beside, "keep");
  }

  // A folder of the given mode and owner; a link in it of the given owner.
  std::string Folder(const char* name, mode_t mode, uid_t owner) const {
    const std::string path = folder / name;
    EXPECT_EQ(mkdir(path.c_str(), 0700), 0);
    EXPECT_EQ(chown(path.c_str(), owner == kSelf ? geteuid() : owner, 0), 0);
    EXPECT_EQ(chmod(path.c_str(), mode), 0);
    return path;
  }
  static std::string Link(const std::string& path, const std::string& target, uid_t owner) {
    EXPECT_EQ(symlink(target.c_str(), path.c_str()), 0);
    EXPECT_EQ(lchown(path.c_str(), owner == kSelf ? geteuid() : owner, 0), 0);
    return path;
  }
};

// What a read and a write through path do: followed, or refused as a file
// that cannot be read or written, with the victim left as it was.
void ExpectFollowed(const std::string& path, const std::string& target) {
  SetLastError(ERROR_SUCCESS);
  EXPECT_EQ(ReadValue(path, "Defaults", "Time"), "root-only");
  EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
  ASSERT_TRUE(WritePrivateProfileStringA("Defaults", "Time", "x", path.c_str()));
  EXPECT_EQ(ReadBytes(target), "[Defaults]\nTime=x\n");
}

void ExpectRefused(const Victim& v, const std::string& path) {
  SetLastError(ERROR_SUCCESS);
  EXPECT_EQ(ReadValue(path, "Defaults", "Time"), "6:00:00 AM");
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED) << "not told from a missing file";
  SetLastError(ERROR_SUCCESS);
  EXPECT_FALSE(WritePrivateProfileStringA("Defaults", "Time", "x", path.c_str()));
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  EXPECT_EQ(ReadBytes(v.secret), kSecret) << "written through the link";
  EXPECT_TRUE(Exists(v.beside)) << "removed beside the link's target";
  EXPECT_TRUE(Exists(path)) << "the link itself replaced";
}

struct LinkCase {
  const char* name;
  mode_t folderMode;
  uid_t folderOwner;
  uid_t linkOwner;
  bool followed;
};

void PrintTo(const LinkCase& c, std::ostream* out) { *out << c.name; }

class PlantedLink : public ::testing::TestWithParam<LinkCase> {
 protected:
  void SetUp() override {
    if (geteuid() != 0) GTEST_SKIP() << "giving a link to another user needs root";
  }
};

TEST_P(PlantedLink, AtTheSettingsPath) {
  const LinkCase& c = GetParam();
  Victim v;
  const std::string dir = v.Folder("shared", c.folderMode, c.folderOwner);
  const std::string path = Victim::Link(dir + "/tovik.INI", "../victim/secret", c.linkOwner);
  if (c.followed) {
    ExpectFollowed(path, v.secret);
  } else {
    ExpectRefused(v, path);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Rule, PlantedLink,
    ::testing::Values(LinkCase{"StickyWorldWritableAnotherUsersLink", 01777, 0, kOther, false},
                      LinkCase{"WorldWritableAnotherUsersLink", 0777, 0, kOther, false},
                      LinkCase{"GroupWritableAnotherUsersLink", 02775, 0, kOther, false},
                      LinkCase{"GroupWritableLinkOfTheFolderOwner", 02775, kOther, kOther, true},
                      LinkCase{"GroupWritableLinkOfThisUser", 02775, kOther, kSelf, true},
                      LinkCase{"OnlyItsOwnerWritesTheFolder", 0755, 0, kOther, true}),
    [](const auto& info) { return std::string(info.param.name); });

// The rule holds for a link to a folder on the way just as for the last name.
TEST_F(PlantedLink, ToAFolderOnTheWay) {
  Victim v;
  const std::string dir = v.Folder("shared", 01777, 0);
  Victim::Link(dir + "/conf", "../victim", kOther);
  ExpectRefused(v, dir + "/conf/secret");
  ASSERT_EQ(lchown((dir + "/conf").c_str(), 0, 0), 0);
  ExpectFollowed(dir + "/conf/secret", v.secret);
}

// The package's layout: a link of root's in a folder only root writes leads to
// the settings in a group-writable folder. A member's link there is refused; a
// member's own file there (the group's recipe) is read and written.
TEST_F(PlantedLink, BehindThePackagesLink) {
  Victim v;
  const std::string lib = v.Folder("lib", 0755, 0);
  const std::string etc = v.Folder("etc", 02775, 0);
  const std::string path = Victim::Link(lib + "/tovik.INI", "../etc/tovik.INI", 0);
  Victim::Link(etc + "/tovik.INI", "../victim/secret", kOther);
  ExpectRefused(v, path);

  ASSERT_EQ(unlink((etc + "/tovik.INI").c_str()), 0);
  WriteBytes(etc + "/tovik.INI", kSecret);
  ASSERT_EQ(chown((etc + "/tovik.INI").c_str(), kOther, 0), 0);
  ExpectFollowed(path, etc + "/tovik.INI");
  struct stat st {};
  ASSERT_EQ(lstat((etc + "/tovik.INI").c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, kOther) << "the member's file keeps its owner";
}

// A dangling link planted at the settings path: the first start's write must
// not create its target (a link to /etc/nologin would lock every user out).
TEST_F(PlantedLink, DanglingCreatesNothing) {
  Victim v;
  const std::string dir = v.Folder("shared", 02775, 0);
  const std::string path = Victim::Link(dir + "/tovik.INI", "../victim/nologin", kOther);
  EXPECT_FALSE(WritePrivateProfileStringA("Defaults", "Time", "6:00:00 AM", path.c_str()));
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  EXPECT_EQ(Names(v.dir), (std::set<std::string>{"secret", ".secret.Ab12Cd"}))
      << "the target or a temporary file made";
  SetLastError(ERROR_SUCCESS);
  EXPECT_EQ(ReadValue(path, "Defaults", "Time"), "6:00:00 AM");
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED) << "reads as refused, not as missing";
}

}  // namespace
