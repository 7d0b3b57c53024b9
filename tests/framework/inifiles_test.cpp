// TIniFile over real files in a temporary folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

#include "IniFiles.h"

namespace {

namespace fs = std::filesystem;

// Gives each test its own folder and the path of an ini file in it. The file itself is not
// created, so a test starts without one unless it writes it.
class TIniFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The random number keeps test processes running at the same time out of each other's folders.
    dir_ = fs::temp_directory_path() / ("tovik-ini-" + std::to_string(std::random_device{}()));
    fs::create_directories(dir_);
    path_ = (dir_ / "tovik.INI").string();
  }
  void TearDown() override { fs::remove_all(dir_); }

  fs::path dir_;
  std::string path_;
};

TEST_F(TIniFileTest, ReadsTheDefaultWithoutCreatingTheFile) {
  {
    // The inner block ends the object's life before the check for the file, so a file made on
    // destruction would be noticed as well.
    TIniFile ini(path_);
    EXPECT_EQ(ini.FileName(), path_);
    EXPECT_EQ(ini.ReadString("Defaults", "Time", "6:00:00 AM"), "6:00:00 AM");
  }  // the destructor's flush creates nothing either
  EXPECT_FALSE(fs::exists(path_));
}

TEST_F(TIniFileTest, ReadsBackWhatItWrote) {
  {
    // The first object is destroyed at the end of this block, so the one made after it can only
    // find the value in the file.
    TIniFile ini(path_);
    ini.WriteString("Defaults", "Time", "7:30:00 PM");
    EXPECT_EQ(ini.ReadString("Defaults", "Time", "6:00:00 AM"), "7:30:00 PM");
  }
  TIniFile again(path_);
  EXPECT_EQ(again.ReadString("Defaults", "Time", "6:00:00 AM"), "7:30:00 PM");
  EXPECT_EQ(again.ReadString("Defaults", "Other", "none"), "none");
  EXPECT_EQ(again.ReadString("Elsewhere", "Time", "none"), "none");
}

TEST_F(TIniFileTest, GivesAnEmptyValueAsItIs) {
  // The stream is a temporary: it is destroyed at the end of this statement, which flushes and
  // closes the file before TIniFile reads it.
  std::ofstream(path_) << "[Defaults]\nTime=\n";
  EXPECT_EQ(TIniFile(path_).ReadString("Defaults", "Time", "6:00:00 AM"), "");
}

TEST_F(TIniFileTest, CutsALongValueToTheBuffer) {
  // Of the 3000 characters the first 2047 come back. The other 953 are dropped without an error.
  const std::string value(3000, '7');
  std::ofstream(path_) << "[Defaults]\nTime=" << value << "\n";
  EXPECT_EQ(TIniFile(path_).ReadString("Defaults", "Time", "6:00:00 AM"), value.substr(0, 2047));
}

TEST_F(TIniFileTest, ReportsAFailedWriteWithThePath) {
  // Two ways to fail: the first path lies in a folder that does not exist, the second is itself a
  // folder, created just below.
  const std::string unwritable[] = {(dir_ / "missing" / "tovik.INI").string(),
                                    (dir_ / "folder.INI").string()};
  fs::create_directories(dir_ / "folder.INI");
  for (const std::string& path : unwritable) {
    SCOPED_TRACE(path);
    TIniFile ini(path);
    try {
      ini.WriteString("Defaults", "Time", "7:30:00 PM");
      ADD_FAILURE() << "no error";
    } catch (const Exception& e) {
      EXPECT_STREQ(e.ClassName(), "EIniFileException");
      // ClassName() is a string each class supplies itself, so the C++ type is checked separately.
      // Handlers that catch EIniFileException depend on it.
      EXPECT_NE(dynamic_cast<const EIniFileException*>(&e), nullptr);
      EXPECT_EQ(e.Message(), "Unable to write to " + path);
    }
  }
}

// Windows' own profile functions write a line break as it is; the refusal is
// TIniFile's, so both editions have it.
TEST_F(TIniFileTest, RefusesALineBreakAndLeavesTheFile) {
  // Written and read back in binary mode, so the \r\n pairs are compared byte for byte, without
  // newline translation.
  const std::string before = "[Defaults]\r\nTime=6:00:00 AM\r\n";
  std::ofstream(path_, std::ios::binary) << before;
  TIniFile ini(path_);
  // Each of the three texts is tried as value, key and section, so nine writes must be refused.
  // They cover \r\n, a lone \n and a lone \r.
  for (const char* value : {"7:30:00 PM\r\nInjected=1", "7\n", "\r"}) {
    EXPECT_THROW(ini.WriteString("Defaults", "Time", value), EIniFileException) << value;
    EXPECT_THROW(ini.WriteString("Defaults", value, "1"), EIniFileException) << value;
    EXPECT_THROW(ini.WriteString(value, "Time", "1"), EIniFileException) << value;
  }
  std::ifstream in(path_, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), before);
  try {
    ini.WriteString("Defaults", "Time", "1\n");
  } catch (const EIniFileException& error) {
    EXPECT_EQ(error.Message(), "Unable to write to " + path_);
  }
}

}  // namespace
