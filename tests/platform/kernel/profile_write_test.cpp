// Writing profile files: one line changes, every other byte stays, and the file
// is never torn, lost to a concurrent writer or written where it must not be.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <ostream>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include <fstream>

#include "profile_fixture.h"
#include "windows.h"

namespace {

using profile_test::Exists;
using profile_test::ReadBytes;
using profile_test::ReadValue;
using profile_test::TempFolder;
using profile_test::WriteBytes;

// The iterator skips just "." and "..", so dot files such as ".tovik.INI.a1B2c3" are in the set
// and a leftover temporary makes a comparison fail. A set also frees the tests from the order in
// which the folder lists its entries.
std::set<std::string> Names(const std::filesystem::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

struct WriteCase {
  const char* name;
  std::string before;
  const char* section;
  const char* key;    // nullptr deletes the section
  const char* value;  // nullptr deletes the key
  std::string after;
};

// Names the case in test listings instead of its bytes.
void PrintTo(const WriteCase& c, std::ostream* out) { *out << c.name; }

class ProfileWriteCases : public ::testing::TestWithParam<WriteCase> {};

TEST_P(ProfileWriteCases, ChangesOnlyItsLine) {
  const WriteCase& c = GetParam();
  TempFolder folder;
  const std::string path = folder / "tovik.INI";
  WriteBytes(path, c.before);
  // A deletion that finds nothing must report success too: DeleteMissingKey passes through this
  // same assertion with its file unchanged.
  ASSERT_TRUE(WritePrivateProfileStringA(c.section, c.key, c.value, path.c_str()));
  EXPECT_EQ(ReadBytes(path), c.after);
  if (c.key) {
    // An empty value is not a missing key: EmptyValue passes "", which is non-null, so "" is
    // expected, while DeleteKey passes nullptr and expects the fallback "gone".
    EXPECT_EQ(ReadValue(path, c.section, c.key, "gone"), c.value ? c.value : "gone");
  }
  EXPECT_EQ(Names(folder.path()), std::set<std::string>{"tovik.INI"});  // no temporary left
}

// A rewritten line takes the caller's spelling and loses its indentation and padding: "  time =
// 6:00:00 AM  " becomes "Time=7:30:00 PM", while the header stays "[defaults]", since names match
// without regard to case. A replaced line keeps its own ending, LF even in a CRLF file. In these
// cases added lines end as the file's lines do, or with LF when it has none, as in EmptyFile. The
// lambda at the end makes each name part of a test name, so gtest needs them unique and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Edits, ProfileWriteCases,
    ::testing::Values(
        WriteCase{
            "ReplaceKeepsEverythingElse",
            "; made by hand\r\n[Other]\r\nA = \"1\" \r\n\r\n[defaults]\r\n  time = 6:00:00 AM  "
            "\r\nB=2\r\n",
            "Defaults", "Time", "7:30:00 PM",
            "; made by hand\r\n[Other]\r\nA = \"1\" \r\n\r\n[defaults]\r\nTime=7:30:00 "
            "PM\r\nB=2\r\n"},
        WriteCase{"ReplaceLastLineWithoutNewline", "[Defaults]\nTime=1", "Defaults", "Time", "2",
                  "[Defaults]\nTime=2"},
        WriteCase{"ReplaceKeepsLfInCrlfFile", "[Defaults]\r\nTime=1\nB=2\r\n", "Defaults", "Time",
                  "2", "[Defaults]\r\nTime=2\nB=2\r\n"},
        WriteCase{"AddKeyAfterLastKey", "[Defaults]\nA=1\n; note\n\n[Other]\nB=2\n", "Defaults",
                  "Time", "7:30:00 PM",
                  "[Defaults]\nA=1\nTime=7:30:00 PM\n; note\n\n[Other]\nB=2\n"},
        WriteCase{"AddKeyToEmptySection", "[Defaults]\r\n\r\n[Other]\r\n", "Defaults", "Time", "x",
                  "[Defaults]\r\nTime=x\r\n\r\n[Other]\r\n"},
        WriteCase{"AddKeyAtEndWithoutNewline", "[Defaults]\nA=1", "Defaults", "Time", "x",
                  "[Defaults]\nA=1\nTime=x\n"},
        WriteCase{"AddSection", "[Other]\nB=2\n", "Defaults", "Time", "x",
                  "[Other]\nB=2\n[Defaults]\nTime=x\n"},
        WriteCase{"AddSectionWithoutNewline", "[Other]\nB=2", "Defaults", "Time", "x",
                  "[Other]\nB=2\n[Defaults]\nTime=x\n"},
        // A CR ending the file is the last line's end already: it gets its LF,
        // and A and B keep their values (a CRLF after it would make it theirs).
        WriteCase{"AddKeyAfterLastKeyEndingInCr", "[Defaults]\r\nA=1\r", "Defaults", "Time", "x",
                  "[Defaults]\r\nA=1\r\nTime=x\r\n"},
        WriteCase{"AddSectionAfterLineEndingInCr", "[Other]\r\nB=2\r", "Defaults", "Time", "x",
                  "[Other]\r\nB=2\r\n[Defaults]\r\nTime=x\r\n"},
        WriteCase{"AddSectionCrlf", "[Other]\r\nB=2\r\n", "Defaults", "Time", "x",
                  "[Other]\r\nB=2\r\n[Defaults]\r\nTime=x\r\n"},
        WriteCase{"EmptyFile", "", "Defaults", "Time", "x", "[Defaults]\nTime=x\n"},
        WriteCase{"EmptyValue", "[Defaults]\nTime=1\n", "Defaults", "Time", "",
                  "[Defaults]\nTime=\n"},
        WriteCase{"OnlyFirstSectionAndKey", "[Defaults]\nTime=1\ntime=2\n[DEFAULTS]\nTime=3\n",
                  "Defaults", "Time", "x", "[Defaults]\nTime=x\ntime=2\n[DEFAULTS]\nTime=3\n"},
        WriteCase{"DeleteKey", "[Defaults]\r\nA=1\r\nTime=2\r\nB=3\r\n", "Defaults", "Time",
                  nullptr, "[Defaults]\r\nA=1\r\nB=3\r\n"},
        WriteCase{"DeleteMissingKey", "[Defaults]\nA=1", "Defaults", "Time", nullptr,
                  "[Defaults]\nA=1"},
        WriteCase{"DeleteSection", "[A]\nx=1\n[Defaults]\nTime=2\n; c\n[B]\ny=3\n", "Defaults",
                  nullptr, nullptr, "[A]\nx=1\n[B]\ny=3\n"},
        WriteCase{"DeleteLastSection", "[A]\nx=1\n[Defaults]\nTime=2", "defaults", nullptr, nullptr,
                  "[A]\nx=1\n"},
        // A byte-order mark stays first and is never read as part of a line.
        WriteCase{"ByteOrderMarkKeptOnReplace", "\xEF\xBB\xBF[Defaults]\r\nTime=1\r\n", "Defaults",
                  "Time", "x", "\xEF\xBB\xBF[Defaults]\r\nTime=x\r\n"},
        WriteCase{"ByteOrderMarkKeptOnAddSection", "\xEF\xBB\xBF[Other]\nB=2\n", "Defaults", "Time",
                  "x", "\xEF\xBB\xBF[Other]\nB=2\n[Defaults]\nTime=x\n"},
        WriteCase{"ByteOrderMarkAlone", "\xEF\xBB\xBF", "Defaults", "Time", "x",
                  "\xEF\xBB\xBF[Defaults]\nTime=x\n"},
        WriteCase{"ByteOrderMarkKeptOnDeleteSection", "\xEF\xBB\xBF[Defaults]\nTime=2\n[B]\ny=3\n",
                  "Defaults", nullptr, nullptr, "\xEF\xBB\xBF[B]\ny=3\n"}),
    [](const ::testing::TestParamInfo<WriteCase>& info) { return std::string(info.param.name); });

TEST(ProfileWrite, NewFileHoldsJustTheEntry) {
  TempFolder folder;
  const std::string path = folder / "tovik.INI";
  // A fixed umask makes the expected mode certain: 0666 without 022 is 0644, whatever mask the
  // test was started with.
  const mode_t old = umask(022);
  BOOL ok = WritePrivateProfileStringA("Defaults", "Time", "7:30:00 PM", path.c_str());
  // Restored before the assertion, because a failing ASSERT returns from the test at once and
  // would leave the changed mask to later tests in this process.
  umask(old);
  ASSERT_TRUE(ok);
  EXPECT_EQ(ReadBytes(path), "[Defaults]\nTime=7:30:00 PM\n");
  EXPECT_EQ(ReadValue(path, "Defaults", "Time"), "7:30:00 PM");
  struct stat st {};
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0644u);
}

TEST(ProfileWrite, RemovesTemporariesOfKilledWriters) {
  TempFolder folder;
  const std::string path = folder / "tovik.INI";
  std::ofstream(path) << "[Defaults]\nTime=6:00:00 AM\n";
  // What a writer killed between creating and renaming its file leaves behind,
  // and names that only look alike.
  std::ofstream(folder / ".tovik.INI.a1B2c3") << "half";
  // The cleanup has to match both the target's name and the shape of the suffix: "keep" has four
  // characters where "a1B2c3" has six, and ".other.INI.a1B2c3" carries another file's name. Both
  // must survive.
  std::ofstream(folder / ".tovik.INI.keep") << "mine";
  std::ofstream(folder / ".other.INI.a1B2c3") << "other";
  ASSERT_TRUE(WritePrivateProfileStringA("Defaults", "Time", "7:00:00 AM", path.c_str()));
  EXPECT_FALSE(Exists(folder / ".tovik.INI.a1B2c3"));
  EXPECT_TRUE(Exists(folder / ".tovik.INI.keep"));
  EXPECT_TRUE(Exists(folder / ".other.INI.a1B2c3"));
  EXPECT_EQ(ReadBytes(path), "[Defaults]\nTime=7:00:00 AM\n");
}

TEST(ProfileWrite, FlushAndDeletesCreateNothing) {
  TempFolder folder;
  const std::string path = folder / "tovik.INI";
  EXPECT_TRUE(WritePrivateProfileStringA(nullptr, nullptr, nullptr, path.c_str()));
  // Deleting from a file that does not exist succeeds, since there is nothing to remove, and must
  // not create an empty file on the way.
  EXPECT_TRUE(WritePrivateProfileStringA("Defaults", "Time", nullptr, path.c_str()));
  EXPECT_TRUE(WritePrivateProfileStringA("Defaults", nullptr, nullptr, path.c_str()));
  EXPECT_FALSE(Exists(path));
}

TEST(ProfileWrite, LineBreakInNameOrValueIsRefused) {
  TempFolder folder;
  const std::string path = folder / "tovik.INI";
  const std::string before = "[Defaults]\nTime=1\n";
  WriteBytes(path, before);
  // Written as given, the first value would end the Time line early and "[Evil]" would become a
  // section header of its own. The rows cover LF, CR and CRLF, and a break in each of the three
  // arguments.
  const char* bad[][3] = {{"Defaults", "Time", "6:00\n[Evil]"},
                          {"Defaults", "Time", "6:00\r"},
                          {"Defaults", "Ti\nme", "1"},
                          {"Def\r\naults", "Time", "1"}};
  for (const auto& args : bad) {
    // Cleared in each round so that the code left by the previous refusal cannot satisfy the check
    // below.
    SetLastError(ERROR_SUCCESS);
    EXPECT_FALSE(WritePrivateProfileStringA(args[0], args[1], args[2], path.c_str()));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  }
  EXPECT_EQ(ReadBytes(path), before);
}

TEST(ProfileWrite, MissingFolderOrFolderAtPathFailsAndCreatesNothing) {
  TempFolder folder;
  SetLastError(ERROR_SUCCESS);
  EXPECT_FALSE(
      WritePrivateProfileStringA("Defaults", "Time", "1", (folder / "missing/tovik.INI").c_str()));
  EXPECT_NE(GetLastError(), ERROR_SUCCESS);
  EXPECT_FALSE(Exists(folder / "missing"));

  // The second half puts a folder where the file should be. It has to stay a folder, with nothing
  // written into it (is_empty) or left beside it (Names).
  const std::string dir = folder / "tovik.INI";
  ASSERT_EQ(mkdir(dir.c_str(), 0755), 0);
  SetLastError(ERROR_SUCCESS);
  EXPECT_FALSE(WritePrivateProfileStringA("Defaults", "Time", "1", dir.c_str()));
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  EXPECT_TRUE(std::filesystem::is_directory(dir));
  EXPECT_TRUE(std::filesystem::is_empty(dir));
  EXPECT_EQ(Names(folder.path()), std::set<std::string>{"tovik.INI"});
}

// The rename would replace even a file its writer may not write; the writer
// must refuse it instead. Runs without root's rights, in a folder anyone may write.
TEST(ProfileWrite, ReadOnlyFileIsRefused) {
  TempFolder folder;
  // With the folder writable to everyone, creating and renaming files in it is permitted, so the
  // file's own mode 0444 is the reason left for a refusal.
  ASSERT_EQ(chmod(folder.path().c_str(), 0777), 0);
  const std::string path = folder / "tovik.INI";
  const std::string before = "[Defaults]\nTime=1\n";
  WriteBytes(path, before);
  ASSERT_EQ(chmod(path.c_str(), 0444), 0);
  // The outcome comes back as a number: 0 is a refusal with the expected error, 1 a write that
  // went through, 2 a refusal with another error.
  int result = profile_test::RunUnprivileged([&path] {
    if (WritePrivateProfileStringA("Defaults", "Time", "2", path.c_str())) return 1;
    return GetLastError() == ERROR_ACCESS_DENIED ? 0 : 2;
  });
  EXPECT_EQ(result, 0);
  EXPECT_EQ(ReadBytes(path), before);
  EXPECT_EQ(Names(folder.path()), std::set<std::string>{"tovik.INI"});
}

TEST(ProfileWrite, KeepsPermissionBitsAndOwner) {
  TempFolder folder;
  const std::string path = folder / "tovik.INI";
  WriteBytes(path, "[Defaults]\nTime=1\n");
  ASSERT_EQ(chmod(path.c_str(), 0640), 0);
  // Giving a file to another owner takes root's rights on Linux, so an ordinary run checks the
  // mode bits alone.
  const bool root = geteuid() == 0;
  if (root) {
    ASSERT_EQ(chown(path.c_str(), 1234, 5678), 0);
  }
  ASSERT_TRUE(WritePrivateProfileStringA("Defaults", "Time", "2", path.c_str()));
  struct stat st {};
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  if (root) {
    EXPECT_EQ(st.st_uid, 1234u);
    EXPECT_EQ(st.st_gid, 5678u);
  }
  EXPECT_EQ(ReadValue(path, "Defaults", "Time"), "2");
}

// Runs a shell command; its standard output.
std::string Shell(const std::string& command) {
  std::string out;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[512];
    std::size_t got;
    while ((got = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, got);
    pclose(pipe);
  }
  return out;
}

// The new file keeps the old one's POSIX ACL and other extended attributes, and
// no attribute of its own (a default ACL of the folder is not inherited).
TEST(ProfileWrite, KeepsAclAndExtendedAttributes) {
  TempFolder folder;
  const std::string path = folder / "tovik.INI";
  const std::string quoted = "'" + path + "'";
  const std::string folderQuoted = "'" + folder.path().string() + "'";
  struct Case {
    const char* name;
    const char* setup;  // run on the file ({}) and its folder ({d})
  };
  // Each setup differs in what a replaced file could lose or gain. With the narrow mask, user
  // 65534 is granted rw but the mask r limits it to reading, so a mask recomputed from the entries
  // would widen access. In the last case the file itself has no ACL, but a new file in that folder
  // would inherit one.
  const Case cases[] = {
      {"named users' ACL", "setfacl -m u:65534:rw,g:65534:r {}"},
      {"ACL with a narrow mask", "chmod 640 {} && setfacl -m u:65534:rw,m::r {}"},
      {"user attributes", "setfattr -n user.origin -v package {} && setfattr -n user.b -v 2 {}"},
      {"no ACL in a folder with a default ACL", "setfacl -d -m u:65534:rwx {d}"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteBytes(path, "[Defaults]\nTime=1\n");
    std::string command = c.setup;
    // Fills in each placeholder, of which setups running two commands on the file have two. The
    // search for "{}" does not match "{d}", and the loop relies on the inserted path containing no
    // "{}" of its own.
    for (std::size_t at; (at = command.find("{}")) != std::string::npos;)
      command.replace(at, 2, quoted);
    for (std::size_t at; (at = command.find("{d}")) != std::string::npos;)
      command.replace(at, 3, folderQuoted);
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    const std::string describe = "getfacl -cp " + quoted + " 2>/dev/null; getfattr -d -m - " +
                                 quoted + " 2>/dev/null; stat -c %a:%u:%g " + quoted;
    // Taken after the setup and before the write, so a difference between the two descriptions
    // comes from the write. They cover the ACL, the extended attributes, and the mode with owner
    // and group ids.
    const std::string before = Shell(describe);
    ASSERT_TRUE(WritePrivateProfileStringA("Defaults", "Time", "2", path.c_str()));
    EXPECT_EQ(ReadValue(path, "Defaults", "Time"), "2");
    EXPECT_EQ(Shell(describe), before);
    // The folder's default ACL and the file must go before the next round, or the file written
    // then would start with attributes from this one.
    std::system(("setfacl -b -k " + folderQuoted + " " + quoted).c_str());
    std::remove(path.c_str());
  }
}

TEST(ProfileWrite, WritesThroughSymbolicLinks) {
  TempFolder folder;
  ASSERT_EQ(mkdir((folder / "real").c_str(), 0755), 0);
  const std::string target = folder / "real/settings.ini";
  WriteBytes(target, "[Other]\nA=1\n");
  // Relative links, one to another, as a user would set them up.
  ASSERT_EQ(symlink("real/settings.ini", (folder / "middle.ini").c_str()), 0);
  // Relative link targets are resolved from the link's own folder, so the chain runs tovik.INI,
  // middle.ini, real/settings.ini whatever the current directory is.
  ASSERT_EQ(symlink("middle.ini", (folder / "tovik.INI").c_str()), 0);

  ASSERT_TRUE(WritePrivateProfileStringA("Defaults", "Time", "x", (folder / "tovik.INI").c_str()));
  // Renaming a new file onto the path as given would replace the link itself, so both links have
  // to survive while the bytes change at the end of the chain.
  EXPECT_TRUE(std::filesystem::is_symlink(folder / "tovik.INI"));
  EXPECT_TRUE(std::filesystem::is_symlink(folder / "middle.ini"));
  EXPECT_EQ(ReadBytes(target), "[Other]\nA=1\n[Defaults]\nTime=x\n");
  EXPECT_EQ(Names(folder.path() / "real"), std::set<std::string>{"settings.ini"});

  // A link whose target does not exist yet: the target is created.
  ASSERT_EQ(symlink("real/new.ini", (folder / "dangling.ini").c_str()), 0);
  ASSERT_TRUE(
      WritePrivateProfileStringA("Defaults", "Time", "y", (folder / "dangling.ini").c_str()));
  EXPECT_TRUE(std::filesystem::is_symlink(folder / "dangling.ini"));
  EXPECT_EQ(ReadBytes(folder / "real/new.ini"), "[Defaults]\nTime=y\n");
}

// Two processes writing at once lose none of each other's lines: each adds keys
// of its own, so any write made from a stale copy would drop some for good.
TEST(ProfileWrite, ConcurrentWritersLoseNothing) {
  TempFolder folder;
  const std::string path = folder / "tovik.INI";
  const std::string before = "; kept\n[Defaults]\nTime=6:00:00 AM\n[Other]\nZ=1\n";
  WriteBytes(path, before);
  constexpr int kWrites = 200;

  pid_t children[2];
  for (int c = 0; c < 2; ++c) {
    children[c] = fork();
    ASSERT_GE(children[c], 0);
    if (children[c] == 0) {
      const char* section = c == 0 ? "Defaults" : "Other";
      for (int i = 0; i < kWrites; ++i) {
        std::string key = (c == 0 ? "A" : "B") + std::to_string(i);
        // A child leaves with _exit, which skips the exit handlers and buffered output it
        // inherited from the parent test process, and reports a failed write as status 1.
        if (!WritePrivateProfileStringA(section, key.c_str(), "v", path.c_str())) _exit(1);
      }
      _exit(0);
    }
  }
  for (pid_t child : children) {
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }

  const std::string after = ReadBytes(path);
  // Added keys go after the last key of their section, so each process's keys stand in the order
  // it wrote them: Time, A0 to A199, then Z, B0 to B199. The processes write to different
  // sections, so the result is the same for any interleaving and can be compared whole.
  std::string expected = "; kept\n[Defaults]\nTime=6:00:00 AM\n";
  for (int i = 0; i < kWrites; ++i) expected += "A" + std::to_string(i) + "=v\n";
  expected += "[Other]\nZ=1\n";
  for (int i = 0; i < kWrites; ++i) expected += "B" + std::to_string(i) + "=v\n";
  EXPECT_EQ(after, expected);
  EXPECT_EQ(Names(folder.path()), std::set<std::string>{"tovik.INI"});
}

}  // namespace
