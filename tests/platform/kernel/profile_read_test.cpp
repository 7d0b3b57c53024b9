// Reading profile files as Windows reads hand-edited ones.
#include <sys/stat.h>

#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "profile_fixture.h"
#include "windows.h"

namespace {

using profile_test::ReadValue;
using profile_test::TempFolder;
using profile_test::WriteBytes;

// Writes profile files byte for byte and checks what GetPrivateProfileStringA returns for them.
// The table cases all look up the same key, Time in Defaults, and differ only in the file's bytes;
// the separate tests cover missing files, buffer sizes, long or split lines and name lists. Each
// test works in its own temporary folder, so no file carries over.
struct ReadCase {
  const char* name;
  std::string file;
  std::string expected;
};

// Names the case in test listings instead of its bytes.
void PrintTo(const ReadCase& c, std::ostream* out) { *out << c.name; }

class ProfileReadCases : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ProfileReadCases, ReadsDefaultsTime) {
  TempFolder folder;
  const std::string path = folder / "tovik.INI";
  WriteBytes(path, GetParam().file);
  EXPECT_EQ(ReadValue(path, "Defaults", "Time"), GetParam().expected);
}

// Has to match the default ReadValue uses when its caller passes none. As an expected value it
// means the key was not found, whereas "" means it was found with an empty value.
const std::string kDefault = "6:00:00 AM";

// The search ends at the first section that matches, even if the key is missing there:
// FirstSectionWins gives the default although a later [defaults] has Time. A CR is dropped only at
// the end of a line. Byte order mark bytes after the start of the file belong to their line, which
// then is no header, so Time stays a key of [A].
INSTANTIATE_TEST_SUITE_P(
    Rules, ProfileReadCases,
    ::testing::Values(
        ReadCase{"Plain", "[Defaults]\nTime=7:30:00 PM\n", "7:30:00 PM"},
        ReadCase{"SectionWithoutKey", "[Defaults]\nOther=1\n", kDefault},
        ReadCase{"OtherSectionsOnly", "[Other]\nTime=1\n[More]\nTime=2\n", kDefault},
        ReadCase{"EmptyFile", "", kDefault}, ReadCase{"EmptyValue", "[Defaults]\nTime=\n", ""},
        ReadCase{"BlankValue", "[Defaults]\nTime= \t \n", ""},
        ReadCase{"NamesIgnoreCase", "[dEFAULTS]\ntIME=7:30:00 PM\n", "7:30:00 PM"},
        ReadCase{"BlanksAroundNamesAndValue", " \t[ Defaults ]\t\n \tTime \t= \t7:30:00 PM \t\n",
                 "7:30:00 PM"},
        ReadCase{"CommentedKey", "[Defaults]\n ;Time=1\n", kDefault},
        ReadCase{"CommentedSection", ";[Defaults]\nTime=1\n", kDefault},
        ReadCase{"Crlf", "[Defaults]\r\nTime=7:30:00 PM\r\n", "7:30:00 PM"},
        ReadCase{"NoFinalNewline", "[Defaults]\nTime=7:30:00 PM", "7:30:00 PM"},
        ReadCase{"NoFinalNewlineCr", "[Defaults]\nTime=7:30:00 PM\r", "7:30:00 PM"},
        ReadCase{"InnerCrKept", "[Defaults]\nTime=7:30\r:00\r\n", "7:30\r:00"},
        ReadCase{"FirstKeyWins", "[Defaults]\nTime=1\nTIME=2\n", "1"},
        ReadCase{"FirstSectionWins", "[Defaults]\nA=1\n[defaults]\nTime=2\n", kDefault},
        ReadCase{"KeyBeforeAnySection", "Time=1\n[Defaults]\n", kDefault},
        ReadCase{"KeyOfOtherSection", "[Other]\nTime=1\n[Defaults]\nA=2\n", kDefault},
        ReadCase{"LineWithoutEqualsIgnored", "[Defaults]\nTime\nTime=3\n", "3"},
        ReadCase{"QuotesKept", "[Defaults]\nTime=\"6:00:00 AM\"\n", "\"6:00:00 AM\""},
        ReadCase{"EqualsInValue", "[Defaults]\nTime=a=b\n", "a=b"},
        ReadCase{"TextAfterHeader", "[Defaults] ; main\nTime=4\n", "4"},
        ReadCase{"ByteOrderMarkSkipped", "\xEF\xBB\xBF[Defaults]\r\nTime=5\r\n", "5"},
        ReadCase{"ByteOrderMarkOnlyAtStart", "[A]\n\xEF\xBB\xBF[Defaults]\nTime=5\n", kDefault}),
    [](const ::testing::TestParamInfo<ReadCase>& info) { return std::string(info.param.name); });

TEST(ProfileRead, MissingFileGivesDefaultAndCreatesNothing) {
  TempFolder folder;
  const std::string path = folder / "tovik.INI";
  EXPECT_EQ(ReadValue(path, "Defaults", "Time"), kDefault);
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  EXPECT_FALSE(profile_test::Exists(path));
  EXPECT_EQ(ReadValue(folder / "missing/tovik.INI", "Defaults", "Time"), kDefault);
}

TEST(ProfileRead, FolderAtPathReadsAsMissing) {
  TempFolder folder;
  const std::string path = folder / "tovik.INI";
  ASSERT_EQ(mkdir(path.c_str(), 0755), 0);
  EXPECT_EQ(ReadValue(path, "Defaults", "Time"), kDefault);
}

TEST(ProfileRead, NullDefaultGivesEmptyText) {
  TempFolder folder;
  // The file does not exist, so the lookup falls back to the null default.
  EXPECT_EQ(ReadValue(folder / "tovik.INI", "Defaults", "Time", nullptr), "");
}

TEST(ProfileRead, LongValueIsCutToTheBuffer) {
  TempFolder folder;
  const std::string path = folder / "tovik.INI";
  // The change from 'a' to 'b' shows where the cut falls: the 2047 characters expected below are
  // 2000 of 'a' and 47 of 'b'.
  const std::string value = std::string(2000, 'a') + std::string(1000, 'b');
  WriteBytes(path, "[Defaults]\nTime=" + value + "\n");
  EXPECT_EQ(ReadValue(path, "Defaults", "Time"), value.substr(0, 2047));
  EXPECT_EQ(ReadValue(path, "Defaults", "Time", "", 5), "aaaa");
  EXPECT_EQ(ReadValue(path, "Defaults", "Time", "", 1), "");
  // The default is cut like a value: size 4 leaves three characters and the NUL.
  EXPECT_EQ(ReadValue(path, "Defaults", "Missing", "default", 4), "def");
}

TEST(ProfileRead, ZeroSizeBufferIsLeftAlone) {
  TempFolder folder;
  char buffer[2] = {'x', 'y'};
  EXPECT_EQ(
      GetPrivateProfileStringA("Defaults", "Time", "d", buffer, 0, (folder / "tovik.INI").c_str()),
      0u);
  EXPECT_EQ(buffer[0], 'x');
}

// The reader streams the file in chunks; a line must read the same wherever a
// chunk boundary falls in it, also between its CR and LF.
TEST(ProfileRead, LinesAcrossReadChunks) {
  TempFolder folder;
  const std::string path = folder / "tovik.INI";
  // The line has 17 bytes, so cut runs from 0, with the boundary just before the line, to 17, just
  // after it; cut 16 falls between CR and LF.
  const std::string line = "Time=7:30:00 PM\r\n";
  // The reader's first read is 4 KiB, later ones end at multiples of 64 KiB.
  for (std::size_t boundary : {std::size_t{4 * 1024}, std::size_t{64 * 1024}})
    for (std::size_t cut = 0; cut <= line.size(); ++cut) {
      // "[Defaults]\n" + filler comment + "\n" puts the boundary inside the line.
      const std::size_t before = boundary - cut;
      std::string file = "[Defaults]\n;";
      // Pads the file so that the line starts at offset before. For boundary 4096 and cut 16 that
      // is 4080: 12 bytes so far, 4067 of filler and the newline.
      file += std::string(before - file.size() - 1, 'x');
      file += '\n';
      file += line;
      file += "After=1\r\n";
      WriteBytes(path, file);
      EXPECT_EQ(ReadValue(path, "Defaults", "Time"), "7:30:00 PM") << "cut " << cut;
      // Shows that the line after the split one is also found at its proper start.
      EXPECT_EQ(ReadValue(path, "Defaults", "After"), "1") << "cut " << cut;
    }
}

// Lines far longer than anything used (the reader looks at the first 64 KiB of
// a line): a long value still gives its first characters, and the lines after a
// long one read as always, wherever the chunks fall.
TEST(ProfileRead, HugeLines) {
  TempFolder folder;
  const std::string path = folder / "tovik.INI";
  // Spans more than four chunks of 64 KiB, and the extra 7 bytes keep the length from being a
  // multiple of the chunk size.
  const std::string huge(300 * 1024 + 7, 'h');
  struct Case {
    const char* name;
    std::string file;
    const char* key;
    std::string expected;
  };
  // The long part stands in turn in a value, a comment before the section, a last line without a
  // newline and a line without '='. The first case expects 2047 characters, as ReadValue's buffer
  // cuts the value.
  const Case cases[] = {
      {"value", "[Defaults]\nTime=6:00:00 AM" + huge + "\nAfter=1\n", "Time",
       ("6:00:00 AM" + huge).substr(0, 2047)},
      {"line after a long value", "[Defaults]\nTime=" + huge + "\r\nAfter=1\r\n", "After", "1"},
      {"long comment before the section", ";" + huge + "\n[Defaults]\nTime=5\n", "Time", "5"},
      {"long line without an end", "[Defaults]\nTime=5\n;" + huge, "Time", "5"},
      {"long key line without '='", "[Defaults]\n" + huge + "\nTime=5\n", "Time", "5"},
  };
  for (const Case& c : cases) {
    WriteBytes(path, c.file);
    EXPECT_EQ(ReadValue(path, "Defaults", c.key), c.expected) << c.name;
  }
}

// A null key asks for the section's key names. The whole buffer is returned, not just the counted
// part, so that callers can check the closing NULs; the 0x7f filler proves those were written.
std::string ReadList(const std::string& path, const char* section, DWORD size, DWORD* result) {
  std::string buffer(size, '\x7f');
  *result = GetPrivateProfileStringA(section, nullptr, "unused", buffer.data(), size, path.c_str());
  return buffer;
}

TEST(ProfileRead, ListsKeysAndSections) {
  TempFolder folder;
  const std::string path = folder / "tovik.INI";
  // The comment is not listed, " Mode " loses its blanks, and "time" and "[defaults]" repeat
  // earlier names in another case, so they are not listed again.
  WriteBytes(path, "[Defaults]\nTime=1\n;Hidden=1\n Mode = 2\ntime=3\n[Other]\nX=1\n[defaults]\n");
  DWORD n = 0;
  std::string keys = ReadList(path, "Defaults", 64, &n);
  // Each name ends in a NUL and one more closes the list. The result leaves out that last one: 5 +
  // 5 = 10, hence n + 1 to compare all 11 bytes.
  EXPECT_EQ(keys.substr(0, n + 1), std::string("Time\0Mode\0\0", 11));
  EXPECT_EQ(n, 10u);

  std::string buffer(64, '\x7f');
  // A null section lists the section names in the same format.
  n = GetPrivateProfileStringA(nullptr, nullptr, "unused", buffer.data(), 64, path.c_str());
  EXPECT_EQ(buffer.substr(0, n + 1), std::string("Defaults\0Other\0\0", 16));

  // Too small: the list is cut and still ends in two NULs.
  keys = ReadList(path, "Defaults", 8, &n);
  // A cut list returns the size less two: "Time", its NUL and "M" make 6, and two NULs fill the 8
  // bytes.
  EXPECT_EQ(n, 6u);
  EXPECT_EQ(keys, std::string("Time\0M\0\0", 8));

  // A missing section gives an empty list, not the default text passed in.
  keys = ReadList(path, "Missing", 8, &n);
  EXPECT_EQ(n, 0u);
  EXPECT_EQ(keys[0], '\0');
}

}  // namespace
