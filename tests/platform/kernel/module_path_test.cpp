// GetModuleFileNameA, cut to the buffer as on Windows.
#include <unistd.h>

#include <cstring>
#include <string>

#include "platform_fixture.h"

namespace platform_test {
namespace {

// Checks the module path, restart and clock calls against values each test sets up itself. A path
// or a restart handler set here outlives the call that set it, so the fixture clears the path
// after each test and the restart test clears its own handler.
class ModulePath : public PlatformTest {
 protected:
  void TearDown() override {
    // The test that expects the running executable's path relies on no path being left set by an
    // earlier test.
    platform::SetModulePath(std::nullopt);
    PlatformTest::TearDown();
  }
};

struct CutCase {
  DWORD size;
  DWORD result;
  const char* text;
  DWORD error;  // ERROR_SUCCESS: last error untouched
};

TEST_F(ModulePath, PathIsCutToTheBufferAsOnWindows) {
  platform::SetModulePath("/opt/tovik/tovik.bin");  // 20 characters
  // The path needs 21 bytes with its NUL. At size 20 the text is cut to 19 characters plus the
  // NUL, yet the result is 20, the buffer size and not the length copied.
  const CutCase cases[] = {
      {64, 20, "/opt/tovik/tovik.bin", ERROR_SUCCESS},
      {21, 20, "/opt/tovik/tovik.bin", ERROR_SUCCESS},
      {20, 20, "/opt/tovik/tovik.bi", ERROR_INSUFFICIENT_BUFFER},
      {5, 5, "/opt", ERROR_INSUFFICIENT_BUFFER},
      {1, 1, "", ERROR_INSUFFICIENT_BUFFER},
  };
  for (const CutCase& c : cases) {
    char buffer[80];
    // The filler makes an overrun visible at buffer[c.size]; the largest size, 64, keeps that
    // index inside the 80 bytes.
    std::memset(buffer, 'x', sizeof buffer);
    SetLastError(ERROR_SUCCESS);
    EXPECT_EQ(GetModuleFileNameA(0, buffer, c.size), c.result) << "size " << c.size;
    EXPECT_STREQ(buffer, c.text) << "size " << c.size;
    EXPECT_EQ(GetLastError(), c.error) << "size " << c.size;
    EXPECT_EQ(buffer[c.size], 'x') << "nothing written past the buffer, size " << c.size;
  }
  char untouched = 'x';
  EXPECT_EQ(GetModuleFileNameA(0, &untouched, 0), 0u);
  EXPECT_EQ(untouched, 'x');
}

TEST_F(ModulePath, WithoutTheSeamItIsTheRunningExecutable) {
  char expected[4096] = {};
  // readlink adds no NUL, so the zeroed array and the byte held back end the string for strlen.
  ASSERT_GT(readlink("/proc/self/exe", expected, sizeof expected - 1), 0);
  char buffer[MAX_PATH * 4];
  const DWORD n = GetModuleFileNameA(GetModuleHandleA(nullptr), buffer, sizeof buffer);
  EXPECT_EQ(n, std::strlen(expected));
  EXPECT_STREQ(buffer, expected);
  EXPECT_EQ(
      GetModuleFileNameA(HMODULE(GetModuleHandleA(nullptr).Value() + 1), buffer, sizeof buffer), 0u)
      << "no other module";
}

TEST_F(ModulePath, ExitWindowsGoesToTheRestartRequestWhenOneIsSet) {
  std::vector<std::pair<UINT, DWORD>> requests;
  platform::SetRestartRequest([&](UINT flags, DWORD reason) {
    requests.emplace_back(flags, reason);
    return TRUE;
  });
  EXPECT_TRUE(ExitWindowsEx(EWX_REBOOT, 0));
  // The handler holds a reference to the local vector, so it is removed before the ASSERT below,
  // which may leave the test early.
  platform::SetRestartRequest({});
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0], std::make_pair(EWX_REBOOT, DWORD{0}));
  EXPECT_FALSE(ExitWindowsEx(EWX_LOGOFF, 0)) << "only the restart is supported";
}

TEST_F(ModulePath, LocalTimeAndTickCountComeFromTheCurrentClock) {
  SYSTEMTIME now{};
  GetLocalTime(&now);
  EXPECT_EQ(now.wYear, 2024);
  EXPECT_EQ(now.wMonth, 3);
  EXPECT_EQ(now.wDay, 1);
  EXPECT_EQ(now.wHour, 12);
  // Ticks are compared by difference, as their starting value is not fixed.
  const ULONGLONG ticks = GetTickCount64();
  clock.Advance(std::chrono::milliseconds(1500));
  EXPECT_EQ(GetTickCount64(), ticks + 1500);
  GetLocalTime(&now);
  EXPECT_EQ(now.wSecond, 1);
  EXPECT_EQ(now.wMilliseconds, 500);
}

}  // namespace
}  // namespace platform_test
