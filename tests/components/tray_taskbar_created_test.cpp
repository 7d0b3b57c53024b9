// The shell's taskbar came back ("TaskbarCreated", broadcast to every top-level
// window): a shown icon is added again with its identifier, tip and icon; a
// tray that shows nothing adds nothing.
#include <cstring>
#include <functional>
#include <vector>

#include "tray_fixture.h"

namespace {

struct TaskbarCase {
  const char* name;
  std::function<void(TwqTray*)> reach;
  std::vector<DWORD> messages;  // after the broadcast
};

}  // namespace

TEST_F(TrayTest, TaskbarCreatedAddsAShownIconAgain) {
  const UINT taskbarCreated = RegisterWindowMessageA("TaskbarCreated");
  ASSERT_GE(taskbarCreated, 0xC000u);
  EXPECT_EQ(RegisterWindowMessageA("taskbarcreated"), taskbarCreated) << "names ignore case";
  const std::vector<TaskbarCase> cases = {
      {"Shown", [](TwqTray* t) { t->SetActive(true); }, {NIM_ADD}},
      {"Removed",
       [](TwqTray* t) {
         t->SetActive(true);
         t->SetActive(false);
       },
       {}},
      {"Unresolved",
       [](TwqTray* t) {
         TStringList names;
         names.Add("NOSUCHICON");
         t->SetIconResources(&names);
         t->SetActive(true);
       },
       {}},
      {"Never added", [](TwqTray*) {}, {}},
  };
  for (const TaskbarCase& c : cases) {
    SCOPED_TRACE(c.name);
    TwqTray* tray = NewTray();
    tray->SetTip("Back again");
    c.reach(tray);
    ClearCalls();
    SendMessageA(form_->Handle(), taskbarCreated, 0, 0);
    ASSERT_EQ(Calls().size(), c.messages.size());
    if (!c.messages.empty()) {
      const NOTIFYICONDATAA& data = Calls()[0].data;
      EXPECT_EQ(Calls()[0].message, NIM_ADD);
      EXPECT_EQ(data.hWnd, form_->Handle());
      EXPECT_EQ(data.uID, static_cast<UINT>(TrayIconCount)) << "the identifier it had";
      EXPECT_EQ(data.uFlags, NIF_MESSAGE | NIF_ICON | NIF_TIP);
      EXPECT_EQ(data.hIcon, LoadTestIcon(kTestIcon));
      EXPECT_STREQ(data.szTip, "Back again");
      EXPECT_TRUE(tray->GetActive());
    }
    FreeAndNil(tray);
    ClearCalls();
  }
}
