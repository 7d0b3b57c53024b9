// An empty platform on a headless backend and a test clock. When the loop would
// block, the clock jumps to the deadline it waits for, so timers fire at once
// and exactly on time. Windows of the class "TestWindow" log their messages.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <vector>

#include "recording_backend.h"
#include "test_hooks.h"
#include "test_clock.h"

namespace platform_test {

struct Logged {
  HWND hwnd;
  UINT msg;
  WPARAM wParam;
  LPARAM lParam;
};

class PlatformTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A top-level captioned window unless told otherwise.
  HWND CreateTestWindow(DWORD style = WS_OVERLAPPED | WS_CAPTION, HWND parent = 0, int id = 0,
                        const char* text = "");
  // A label (a STATIC child of a new test window) in a new font of that
  // lfHeight; the font is the caller's to delete.
  struct FontedLabel {
    HWND label;
    LOGFONTA logFont;
    HFONT font;
  };
  FontedLabel CreateLabelWithFont(LONG lfHeight);
  // Messages that reached hWnd, in order, restricted to those listed (all if empty).
  std::vector<UINT> MessagesOf(HWND hWnd, std::vector<UINT> only = {}) const;
  // GetMessageA and DispatchMessageA until WM_QUIT; returns its exit code.
  int RunLoop();
  // What the idle hook does by default: move the clock to the deadline.
  void AdvanceToDeadline(std::optional<platform::MonoTime> deadline);

  tovik_test::TestClock clock{2024, 3, 1, 12, 0, 0};
  tovik_test::RecordingBackend* backend = nullptr;

 public:
  // Runs before DefWindowProcA for TestWindow messages; a value is the result.
  static std::function<std::optional<LRESULT>(HWND, UINT, WPARAM, LPARAM)> handler;
  static std::vector<Logged> log;

 private:
  int idleCalls_ = 0;
};

}  // namespace platform_test
