// The application window (taskbar button) and a form (title bar) carry the
// executable's MAINICON as their big and small icon. Under Wine: it answers
// WM_GETICON only to the window's own process.
#include <gtest/gtest.h>
#include <windows.h>

#include "Forms.h"

TEST(MainIcon, TheApplicationWindowAndTheFormCarryIt) {
  InitApplication();
  const HICON icon = LoadIconA(GetModuleHandleA(nullptr), "MAINICON");
  ASSERT_NE(icon, nullptr) << "no MAINICON in the test program";
  auto* form = new TForm(Application);
  form->HandleNeeded();
  for (HWND window : {Application->Handle(), form->Handle()}) {
    EXPECT_EQ(SendMessageA(window, WM_GETICON, ICON_BIG, 0), (LRESULT)icon);
    EXPECT_EQ(SendMessageA(window, WM_GETICON, ICON_SMALL, 0), (LRESULT)icon);
  }
  Free(form);
  DoneApplication();
}
