// The headless backend alone, as the program sees it without a display: every
// other test runs on the recorder, which derives from it and overrides the
// figures a test sets.
#include <cstring>
#include <memory>

#include "headless/headless_backend.h"
#include "platform_fixture.h"

namespace platform_test {
namespace {

class HeadlessBackendTest : public PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    platform::SetBackend(std::make_unique<platform::HeadlessBackend>());
    backend = nullptr;  // the recorder has gone
  }
};

TEST_F(HeadlessBackendTest, ShowsNothingAndMeasuresWithFixedFigures) {
  USEROBJECTFLAGS flags{};
  ASSERT_TRUE(GetUserObjectInformationA(GetProcessWindowStation(), UOI_FLAGS, &flags, sizeof flags,
                                        nullptr));
  EXPECT_EQ(flags.dwFlags & WSF_VISIBLE, 0u) << "nobody sees the windows";
  EXPECT_EQ(GetSystemMetrics(SM_CXVIRTUALSCREEN), 1024);
  EXPECT_EQ(GetSystemMetrics(SM_CYVIRTUALSCREEN), 768);
  POINT cursor{};
  ASSERT_TRUE(GetCursorPos(&cursor));
  EXPECT_EQ(cursor.x, 1000);
  EXPECT_EQ(cursor.y, 750);

  // Frame: 3 pixels (4 when sizeable) on each side, and a 19-pixel caption.
  RECT client{};
  GetClientRect(CreateTestWindow(WS_OVERLAPPED | WS_CAPTION), &client);
  EXPECT_EQ(client.right, 300 - 2 * 3);
  EXPECT_EQ(client.bottom, 200 - 2 * 3 - 19);
  GetClientRect(CreateTestWindow(WS_OVERLAPPED | WS_CAPTION | WS_THICKFRAME), &client);
  EXPECT_EQ(client.right, 300 - 2 * 4);

  // 6 pixels a character at 96 dpi; the cell is the character height and 2.
  const FontedLabel made = CreateLabelWithFont(-11);
  const HDC dc = GetDC(made.label);
  EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSY), 96);
  SIZE size{};
  ASSERT_TRUE(GetTextExtentPoint32A(dc, "06:00", 5, &size));
  EXPECT_EQ(size.cx, 30);
  EXPECT_EQ(size.cy, 13);
  ReleaseDC(made.label, dc);
  DeleteObject(made.font);
}

TEST_F(HeadlessBackendTest, AnswersAsTheShellAndWritesBoxesToStandardError) {
  NOTIFYICONDATAA data{};
  data.cbSize = sizeof data;
  data.hWnd = CreateTestWindow();
  data.uID = 1;
  data.uFlags = NIF_TIP;
  std::strcpy(data.szTip, "Tovik");
  EXPECT_FALSE(Shell_NotifyIconA(NIM_MODIFY, &data)) << "not added yet";
  EXPECT_TRUE(Shell_NotifyIconA(NIM_ADD, &data));
  EXPECT_FALSE(Shell_NotifyIconA(NIM_ADD, &data)) << "already there";
  EXPECT_TRUE(Shell_NotifyIconA(NIM_MODIFY, &data));
  EXPECT_TRUE(Shell_NotifyIconA(NIM_DELETE, &data));
  EXPECT_FALSE(Shell_NotifyIconA(NIM_DELETE, &data)) << "gone";

  ::testing::internal::CaptureStderr();
  const int answer = MessageBoxA(data.hWnd, "Boom.", "Tovik", MB_OK | MB_ICONSTOP);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Tovik: Boom.\n");
  EXPECT_EQ(answer, IDOK) << "answered at once";
}

}  // namespace
}  // namespace platform_test
