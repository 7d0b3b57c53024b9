// Exceptions, formatting and file tests.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "SysUtils.h"

namespace {

namespace fs = std::filesystem;

// Checks exceptions, printf-style formatting and the file test. RaiseAt throws from one of two
// separate throw expressions and returns the recorded address, so that one site can be compared
// with itself and with the other. The FileExists test works in a temporary folder of its own and
// removes it at the end.
const void* RaiseAt(int site) {
  try {
    if (site == 0) throw Exception("first");
    throw Exception("second");
  } catch (const Exception& e) {
    return e.ExceptAddr();
  }
}

TEST(Exception, RecordsTheCodeThatRaisedIt) {
  const void* first = RaiseAt(0);
  EXPECT_NE(first, nullptr);
  EXPECT_EQ(RaiseAt(0), first);
  EXPECT_NE(RaiseAt(1), first);
}

TEST(Exception, CarriesMessageAndClassName) {
  try {
    throw EClassNotFound("Class TFoo not found");
  } catch (const EReadError& e) {
    EXPECT_EQ(e.Message(), "Class TFoo not found");
    EXPECT_STREQ(e.what(), "Class TFoo not found");
    EXPECT_STREQ(e.ClassName(), "EClassNotFound");
    EXPECT_NE(e.ExceptAddr(), nullptr);
  }
}

TEST(Format, FormatsLikePrintfWithoutALengthLimit) {
  EXPECT_EQ(Format("'%s' at %d", "6:60", 42), "'6:60' at 42");
  EXPECT_EQ(Format("%s", ""), "");
  const std::string big(5000, 'x');
  EXPECT_EQ(Format("<%s>", big.c_str()), "<" + big + ">");
}

TEST(FileExists, CountsFilesButNotFolders) {
  const fs::path dir =
      fs::temp_directory_path() / ("tovik-sysutils-" + std::to_string(std::random_device{}()));
  fs::create_directories(dir / "folder");
  std::ofstream(dir / "file.INI") << "[Defaults]\n";

  EXPECT_TRUE(FileExists((dir / "file.INI").string()));
  EXPECT_FALSE(FileExists((dir / "folder").string()));
  EXPECT_FALSE(FileExists((dir / "missing.INI").string()));
  EXPECT_FALSE(FileExists(""));
  fs::remove_all(dir);
}

}  // namespace
