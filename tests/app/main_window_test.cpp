/*
 * Drives the whole program on the recording backend and checks the main window, the tray icon and
 * the settings file against each other. A test prepares the file or the display first, since both
 * matter at start-up, then calls StartProgram, which must come before any use of Form1. Input goes
 * in through the backend or as posted messages and takes effect when Pump or Application->Run
 * dispatches it. A time travels from the four fields through the Set button to the file's Time
 * line and the label. Tests that end the program call StopProgram before they look for the icon's
 * removal.
 */
#include <gtest/gtest.h>

#include "program_fixture.h"

namespace tovik_test {
namespace {

class MainWindowTest : public ProgramFixture {
 protected:
  HWND FormWnd() { return Form1->Handle(); }
  bool FormVisible() { return IsWindowVisible(FormWnd()) != 0; }
  // Must equal the uID the program registers, which the first test checks, as simulated mouse
  // events are addressed by window and id.
  UINT IconId() { return 1; }
  // Pumps before returning, so the caller can check the window's state at once.
  void DoubleClickIcon() {
    backend->TrayDoubleClick(FormWnd(), IconId());
    Pump();
  }
  std::string StoredLine() {
    std::string text = ReadFile(SettingsFile());
    auto at = text.find("Time=");
    if (at == std::string::npos) return "<none>";
    auto end = text.find('\n', at);
    return text.substr(at + 5, end - at - 5);
  }
};

TEST_F(MainWindowTest, FirstStartCreatesTheFileWithTheDefault) {
  StartProgram();
  // The whole file is compared, so any further section or key written at start fails the test.
  EXPECT_EQ(ReadFile(SettingsFile()), "[Defaults]\nTime=6:00:00 AM\n");
  EXPECT_EQ(Form1->Label4->Caption(), "6:00:00 AM");
  EXPECT_FALSE(FormVisible());
  ASSERT_EQ(backend->icons.size(), 1u);
  const NOTIFYICONDATAA& icon = backend->icons.begin()->second;
  EXPECT_STREQ(icon.szTip, "Tovik will reboot soon...");
  EXPECT_EQ(icon.uCallbackMessage, 10124u);
  EXPECT_EQ(icon.uID, 1u);
  EXPECT_NE(icon.hIcon, nullptr);
}

TEST_F(MainWindowTest, StoredTimeIsShownAndTheFieldsKeepTheirStoredTexts) {
  StoreTime("11:45:00 PM");
  StartProgram();
  EXPECT_EQ(Form1->Label4->Caption(), "11:45:00 PM");
  // The label follows the file, but the fields still hold the layout's 6, 00, 00 and AM. Pressing
  // Set now would therefore store 6:00:00 AM.
  EXPECT_EQ(Form1->ComposeRebootTime(), "6:00:00 AM");
  EXPECT_EQ(StoredLine(), "11:45:00 PM");
}

TEST_F(MainWindowTest, AFileWithoutTheKeyIsLeftAloneAndShowsTheDefault) {
  WriteFile(SettingsFile(), "[Other]\nx=1\n");
  StartProgram();
  // Only a missing file is created with the default; an existing one is not completed.
  EXPECT_EQ(ReadFile(SettingsFile()), "[Other]\nx=1\n");
  EXPECT_EQ(Form1->Label4->Caption(), "6:00:00 AM");
}

TEST_F(MainWindowTest, DoubleClickShowsTheWindowCentredAndInFront) {
  StartProgram();
  DoubleClickIcon();
  ASSERT_TRUE(FormVisible());
  EXPECT_EQ(backend->foreground, FormWnd());
  RECT client{}, outer{};
  GetClientRect(FormWnd(), &client);
  GetWindowRect(FormWnd(), &outer);
  EXPECT_EQ(client.right - client.left, 194);
  EXPECT_EQ(client.bottom - client.top, 80);
  // Centring goes by the outer size, borders included, on a screen of 1024 by 768. An outer width
  // of 200 would give a left edge of 412.
  int w = outer.right - outer.left, h = outer.bottom - outer.top;
  EXPECT_EQ(outer.left, (1024 - w) / 2);
  EXPECT_EQ(outer.top, (768 - h) / 2);
  EXPECT_EQ(backend->focus, Form1->Button1->Handle()) << "focus goes to the first in tab order";
  char caption[64] = {};
  GetWindowTextA(FormWnd(), caption, sizeof caption);
  EXPECT_STREQ(caption, "Tovik - Dunmere Inc.");
  EXPECT_TRUE(IsWindowVisible(Application->Handle())) << "taskbar button while shown";
}

// A label's width follows its text: measured when the window is first shown
// (not at start, while it is hidden), and at once for a text set while shown.
TEST_F(MainWindowTest, LabelsFitTheirTextOnceTheWindowIsShown) {
  StoreTime("11:45:00 PM");
  StartProgram();
  DoubleClickIcon();
  ASSERT_TRUE(FormVisible());
  const auto width = [](TLabel* label) {
    RECT rect{};
    GetWindowRect(label->Handle(), &rect);
    return rect.right - rect.left;
  };
  // Widths are compared with a measurement in the form's own font, not with fixed numbers.
  LOGFONTA font = Form1->Font()->ToLogFont();
  EXPECT_EQ(width(Form1->Label4), backend->TextExtent(font, "11:45:00 PM").cx);
  EXPECT_EQ(width(Form1->Label1), backend->TextExtent(font, "This PC will").cx);
  TypeFields("7", "30", "00", "PM");
  ClickSet();
  EXPECT_EQ(width(Form1->Label4), backend->TextExtent(font, "7:30:00 PM").cx);
}

TEST_F(MainWindowTest, ADisplayOtherThan96DpiScalesFontAndLayout) {
  // Set before the start, because the form is scaled while it is created.
  backend->dpi = 120;
  StartProgram();
  // Font height by 120/96; positions and sizes by the new text height, 16, over 13.
  EXPECT_EQ(Form1->Font()->Height, -13);
  EXPECT_EQ(Form1->Edit2->Font()->Height, -13);
  RECT client{};
  GetClientRect(Form1->Handle(), &client);
  // Multiplying before dividing matters: 194 * 16 / 13 gives 238, while 16 / 13 taken first would
  // be 1. The height of 80 becomes 98 in the same way.
  EXPECT_EQ(client.right - client.left, 194 * 16 / 13);
  EXPECT_EQ(client.bottom - client.top, 80 * 16 / 13);
  EXPECT_EQ(Form1->Button2->Left(), 131 * 16 / 13);
  EXPECT_EQ(Form1->Button2->Top(), 57 * 16 / 13);
  EXPECT_EQ(Form1->Edit1->Width(), 25 * 16 / 13);
  // The windows draw with it: the tray made them before the form was scaled.
  for (HWND window :
       {Form1->Handle(), Form1->Label1->Handle(), Form1->Edit2->Handle(), Form1->Button2->Handle()})
    EXPECT_EQ(backend->windows[window].font.lfHeight, -13);
}

struct SetCase {
  const char *h, *m, *s, *ampm, *stored;
};

// Joins the window helpers with the parameter, so each case starts its own program.
class SetTest : public MainWindowTest, public ::testing::WithParamInterface<SetCase> {};

TEST_P(SetTest, SetStoresTheFieldsExactlyAsTyped) {
  const SetCase& c = GetParam();
  StartProgram();
  DoubleClickIcon();
  TypeFields(c.h, c.m, c.s, c.ampm);
  ClickSet();
  // The file and the label must both hold the typed text, with no trimming, padding or change of
  // case.
  EXPECT_EQ(StoredLine(), c.stored);
  EXPECT_EQ(Form1->Label4->Caption(), c.stored);
  EXPECT_EQ(Form1->Edit1->Text(), c.h) << "fields keep their texts";
}

// The parts are joined by ":", ":" and one space. Four empty fields therefore leave ":: ", and "
// PM " after "00" gives two spaces in the middle and one at the end.
INSTANTIATE_TEST_SUITE_P(Typed, SetTest,
                         ::testing::Values(SetCase{"7", "30", "00", "PM", "7:30:00 PM"},
                                           SetCase{"7", "5", "0", "pm", "7:5:0 pm"},
                                           SetCase{"", "", "", "", ":: "},
                                           SetCase{" 7", "30 ", "00", " PM ", " 7:30 :00  PM "}));

TEST_F(MainWindowTest, SetOnAnUnwritableFileShowsOneErrorAndKeepsTheLabel) {
  StartProgram();
  std::string path = SettingsFile();
  // Root writes through permission bits: put a folder where the file was.
  std::filesystem::remove(path);
  // Must follow StartProgram, which creates the file; the folder then makes only the later write
  // fail.
  std::filesystem::create_directory(path);
  TypeFields("7", "30", "00", "PM");
  ClickSet();
  ASSERT_EQ(backend->boxes.size(), 1u);
  EXPECT_EQ(backend->boxes[0].text, "Unable to write to " + path + ".");
  EXPECT_EQ(backend->boxes[0].caption, "Tovik");
  // The label changes only after a successful write, so it still shows the time that was last
  // stored.
  EXPECT_EQ(Form1->Label4->Caption(), "6:00:00 AM");
}

TEST_F(MainWindowTest, EnterInAFieldStoresNothing) {
  StartProgram();
  DoubleClickIcon();
  TypeFields("9", "00", "00", "PM");
  // Key press and character are both posted, as a real Enter delivers them, so neither route may
  // trigger Set.
  PostMessageA(Form1->Edit1->Handle(), WM_KEYDOWN, 0x0D, 0);
  PostMessageA(Form1->Edit1->Handle(), WM_CHAR, '\r', 0);
  Pump();
  EXPECT_EQ(StoredLine(), "6:00:00 AM");
}

TEST_F(MainWindowTest, HideThenDoubleClickReturnsToTheSamePlaceWithTheSameTexts) {
  StartProgram();
  DoubleClickIcon();
  // A place away from the centre, so that centring the window again on the second show would be
  // noticed.
  MoveWindow(FormWnd(), 40, 50, 200, 110, TRUE);
  TypeFields("8", "15", "00", "AM");
  backend->Click(Form1->Button1->Handle());
  Pump();
  EXPECT_FALSE(FormVisible());
  EXPECT_FALSE(IsWindowVisible(Application->Handle()));
  DoubleClickIcon();
  ASSERT_TRUE(FormVisible());
  RECT outer{};
  GetWindowRect(FormWnd(), &outer);
  EXPECT_EQ(outer.left, 40);
  EXPECT_EQ(outer.top, 50);
  EXPECT_EQ(Form1->ComposeRebootTime(), "8:15:00 AM");
}

TEST_F(MainWindowTest, DoubleClickWhileShownOnlyBringsItToTheFront) {
  StartProgram();
  DoubleClickIcon();
  // Cleared so that only the second double click can put the window back in front.
  backend->foreground = 0;
  DoubleClickIcon();
  EXPECT_TRUE(FormVisible());
  EXPECT_EQ(backend->foreground, FormWnd());
}

TEST_F(MainWindowTest, SingleClickDoesNothingAndRightPressOpensTheMenu) {
  StartProgram();
  backend->TrayMouse(FormWnd(), IconId(), WM_LBUTTONDOWN);
  Pump();
  EXPECT_FALSE(FormVisible());
  EXPECT_TRUE(backend->menus.empty());
  // The press is only queued here. The idle handler below is installed before Pump dispatches it,
  // otherwise nothing would close the menu.
  backend->TrayMouse(FormWnd(), IconId(), WM_RBUTTONDOWN);
  // The menu's nested loop runs until a choice; choose nothing.
  backend->onIdle = [this](std::optional<platform::MonoTime>) {
    if (auto* menu = backend->OpenMenuShown()) backend->ChooseMenuItem(menu->modalId, 0);
  };
  Pump();
  ASSERT_EQ(backend->menus.size(), 1u);
  ASSERT_EQ(backend->menus[0].items.size(), 1u);
  EXPECT_EQ(backend->menus[0].items[0].text, "&Exit");
  EXPECT_EQ(backend->menus[0].at.x, backend->cursor.x);
}

TEST_F(MainWindowTest, ExitFromTheMenuEndsTheLoopAndRemovesTheIcon) {
  StartProgram();
  backend->onIdle = [this](std::optional<platform::MonoTime>) {
    // The handler runs at every idle moment, so it acts only while a menu is open.
    if (auto* menu = backend->OpenMenuShown())
      backend->ChooseMenuItem(menu->modalId, menu->items[0].id);
  };
  backend->TrayMouse(FormWnd(), IconId(), WM_RBUTTONDOWN);
  Application->Run();  // returns once the quit message is taken
  EXPECT_TRUE(Application->Terminated());
  StopProgram();
  EXPECT_TRUE(backend->icons.empty());
  // Guards the next line, as back() on an empty list is undefined.
  ASSERT_FALSE(backend->shellCalls.empty());
  EXPECT_EQ(backend->shellCalls.back().message, NIM_DELETE);
}

TEST_F(MainWindowTest, TheCloseBoxEndsTheProgram) {
  StartProgram();
  DoubleClickIcon();
  // Unlike the Hide button, which leaves the program running in the tray, closing the window ends
  // the message loop.
  backend->CloseWindow(FormWnd());
  Application->Run();
  EXPECT_TRUE(Application->Terminated());
  StopProgram();
  EXPECT_TRUE(backend->icons.empty());
}

TEST_F(MainWindowTest, TheSessionEndEndsTheLoopWithoutObjecting) {
  StartProgram();
  backend->EndSession();
  Application->Run();
  EXPECT_TRUE(Application->Terminated());
  // No box may appear, since a question at this point would hold up the end of the session.
  EXPECT_TRUE(backend->boxes.empty());
}

}  // namespace
}  // namespace tovik_test
