// What the framework does that Win32 leaves to it: the application window owns
// the forms, a form paints its background in Color, Enter clicks the focused
// button, control ids stay clear of the dialog command ids, the shutdown
// privilege. Runs on the stand-in and under Wine alike.
#include <gtest/gtest.h>

#include "Forms.h"
#include "support/Privileges.h"
#include "StdCtrls.h"

namespace {

class FormWin32 : public ::testing::Test {
 protected:
  void SetUp() override {
    InitApplication();
    form = new TForm(Application);
    form->SetBounds(0, 0, 200, 100);
    button = new TButton(form);
    button->SetParent(form);
    button->TabStop = true;
    edit = new TEdit(form);
    edit->SetParent(form);
    edit->TabStop = true;
    form->HandleNeeded();
  }
  void TearDown() override {
    Free(form);
    DoneApplication();
  }
  LRESULT Send(UINT msg, WPARAM wParam = 0, LPARAM lParam = 0) {
    return SendMessageA(form->Handle(), msg, wParam, lParam);
  }
  TForm* form = nullptr;
  TButton* button = nullptr;
  TEdit* edit = nullptr;
};

TEST_F(FormWin32, TheApplicationWindowOwnsTheForm) {
  EXPECT_EQ(GetWindowLongPtrA(form->Handle(), GWLP_HWNDPARENT), (LONG_PTR)Application->Handle());
}

TEST_F(FormWin32, BackgroundAndControlsInTheFormsColor) {
  HDC dc = GetDC(form->Handle());
  EXPECT_EQ(Send(WM_ERASEBKGND, (WPARAM)dc), 1) << "erased by the form";
  EXPECT_EQ(Send(WM_CTLCOLORSTATIC, (WPARAM)dc, (LPARAM)button->Handle()),
            (LRESULT)GetSysColorBrush(COLOR_BTNFACE));
  EXPECT_EQ(SetBkColor(dc, 0), GetSysColor(COLOR_BTNFACE)) << "the label's background";

  form->Color = 0x0000FF;  // red, not a system colour
  const LRESULT red = Send(WM_CTLCOLORBTN, (WPARAM)dc, (LPARAM)button->Handle());
  EXPECT_NE(red, 0);
  EXPECT_NE(red, (LRESULT)GetSysColorBrush(COLOR_BTNFACE));
  EXPECT_EQ(SetBkColor(dc, 0), RGB(255, 0, 0));
  EXPECT_EQ(Send(WM_CTLCOLORBTN, (WPARAM)dc, (LPARAM)button->Handle()), red) << "kept, not remade";
  ReleaseDC(form->Handle(), dc);
}

TEST_F(FormWin32, EnterClicksTheFocusedButtonOnly) {
  form->Show();
  const auto id = static_cast<WORD>(GetWindowLongPtrA(button->Handle(), GWLP_ID));
  SetFocus(button->Handle());
  EXPECT_EQ(Send(DM_GETDEFID), MAKELRESULT(id, DC_HASDEFID));
  SetFocus(edit->Handle());
  EXPECT_EQ(Send(DM_GETDEFID), 0) << "Enter in a field clicks nothing";
  form->Hide();
}

TEST_F(FormWin32, ControlIdsAreNoDialogCommandIds) {
  int clicks = 0;
  button->OnClick = [&clicks](TObject*) { ++clicks; };
  EXPECT_GT(GetWindowLongPtrA(button->Handle(), GWLP_ID), 11);
  // What Enter and Escape in a form send when no button is the default.
  Send(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  Send(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
  EXPECT_EQ(clicks, 0);
  Send(WM_COMMAND,
       MAKEWPARAM(static_cast<WORD>(GetWindowLongPtrA(button->Handle(), GWLP_ID)), BN_CLICKED),
       (LPARAM)button->Handle());
  EXPECT_EQ(clicks, 1);
}

TEST(Privileges, TheShutdownPrivilegeCanBeEnabled) { EXPECT_TRUE(EnableShutdownPrivilege()); }

}  // namespace
