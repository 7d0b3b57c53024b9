// The tray's shell calls: states, the record's flags and tip, icon resolution,
// Active, destruction, design mode and a tray without a form.
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "tray_fixture.h"

namespace {

// Drives a tray through its properties and checks the exact list of shell calls the backend
// recorded, with the flags, identifier, icon and tip in each record. A tray sends an add when
// first shown, a modify when something changes while it is shown, and a delete when hidden or
// freed. Since calls pile up in one list, the tests either count from the start or clear it
// between steps. The last two tests cover trays that must stay silent: one in design mode and
// those without a form.
std::string TipOf(const ShellCall& call) {
  // The length is bounded by the array, so a tip that filled it without a terminator would not be
  // read past its end.
  return std::string(call.data.szTip, strnlen(call.data.szTip, sizeof call.data.szTip));
}

// Reduces the calls to their message codes, so that one comparison checks both their number and
// their order.
std::vector<DWORD> Messages(const std::vector<ShellCall>& calls) {
  std::vector<DWORD> messages;
  for (const ShellCall& call : calls) messages.push_back(call.message);
  return messages;
}

// A 32 x 32 icon made in memory, owned by the returned TIcon.
TIcon* MadeIcon() {
  // One bit per pixel makes 4 bytes a row, and 32 rows make 128 bytes. The zero AND mask makes the
  // icon opaque, and 0xF0 draws stripes four pixels wide.
  std::vector<BYTE> andBits(32 * 4, 0x00), xorBits(32 * 4, 0xF0);
  auto* icon = new TIcon;
  icon->SetHandle(
      CreateIcon(GetModuleHandleA(nullptr), 32, 32, 1, 1, andBits.data(), xorBits.data()));
  return icon;
}

struct StateCase {
  const char* name;
  // Takes the pointer by reference so that a case can free the tray and leave null behind for the
  // loop to see.
  std::function<void(TwqTray*&)> reach;
  std::vector<DWORD> messages;
  bool active;
};

}  // namespace

TEST_F(TrayTest, StatesSendTheirShellCallsAndReadActive) {
  const std::vector<StateCase> cases = {
      {"Created", [](TwqTray*&) {}, {}, false},
      {"Shown", [](TwqTray*& t) { t->SetActive(true); }, {NIM_ADD}, true},
      {"Unresolved",
       [](TwqTray*& t) {
         TStringList names;
         // No such resource exists, so there is no icon to show: activation sends nothing and
         // Active reads False, without an error.
         names.Add("NOSUCHICON");
         t->SetIconResources(&names);
         t->SetActive(true);
       },
       {},
       false},
      {"Removed",
       [](TwqTray*& t) {
         t->SetActive(true);
         t->SetActive(false);
       },
       {NIM_ADD, NIM_DELETE},
       false},
      {"Gone",
       [](TwqTray*& t) {
         t->SetActive(true);
         FreeAndNil(t);
       },
       {NIM_ADD, NIM_DELETE},
       false},
  };
  for (const StateCase& c : cases) {
    SCOPED_TRACE(c.name);
    TwqTray* tray = NewTray();
    c.reach(tray);
    EXPECT_EQ(Messages(Calls()), c.messages);
    // Null after the case that frees the tray, whose active value is therefore not checked.
    if (tray) {
      EXPECT_EQ(tray->GetActive(), c.active);
    }
    // Freeing sends a delete of its own, so the calls are cleared after it and not before;
    // otherwise the next case would start with a stray entry.
    FreeAndNil(tray);
    ClearCalls();
  }
}

TEST_F(TrayTest, AddFillsTheWholeRecord) {
  TwqTray* tray = NewTray();
  tray->SetTip("Reboot soon");
  tray->SetActive(true);
  ASSERT_EQ(Calls().size(), 1u);
  // Refers into the recorded list, so nothing that could add another shell call may come before
  // its last use.
  const NOTIFYICONDATAA& data = Calls()[0].data;
  EXPECT_EQ(Calls()[0].message, NIM_ADD);
  EXPECT_EQ(data.cbSize, 88u);
  EXPECT_EQ(data.hWnd, form_->Handle());
  EXPECT_EQ(data.uID, 1u);
  EXPECT_EQ(data.uFlags, NIF_MESSAGE | NIF_ICON | NIF_TIP);
  EXPECT_EQ(data.uCallbackMessage, WM_TRAYICON);
  EXPECT_EQ(data.uCallbackMessage, 0x278Cu);
  EXPECT_EQ(data.hIcon, LoadTestIcon(kTestIcon));
  EXPECT_NE(data.hIcon, nullptr);
  EXPECT_EQ(TipOf(Calls()[0]), "Reboot soon");
  // The backend keys its icons by window and identifier, the pair that later modify and delete
  // calls must repeat.
  EXPECT_TRUE(backend_->icons.count({form_->Handle(), 1u}));
}

TEST_F(TrayTest, TipRulesOnAdd) {
  struct Case {
    const char* name;
    std::function<void(TwqTray*)> setup;
    std::string tip;
    UINT flags;
  };
  // The record's tip has room for 63 characters and a terminator, so this is the longest that fits
  // whole.
  const std::string exact(63, 'x');
  // 67 characters, of which the last four must be cut off.
  const std::string longer = std::string(63, 'y') + "TAIL";
  // 71 characters; the first 63 are the n and 62 of the a's. A name standing in for the tip is cut
  // like a tip.
  const std::string longName = "n" + std::string(70, 'a');
  const std::vector<Case> cases = {
      {"no name, no tip", [](TwqTray*) {}, "", NIF_MESSAGE | NIF_ICON},
      {"name only", [](TwqTray* t) { t->SetName("wqTray1"); }, "wqTray1",
       NIF_MESSAGE | NIF_ICON | NIF_TIP},
      {"long name", [&](TwqTray* t) { t->SetName(longName); }, longName.substr(0, 63),
       NIF_MESSAGE | NIF_ICON | NIF_TIP},
      {"63 characters", [&](TwqTray* t) { t->SetTip(exact); }, exact,
       NIF_MESSAGE | NIF_ICON | NIF_TIP},
      {"longer tip", [&](TwqTray* t) { t->SetTip(longer); }, std::string(63, 'y'),
       NIF_MESSAGE | NIF_ICON | NIF_TIP},
      {"empty tip over a name",
       [](TwqTray* t) {
         t->SetName("wqTray1");
         // An empty tip still counts as set, so the name no longer stands in for it, and the tip
         // flag is left out.
         t->SetTip("");
       },
       "", NIF_MESSAGE | NIF_ICON},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TwqTray* tray = NewTray();
    c.setup(tray);
    // The cut is made when the tip is read or stored, not just while filling the record, so the
    // property gives the short text too.
    EXPECT_EQ(tray->GetTip(), c.tip);
    EXPECT_TRUE(Calls().empty());  // nothing is shown yet
    tray->SetActive(true);
    ASSERT_EQ(Calls().size(), 1u);
    EXPECT_EQ(Calls()[0].data.uFlags, c.flags);
    EXPECT_EQ(TipOf(Calls()[0]), c.tip);
    FreeAndNil(tray);
    ClearCalls();
  }
}

TEST_F(TrayTest, TipChangesWhileShownModifyWithTheTipFlag) {
  TwqTray* tray = NewTray();
  tray->SetTip("first");
  tray->SetActive(true);
  tray->SetTip("");
  tray->SetTip("second");
  tray->SetTip("second");  // no comparison: refreshes again
  ASSERT_EQ(Messages(Calls()), (std::vector<DWORD>{NIM_ADD, NIM_MODIFY, NIM_MODIFY, NIM_MODIFY}));
  // The flags are worked out anew for each call: the empty tip drops NIF_TIP, and the next text
  // brings it back.
  EXPECT_EQ(Calls()[1].data.uFlags, NIF_MESSAGE | NIF_ICON);
  EXPECT_EQ(TipOf(Calls()[1]), "");
  EXPECT_EQ(Calls()[2].data.uFlags, NIF_MESSAGE | NIF_ICON | NIF_TIP);
  EXPECT_EQ(TipOf(Calls()[2]), "second");
  EXPECT_EQ(Calls()[3].data.uID, 1u);
}

TEST_F(TrayTest, TipFollowsRenamesUntilATipIsSet) {
  TwqTray* tray = NewTray();
  tray->SetName("First");
  tray->SetActive(true);
  // While no tip was set the name is the tip, so renaming a shown tray has to tell the shell.
  tray->SetName("Second");
  ASSERT_EQ(Messages(Calls()), (std::vector<DWORD>{NIM_ADD, NIM_MODIFY}));
  EXPECT_EQ(TipOf(Calls()[1]), "Second");
  EXPECT_EQ(tray->GetTip(), "Second");

  EXPECT_THROW(tray->SetName("3rd"), EComponentError);  // refused: tip unchanged, nothing sent
  EXPECT_EQ(tray->GetTip(), "Second");
  EXPECT_EQ(Calls().size(), 2u);

  tray->SetTip("Stored");
  // The stored tip has cut the link to the name, so this rename changes nothing the shell shows
  // and sends no call.
  tray->SetName("Third");
  EXPECT_EQ(tray->GetTip(), "Stored");
  EXPECT_EQ(Calls().size(), 3u);  // the tip's modify only
  EXPECT_EQ(tray->Name(), "Third");
}

TEST_F(TrayTest, IconHoldingAnImageWins) {
  TwqTray* tray = NewTray();
  TIcon* image = MadeIcon();
  tray->SetIcon(image);
  tray->SetActive(true);
  ASSERT_EQ(Calls().size(), 1u);
  const HICON shown = tray->Icon()->Handle();
  EXPECT_NE(shown, nullptr);
  EXPECT_NE(shown, image->Handle());  // the tray keeps its own copy
  EXPECT_EQ(Calls()[0].data.hIcon, shown);

  tray->SetIconIndex(1);
  // With an empty Icon this index would raise a list error, as a later test shows.
  tray->SetIconIndex(-1);  // not even read while Icon holds an image
  EXPECT_EQ(Calls().size(), 1u);

  TStringList names;
  names.Add(kOtherIcon);
  tray->SetIconResources(&names);
  // Replacing the whole list sends a modify even though the icon comes out the same. Putting a
  // single entry that resolves to the same handle does not.
  ASSERT_EQ(Calls().size(), 2u);
  EXPECT_EQ(Calls()[1].message, NIM_MODIFY);
  EXPECT_EQ(Calls()[1].data.hIcon, shown);
  Free(image);
}

TEST_F(TrayTest, IconIndexPicksTheResourceWhileIconIsEmpty) {
  TwqTray* tray = NewTray();
  // The list now holds kTestIcon at 0 and kOtherIcon at 1.
  tray->IconResources()->Add(kOtherIcon);  // an append tells nobody
  tray->SetActive(true);
  tray->SetIconIndex(1);
  tray->SetIconIndex(1);  // unchanged: nothing
  ASSERT_EQ(Messages(Calls()), (std::vector<DWORD>{NIM_ADD, NIM_MODIFY}));
  EXPECT_EQ(Calls()[0].data.hIcon, LoadTestIcon(kTestIcon));
  EXPECT_EQ(Calls()[1].data.hIcon, LoadTestIcon(kOtherIcon));
  EXPECT_EQ(tray->IconIndex(), 1);
}

TEST_F(TrayTest, IconIndexAtTheCountAddsNothing) {
  TwqTray* tray = NewTray();
  // With one entry, 1 is just past the end. That counts as having no icon and is not an error,
  // unlike a negative index.
  tray->SetIconIndex(1);  // one entry
  tray->SetActive(true);
  EXPECT_TRUE(Calls().empty());
  EXPECT_FALSE(tray->GetActive());
  tray->SetIconIndex(0);  // not shown: ModifyIcon adds nothing
  EXPECT_TRUE(Calls().empty());
  // The failed activation is not remembered: correcting the index is not enough, and Active has to
  // be set again.
  tray->SetActive(true);  // only Active adds it
  EXPECT_EQ(Messages(Calls()), std::vector<DWORD>{NIM_ADD});
}

TEST_F(TrayTest, NegativeIconIndexRaisesTheListError) {
  TwqTray* tray = NewTray();
  tray->SetIconIndex(-1);  // not shown: nothing reads the list yet
  try {
    tray->SetActive(true);
    FAIL() << "no error";
  } catch (const EStringListError& e) {
    EXPECT_EQ(e.Message(), "List index out of bounds (-1)");
  }
  // The error leaves before any shell call, so no half-filled record is sent.
  EXPECT_TRUE(Calls().empty());

  TwqTray* shown = NewTray();
  shown->SetActive(true);
  // A shown tray looks the icon up at once, so here the error comes from setting the index and not
  // from a later activation. The icon already shown stays as it was.
  EXPECT_THROW(shown->SetIconIndex(-2), EStringListError);
  EXPECT_EQ(Calls().size(), 1u);
}

TEST_F(TrayTest, CompanionObjectsTellTheTrayOnlyOfAssignAndPut) {
  TwqTray* tray = NewTray();
  tray->SetActive(true);
  ClearCalls();

  tray->IconResources()->Put(0, kTestIcon);  // same handle: nothing
  EXPECT_TRUE(Calls().empty());
  // Entry 0 is the one IconIndex points to, so its new handle goes to the shell at once.
  tray->IconResources()->Put(0, kOtherIcon);
  ASSERT_EQ(Calls().size(), 1u);
  EXPECT_EQ(Calls()[0].data.hIcon, LoadTestIcon(kOtherIcon));
  try {
    tray->IconResources()->Put(3, kTestIcon);
    FAIL() << "no error";
  } catch (const EStringListError& e) {
    EXPECT_EQ(e.Message(), "List index out of bounds (3)");
  }
  // Neither appending nor deleting reports to the tray. Afterwards the list again has its one
  // entry, so the steps below start from kOtherIcon.
  tray->IconResources()->Add(kTestIcon);
  tray->IconResources()->Delete(1);
  EXPECT_EQ(Calls().size(), 1u);

  TIcon* image = MadeIcon();
  // Icon held nothing until now; with an image in it, it takes over from the resource list.
  tray->Icon()->Assign(image);
  ASSERT_EQ(Calls().size(), 2u);
  EXPECT_EQ(Calls()[1].data.hIcon, tray->Icon()->Handle());
  // In place: the shell keeps the old handle until the next refresh.
  tray->Icon()->SetHandle(CopyIcon(image->Handle()));
  EXPECT_EQ(Calls().size(), 2u);
  // Each modify carries the current icon handle, so a change of tip also delivers the icon that
  // was replaced in place.
  tray->SetTip("refresh");
  EXPECT_EQ(Calls().back().data.hIcon, tray->Icon()->Handle());
  Free(image);
}

TEST_F(TrayTest, HandleThatBecomesUnresolvableModifiesWithZero) {
  TwqTray* tray = NewTray();
  tray->SetActive(true);
  TStringList names;
  names.Add("NOSUCHICON");
  tray->SetIconResources(&names);
  ASSERT_EQ(Messages(Calls()), (std::vector<DWORD>{NIM_ADD, NIM_MODIFY}));
  // The shell gets a modify with a null icon and no delete, yet Active reads False from then on,
  // because Active follows the resolved handle.
  EXPECT_EQ(Calls()[1].data.hIcon, nullptr);
  EXPECT_FALSE(tray->GetActive());
  tray->SetTip("ignored");  // not active: nothing is sent
  EXPECT_EQ(Calls().size(), 2u);
}

TEST_F(TrayTest, ActiveTransitions) {
  TwqTray* tray = NewTray();
  tray->SetActive(true);
  // Repeating the current state sends nothing, in either direction, so the shell never gets a
  // second add for the same icon.
  tray->SetActive(true);
  ASSERT_EQ(Messages(Calls()), std::vector<DWORD>{NIM_ADD});

  tray->SetActive(false);
  ASSERT_EQ(Messages(Calls()), (std::vector<DWORD>{NIM_ADD, NIM_DELETE}));
  // A delete needs just the window and the identifier, so no flag marks any other field as valid.
  EXPECT_EQ(Calls()[1].data.uFlags, 0u);
  EXPECT_EQ(Calls()[1].data.uID, 1u);
  EXPECT_EQ(Calls()[1].data.hIcon, Calls()[0].data.hIcon);  // kept
  EXPECT_FALSE(tray->GetActive());
  EXPECT_TRUE(backend_->icons.empty());
  tray->SetActive(false);
  EXPECT_EQ(Calls().size(), 2u);

  tray->SetActive(true);
  ASSERT_EQ(Calls().size(), 3u);
  EXPECT_EQ(Calls()[2].message, NIM_ADD);
  // Showing the tray again reuses its identifier instead of taking a new one from the counter.
  EXPECT_EQ(Calls()[2].data.uID, 1u);
  EXPECT_EQ(Calls()[2].data.uFlags, NIF_MESSAGE | NIF_ICON);
  EXPECT_TRUE(tray->GetActive());
}

TEST_F(TrayTest, DestructionSendsOneDeleteEvenWhenNothingWasAdded) {
  TwqTray* never = NewTray();
  Free(never);
  ASSERT_EQ(Messages(Calls()), std::vector<DWORD>{NIM_DELETE});
  EXPECT_EQ(Calls()[0].data.uFlags, 0u);
  // Zero means no identifier was ever taken; real ones start at 1. The destructor sends its delete
  // regardless, so this call names no existing icon.
  EXPECT_EQ(Calls()[0].data.uID, 0u);
  ClearCalls();

  // Freed with its form: the icon goes.
  TwqTray* shown = NewTray();
  shown->SetActive(true);
  // Saved first, because the form is gone when the delete is checked. The delete must still name
  // this window, so the tray has to send it before its record loses the handle.
  const HWND window = form_->Handle();
  FreeAndNil(form_);
  ASSERT_EQ(Messages(Calls()), (std::vector<DWORD>{NIM_ADD, NIM_DELETE}));
  EXPECT_EQ(Calls()[1].data.hWnd, window);
  EXPECT_EQ(Calls()[1].data.uID, 1u);
  EXPECT_TRUE(backend_->icons.empty());
}

TEST_F(TrayTest, IdentifiersComeFromTheProgramWideCounter) {
  TwqTray* first = NewTray();
  TwqTray* second = NewTray();
  // Activated in reverse order of creation, to show that the identifier is taken at the first add.
  second->SetActive(true);
  first->SetActive(true);
  ASSERT_EQ(Calls().size(), 2u);
  EXPECT_EQ(Calls()[0].data.uID, 1u);  // order of the first add, not of creation
  EXPECT_EQ(Calls()[1].data.uID, 2u);
  Free(second);
  TwqTray* third = NewTray();
  third->SetActive(true);
  EXPECT_EQ(Calls().back().data.uID, 3u);  // never given back
  EXPECT_EQ(TrayIconCount, 3);
}

TEST_F(TrayTest, DesignModeMakesNoShellCall) {
  // Must come before the tray is made, since the tray takes its design state from its owner.
  form_->SetDesigning(true);
  TwqTray* tray = NewTray();
  ASSERT_TRUE(tray->ComponentState().Contains(csDesigning));
  EXPECT_TRUE(tray->GetActive());  // FActive, stored True
  tray->SetActive(false);
  EXPECT_FALSE(tray->GetActive());
  tray->SetActive(true);
  EXPECT_TRUE(tray->GetActive());

  tray->SetName("wqTray1");
  EXPECT_EQ(tray->GetTip(), "wqTray1");  // the tip follows the designer's renames
  tray->SetName("wqTray2");
  EXPECT_EQ(tray->GetTip(), "wqTray2");
  tray->SetTip("Entered");
  tray->SetName("wqTray3");
  EXPECT_EQ(tray->GetTip(), "Entered");

  TIcon* image = MadeIcon();
  tray->SetIcon(image);
  // Beyond the end of the list, and harmless here because Icon holds an image and nothing is shown
  // in design mode.
  tray->SetIconIndex(4);
  tray->IconResources()->Put(0, kOtherIcon);
  auto* menu = new TPopupMenu(form_);
  tray->SetPopupMenu(menu);
  // Imitates the end of loading a form, the point at which a running program would show a tray
  // stored as active.
  tray->SetLoading(true);
  tray->Loaded();
  tray->PopupAt(POINT{10, 10});
  // Not even the destructor's delete is sent, unlike for a tray outside design mode that was never
  // shown.
  Free(tray);
  Free(image);

  EXPECT_TRUE(Calls().empty());
  EXPECT_FALSE(form_->HandleAllocated());  // nothing asked for the form's window
  EXPECT_EQ(backend_->foreground, nullptr);
  EXPECT_TRUE(backend_->menus.empty());
}

TEST_F(TrayTest, TrayWithoutAFormAddsNothingAndDoesNotFail) {
  auto* owner = new TComponent(nullptr);
  // One tray has an owner that is not a form, the other has no owner at all. The second is built
  // directly, because NewTray would replace a null owner with the form.
  std::vector<TwqTray*> trays = {NewTray(owner), new TwqTray(nullptr)};
  for (TwqTray* tray : trays) {
    tray->SetTip("no window");
    // Sets the stored state to False first, so that the next line asks for a change.
    tray->SetActive(false);
    EXPECT_NO_THROW(tray->SetActive(true));
    EXPECT_NO_THROW(tray->SetLoading(true));
    EXPECT_NO_THROW(tray->Loaded());
    EXPECT_FALSE(tray->GetActive());
  }
  EXPECT_TRUE(Calls().empty());
  // The lack of a window is noticed before the counter is touched, so failed attempts leave no gap
  // in the identifiers.
  EXPECT_EQ(TrayIconCount, 0);  // no identifier taken
  // This tray has no owner to free it; the other goes with its owner on the next line.
  Free(trays[1]);
  Free(owner);
}
