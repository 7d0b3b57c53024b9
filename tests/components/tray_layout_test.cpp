// A tray read from a stored layout: the order of creation, naming, properties
// and Loaded, what each stored property does, and the reader's errors.
#include <string>
#include <vector>

#include "support/Published.h"
#include "tray_fixture.h"

namespace {

// Each test feeds a layout text to ReadLayout, which fills a TTrayTestForm, and then compares the
// tray's state with the shell calls recorded by the fixture's backend. Where the order of steps
// matters, the layout names TLoggingTray, whose overrides write to the fixture's log through
// file-level pointers that SetUp sets and TearDown clears. The table tests free the form and make
// another between cases, so no component or recorded call carries over.
class TTrayTestForm : public TForm {
 public:
  using TForm::TForm;
  const char* ClassName() const override { return "TTrayTestForm"; }
  TNotifyEvent MethodAddress(const std::string& name) override {
    // The handler captures the form, so it must not outlive it. Any other name gets an empty
    // event, which the reader reports as a method that was not found.
    if (name == "TrayDefault") return [this](TObject* sender) { defaultSender = sender; };
    return {};
  }
  TObject* defaultSender = nullptr;
};

// The reader creates a TLoggingTray from its owner alone, so the log and the backend have to reach
// it this way. Both must be set before the first one is built, because its constructor already
// calls Note.
std::vector<std::string>* steps = nullptr;
tovik_test::RecordingBackend* recorder = nullptr;

// Notes each step of its loading, whether it ran while loading, and how many
// shell calls had been made by then.
class TLoggingTray : public TwqTray {
 public:
  explicit TLoggingTray(TComponent* owner) : TwqTray(owner) { Note("create"); }
  void SetName(const std::string& NewName) override {
    // The base goes first so that the noted tip is the one after the rename. A ModifyIcon set off
    // by the rename therefore stands before the SetName entry in the log.
    TwqTray::SetName(NewName);
    Note("SetName " + NewName + ", tip " + GetTip());
  }
  void ModifyIcon() override {
    Note("ModifyIcon");
    TwqTray::ModifyIcon();
  }
  void AddIcon() override {
    Note("AddIcon");
    TwqTray::AddIcon();
  }
  void Loaded() override {
    // Noting before the base call puts Loaded ahead of the AddIcon it leads to. It also shows
    // csLoading still set here, while AddIcon runs without it.
    Note("Loaded");
    TwqTray::Loaded();
  }

 private:
  void Note(const std::string& what) {
    // The number counts the calls made before the step: AddIcon logs 0 although it ends in one
    // NIM_ADD.
    steps->push_back(what + (ComponentState().Contains(csLoading) ? " loading" : "") + " " +
                     std::to_string(recorder->shellCalls.size()));
  }
};

// The body goes in unchanged, so it must end its own last line. PopupMenu1 comes after the tray,
// which makes a tray property naming it a forward reference.
std::string Layout(const std::string& trayBody, const std::string& trayClass = "TwqTray") {
  return "Form1: TTrayTestForm {\n"
         "  wqTray1: " +
         trayClass + " {\n" + trayBody +
         "  }\n"
         "  PopupMenu1: TPopupMenu {\n"
         "    Exit1: TMenuItem { Caption = \"&Exit\" }\n"
         "  }\n"
         "}\n";
}

}  // namespace

class TrayLayoutTest : public TrayTest {
 protected:
  void SetUp() override {
    TrayTest::SetUp();
    // Layouts name classes as text, so both must be registered before any read. The form needs no
    // creator because the tests build the root themselves.
    RegisterClass("TTrayTestForm", "TForm", nullptr);
    RegisterClass("TLoggingTray", "TwqTray", &CreateComponentOf<TLoggingTray>);
    steps = &log;
    recorder = backend_;
    root = new TTrayTestForm(nullptr);
  }
  void TearDown() override {
    // The form goes before the pointers are cleared and the base fixture is torn down, so its
    // components are destroyed while what they report to is still there.
    FreeAndNil(root);
    steps = nullptr;
    recorder = nullptr;
    TrayTest::TearDown();
  }
  TwqTray* Tray() const { return static_cast<TwqTray*>(root->FindComponent("wqTray1")); }

  TTrayTestForm* root = nullptr;
  std::vector<std::string> log;
};

TEST_F(TrayLayoutTest, LoadingOrderAddsTheIconOnlyInLoaded) {
  ReadLayout(root, Layout("    IconResources = (\"TRAYOTHER\", \"TRAYTEST\")\n"
                          "    IconIndex = 1\n"
                          "    PopupMenu = PopupMenu1\n"
                          "    Tip = \"Stored tip\"\n"
                          "    DefaultFunction = TrayDefault\n",
                          "TLoggingTray"));
  // PopupMenu and DefaultFunction leave no entry; only the name, the icon properties and the tip
  // reach ModifyIcon. The zeros show that ModifyIcon sends nothing to the shell while loading.
  EXPECT_EQ(log, (std::vector<std::string>{
                     "create 0",
                     "ModifyIcon loading 0",  // the rename's tip
                     "SetName wqTray1, tip wqTray1 loading 0",
                     "ModifyIcon loading 0",  // IconResources
                     "ModifyIcon loading 0",  // IconIndex
                     "ModifyIcon loading 0",  // Tip
                     "Loaded loading 0",
                     "AddIcon 0",
                 }));
  ASSERT_EQ(Calls().size(), 1u);
  const NOTIFYICONDATAA& data = Calls()[0].data;
  EXPECT_EQ(Calls()[0].message, NIM_ADD);
  EXPECT_EQ(data.uID, 1u);
  EXPECT_EQ(data.hWnd, root->Handle());
  // The index counts from zero, so 1 picks the second stored name.
  EXPECT_EQ(data.hIcon, LoadTestIcon(kTestIcon));
  EXPECT_EQ(data.uFlags, NIF_MESSAGE | NIF_ICON | NIF_TIP);
  EXPECT_STREQ(data.szTip, "Stored tip");

  TwqTray* tray = Tray();
  ASSERT_NE(tray, nullptr);
  EXPECT_EQ(tray->PopupMenu(), root->FindComponent("PopupMenu1"));
  EXPECT_TRUE(tray->GetActive());
  // The click carries the same window and id as the NIM_ADD above, and the handler receives the
  // tray as sender, not the form.
  backend_->TrayDoubleClick(root->Handle(), 1);
  Pump();
  EXPECT_EQ(root->defaultSender, tray);
}

TEST_F(TrayLayoutTest, StoredPropertiesDecideWhatLoadedShows) {
  struct Case {
    const char* name;
    std::string body;
    bool added;
    std::string tip;
  };
  const std::vector<Case> cases = {
      {"the main window's tray",
       "IconResources = (\"TRAYTEST\")\n IconIndex = 0\n Tip = \"Tovik will reboot soon...\"\n",
       true, "Tovik will reboot soon..."},
      {"no stored tip", "IconResources = (\"TRAYTEST\")\n IconIndex = 0\n", true, "wqTray1"},
      {"default icon list", "IconIndex = 0\n", true, "wqTray1"},  // MAINICON
      {"Active True", "Active = True\n IconResources = (\"TRAYTEST\")\n", true, "wqTray1"},
      {"Active False", "Active = False\n IconResources = (\"TRAYTEST\")\n", false, "wqTray1"},
      {"IconIndex at the count", "IconResources = (\"TRAYTEST\")\n IconIndex = 1\n", false,
       "wqTray1"},
      {"empty icon list", "IconResources = ()\n", false, "wqTray1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ReadLayout(root, Layout(c.body));
    EXPECT_EQ(Calls().size(), c.added ? 1u : 0u);
    if (c.added) {
      EXPECT_EQ(Calls()[0].message, NIM_ADD);
      EXPECT_NE(Calls()[0].data.hIcon, nullptr);
    }
    EXPECT_EQ(Tray()->GetActive(), c.added);
    EXPECT_EQ(Tray()->GetTip(), c.tip);
    FreeAndNil(root);
    root = new TTrayTestForm(nullptr);
    ClearCalls();
  }
}

TEST_F(TrayLayoutTest, StoredActiveFalseStaysHiddenUntilActiveIsSet) {
  ReadLayout(root, Layout("Active = False\n IconResources = (\"TRAYTEST\")\n"));
  TwqTray* tray = Tray();
  tray->SetTip("still hidden");
  EXPECT_TRUE(Calls().empty());
  // The hidden tray has no icon to modify, so activation must send NIM_ADD, and only once.
  tray->SetActive(true);
  ASSERT_EQ(Calls().size(), 1u);
  EXPECT_EQ(Calls()[0].message, NIM_ADD);
  EXPECT_EQ(Calls()[0].data.uID, 1u);
  EXPECT_TRUE(tray->GetActive());
}

TEST_F(TrayLayoutTest, ReaderErrorsNameWhatIsWrong) {
  struct Case {
    std::string body;
    std::string message;  // a part of the error's message
  };
  // 4294967296 is 2 to the 32nd; cut to 32 bits it would become 0, a valid index, so the reader
  // has to check the range first.
  const std::vector<Case> cases = {
      {"Icon = \"MAINICON\"\n", "Property Icon does not exist"},
      {"PopupMenu = Nowhere\n", "Unresolved reference to Nowhere"},
      {"PopupMenu = Form1\n", "Form1 is not a TPopupMenu"},
      {"IconResources = \"MAINICON\"\n", "a list of strings expected"},
      {"IconIndex = \"0\"\n", "an integer expected"},
      {"IconIndex = 4294967296\n", "out of range"},
      {"Active = Maybe\n", "True or False expected"},
      {"ShowMenu = Missing\n", "Method Missing not found"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    try {
      ReadLayout(root, Layout(c.body));
      // ADD_FAILURE lets the loop go on, so the form is still replaced and later cases still run.
      ADD_FAILURE() << "no error";
    } catch (const EReadError& e) {
      EXPECT_NE(e.Message().find(c.message), std::string::npos) << e.Message();
    }
    FreeAndNil(root);
    root = new TTrayTestForm(nullptr);
  }
}

TEST_F(TrayLayoutTest, NegativeStoredIndexFailsInLoaded) {
  try {
    // The reader accepts -1 as an integer. The error comes from the later list lookup, hence
    // EStringListError and not EReadError, and before any shell call.
    ReadLayout(root, Layout("IconIndex = -1\n"));
    FAIL() << "no error";
  } catch (const EStringListError& e) {
    EXPECT_EQ(e.Message(), "List index out of bounds (-1)");
  }
  EXPECT_TRUE(Calls().empty());
}
