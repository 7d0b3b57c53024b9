// The watch that spares the program a stat of its settings and zone files every
// second: whatever changes what the path leads to must be reported, on any
// folder of the way and through its links; what does not, need not be.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "path_watch.h"
#include "profile_fixture.h"

namespace {

using profile_test::TempFolder;
using profile_test::WriteBytes;

// root/a/b/file, watched as root/link/file with link -> a/b.
struct Way {
  // Declared first because root, file and watched are initialised from it in this order. It is
  // also destroyed last, after ~Way has restored the modes its destructor needs to empty the
  // folder.
  TempFolder folder;
  std::string root = folder.path().string();
  std::string file = root + "/a/b/file";
  std::string watched = root + "/link/file";

  // The folders must exist before WriteBytes, which creates only the file. The link's target is
  // relative and so resolves from root, where the link lies: root/link/file leads to
  // root/a/b/file.
  Way() {
    std::filesystem::create_directories(root + "/a/b");
    WriteBytes(file, "1");
    std::filesystem::create_directory_symlink("a/b", root + "/link");
  }
  // So that the folder can be removed by a user other than root.
  ~Way() {
    // The outer folder comes first: a/b cannot be reached while a is unsearchable. Where a case
    // has renamed a folder, the chmod fails and its result is ignored.
    chmod((root + "/a").c_str(), 0755);
    chmod((root + "/a/b").c_str(), 0755);
  }
};

// One row of the table: apply alters the tree after the watch is set, and reported is the answer
// Changed() must then give.
struct Change {
  const char* name;
  std::function<void(const Way&)> apply;
  bool reported;
};

// GoogleTest finds this by argument-dependent lookup and prints the row's name instead of its raw
// bytes.
void PrintTo(const Change& c, std::ostream* out) { *out << c.name; }

// Writes the new content beside the file and renames it over the old one, so the path leads to
// another file while the old one is never written to.
void Replace(const std::string& path) {
  WriteBytes(path + ".new", "2");
  ASSERT_EQ(std::rename((path + ".new").c_str(), path.c_str()), 0);
}

class PathWatchChanges : public ::testing::TestWithParam<Change> {};

TEST_P(PathWatchChanges, ReportsWhatChangesTheWay) {
  Way way;
  platform::PathWatch watch;
  // The whole way is built before this call, so its own creation cannot count as a change.
  ASSERT_TRUE(watch.Watch(way.watched));
  GetParam().apply(way);
  EXPECT_EQ(watch.Changed(), GetParam().reported);
  // A change stays reported until the path is watched again.
  if (GetParam().reported) {
    EXPECT_TRUE(watch.Changed());
  }
}

// The last argument makes each row's name part of the test's name, so names must be unique and
// hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Changes, PathWatchChanges,
    ::testing::Values(
        Change{"Nothing", [](const Way&) {}, false},
        Change{"OtherFileInTheFolder", [](const Way& w) { WriteBytes(w.root + "/a/b/other", "x"); },
               false},
        Change{"OtherFolderBeside", [](const Way& w) { mkdir((w.root + "/c").c_str(), 0755); },
               false},
        Change{"RewrittenInPlace", [](const Way& w) { WriteBytes(w.file, "2"); }, true},
        Change{"ModeChanged", [](const Way& w) { chmod(w.file.c_str(), 0600); }, true},
        Change{"ReplacedByRename", [](const Way& w) { Replace(w.file); }, true},
        Change{"Deleted", [](const Way& w) { unlink(w.file.c_str()); }, true},
        Change{"FolderRenamed",
               [](const Way& w) { rename((w.root + "/a/b").c_str(), (w.root + "/a/B").c_str()); },
               true},
        Change{"FolderAboveRenamed",
               [](const Way& w) { rename((w.root + "/a").c_str(), (w.root + "/A").c_str()); },
               true},
        Change{"FolderMadeUnsearchable", [](const Way& w) { chmod((w.root + "/a/b").c_str(), 0); },
               true},
        Change{"FolderAboveMadeUnsearchable",
               [](const Way& w) { chmod((w.root + "/a").c_str(), 0); }, true},
        Change{"LinkRetargeted",
               [](const Way& w) {
                 // The new link is made under another name and renamed over the old, so the path
                 // has a link at every moment. Folder z is empty, so afterwards the path leads to
                 // no file.
                 std::filesystem::create_directories(w.root + "/z");
                 std::filesystem::create_directory_symlink("z", w.root + "/link.new");
                 rename((w.root + "/link.new").c_str(), (w.root + "/link").c_str());
               },
               true}),
    [](const ::testing::TestParamInfo<Change>& info) { return std::string(info.param.name); });

TEST(PathWatch, ReportsTheCreationOfWhatIsMissing) {
  TempFolder folder;
  platform::PathWatch file;
  platform::PathWatch underFolder;
  ASSERT_TRUE(file.Watch(folder / "file"));
  ASSERT_TRUE(underFolder.Watch(folder / "sub/file"));
  EXPECT_FALSE(file.Changed());
  EXPECT_FALSE(underFolder.Changed());
  std::filesystem::create_directory(folder / "sub");
  // The new folder lies beside the missing file but has another name, so only the second watch
  // reports it, although sub/file itself still does not exist.
  EXPECT_FALSE(file.Changed());
  EXPECT_TRUE(underFolder.Changed());
  WriteBytes(folder / "file", "1");
  EXPECT_TRUE(file.Changed());
}

TEST(PathWatch, TwoWatchesOfOneFolderKeepTheirOwnNames) {
  TempFolder folder;
  WriteBytes(folder / "one", "1");
  WriteBytes(folder / "two", "2");
  platform::PathWatch one;
  platform::PathWatch two;
  ASSERT_TRUE(one.Watch(folder / "one"));
  ASSERT_TRUE(two.Watch(folder / "two"));
  // Watching again shares the folder's watch: dropping the old must not drop it.
  ASSERT_TRUE(one.Watch(folder / "one"));
  WriteBytes(folder / "two", "22");
  EXPECT_FALSE(one.Changed());
  EXPECT_TRUE(two.Changed());
  // Watching again clears the report of the write above, so the last check speaks only of the
  // removal of the other file.
  ASSERT_TRUE(two.Watch(folder / "two"));
  unlink((folder / "one").c_str());
  EXPECT_TRUE(one.Changed());
  EXPECT_FALSE(two.Changed());
}

TEST(PathWatch, TriesARefusedPathAgainNowAndThen) {
  TempFolder folder;
  platform::PathWatch watch;
  const std::string path = folder / "link";
  // The link points to itself, so it can never be resolved and the watch is refused.
  std::filesystem::create_symlink("link", path);
  ASSERT_FALSE(watch.Watch(path));
  std::filesystem::remove(path);
  // Starts at 1 for the refusal above. Once the link is gone the path is merely missing, which
  // Watch accepts, so the refusals counted here come from waiting. With a kRetryAfter of 3, calls
  // one to three would be refused and the fourth would succeed. The doubled bound ends the loop if
  // no retry ever comes.
  int refused = 1;
  while (!watch.Watch(path)) {
    ASSERT_LT(++refused, 2 * platform::PathWatch::kRetryAfter);
  }
  EXPECT_EQ(refused, platform::PathWatch::kRetryAfter);
  EXPECT_FALSE(watch.Changed());
}

// A refused watch answers Changed() with true, so a path that cannot be followed is never taken
// for unchanged.
TEST(PathWatch, RefusesWhatItCannotFollow) {
  TempFolder folder;
  platform::PathWatch watch;
  EXPECT_FALSE(watch.Watch("relative/file"));
  EXPECT_TRUE(watch.Changed());
  std::filesystem::create_symlink("loop", folder / "loop");
  EXPECT_FALSE(watch.Watch(folder / "loop"));
  EXPECT_TRUE(watch.Changed());
}

}  // namespace
