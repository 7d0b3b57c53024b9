/*
 * Checks the program from entry to exit code, including starts that partly or wholly fail, and how
 * the settings path is derived. Two tests call WinMain directly, so the idle handler or a failing
 * start has to bring it back; the others use StartProgram or just the path function.
 */
#include <gtest/gtest.h>

#include "program_fixture.h"

namespace tovik_test {
namespace {

class StartupTest : public ProgramFixture {};

TEST_F(StartupTest, WholeRunKeepsTheModuleOrderAndExitsZero) {
  bool sawRunning = false;
  int idles = 0;
  backend->onIdle = [&](std::optional<platform::MonoTime> deadline) {
    // The first idle moment comes after start-up and inside the loop, so the running state can be
    // sampled here. Terminate then lets WinMain return.
    if (idles++ == 0) {
      // Running: the hook list and the main window exist, hidden, with its icon.
      sawRunning = MsgCmpList != nullptr && Form1 != nullptr && !IsWindowVisible(Form1->Handle()) &&
                   !IsWindowVisible(Application->Handle()) && backend->icons.size() == 1;
      Application->Terminate();
    }
    if (deadline) clock->AdvanceTo(*deadline);
  };
  // StartProgram normally does this, but this test bypasses it.
  TrayIconCount = 0;
  int code = WinMain(GetModuleHandleA(nullptr), 0, const_cast<LPSTR>(""), SW_SHOWNORMAL);
  EXPECT_EQ(code, 0);
  EXPECT_TRUE(sawRunning);
  EXPECT_EQ(MsgCmpList, nullptr) << "freed after every component";
  EXPECT_EQ(Application, nullptr);
  EXPECT_TRUE(backend->icons.empty());
  EXPECT_EQ(ReadFile(SettingsFile()), "[Defaults]\nTime=6:00:00 AM\n");
}

TEST_F(StartupTest, NoTimerEndsTheStartWithTheLastResortBoxAndCodeOne) {
  platform::SetAvailableTimers(0);
  int code = WinMain(GetModuleHandleA(nullptr), 0, const_cast<LPSTR>(""), SW_SHOWNORMAL);
  // Restored before the first ASSERT, which could leave the test early.
  platform::SetAvailableTimers(-1);
  EXPECT_EQ(code, 1);
  ASSERT_EQ(backend->boxes.size(), 1u);
  const auto& box = backend->boxes[0];
  EXPECT_EQ(box.caption, "Application Error");
  // rfind from position 0 tests for a prefix; what follows "at " is left unchecked.
  EXPECT_EQ(box.text.rfind("Exception EOutOfResources in module tovik.bin at ", 0), 0u) << box.text;
  EXPECT_NE(box.text.find("\nNot enough timers available."), std::string::npos) << box.text;
  EXPECT_TRUE(box.type & MB_TASKMODAL);
  EXPECT_TRUE(backend->icons.empty()) << "no icon remains";
}

TEST_F(StartupTest, AnUncreatableSettingsFileIsReportedOnceAndTheProgramRuns) {
  platform::SetModulePath((dir_ / "missing-folder" / "tovik.bin").string());
  StartProgram();
  ASSERT_EQ(backend->boxes.size(), 1u);
  EXPECT_EQ(backend->boxes[0].text,
            "Unable to write to " + (dir_ / "missing-folder" / "tovik.INI").string() + ".");
  EXPECT_EQ(Form1->Label4->Caption(), "") << "the rest of FormCreate is skipped";
  EXPECT_EQ(backend->icons.size(), 1u);
  // One second before the default time, so the three seconds run into its window.
  clock->SetLocalTimeOfDay(5, 59, 59);
  RunFor(std::chrono::seconds(3));
  EXPECT_FALSE(restarts.empty()) << "the check keeps running with the default time";
}

TEST_F(StartupTest, SettingsPathReplacesTheLastThreeCharacters) {
  platform::SetModulePath("/opt/tools/tovik.bin");
  EXPECT_EQ(SettingsPath(), "/opt/tools/tovik.INI");
  // Characters are counted; no dot is looked for.
  platform::SetModulePath("/opt/tools/tovikapp");
  EXPECT_EQ(SettingsPath(), "/opt/tools/tovikINI");
}

}  // namespace
}  // namespace tovik_test
