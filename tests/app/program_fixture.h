// The program's start-up on the headless backend and the test clock, with the
// executable's path in a temporary folder and the restart request recorded.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Unit1.h"
#include "recording_backend.h"
#include "test_hooks.h"
#include "test_clock.h"
#include "wqMsgCmp.h"
#include "wqTray.h"

namespace tovik_test {

class ProgramFixture : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Start-up as the entry point does it, up to the loop.
  void StartProgram();
  // Exit clean-up and module shut-down, as after the loop.
  void StopProgram();
  // Dispatches messages while the test clock runs for the given time; each
  // wait jumps to the next timer deadline.
  void RunFor(std::chrono::milliseconds span);
  // Dispatches what is queued now.
  void Pump();
  // As a person at the main window: types the four fields, presses "Set", both.
  void TypeFields(const char* h, const char* m, const char* s, const char* ampm);
  void ClickSet();
  void SetTime(const char* h, const char* m, const char* s, const char* ampm) {
    TypeFields(h, m, s, ampm);
    ClickSet();
  }

  std::string SettingsFile() const { return (dir_ / "tovik.INI").string(); }
  std::string ReadFile(const std::string& path) const;
  void WriteFile(const std::string& path, const std::string& text) const;
  void StoreTime(const std::string& text) const;  // [Defaults] Time=text

  tovik_test::RecordingBackend* backend = nullptr;
  std::unique_ptr<TestClock> clock;
  std::vector<UINT> restarts;  // flags of each restart request
  std::filesystem::path dir_;
  bool started_ = false;
  // Boxes still open when a RunFor ends are answered then, so a held box
  // cannot keep a test in its nested loop for ever.
  platform::MonoTime runUntil_{};
};

}  // namespace tovik_test
