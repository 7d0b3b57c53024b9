// The shell's callback reaching the tray through its form's window: routing by
// identifier, the mouse messages, the events and the popup menu.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "tray_fixture.h"

namespace {

// Records each Popup with where it was asked to show and for whom.
class RecordingMenu : public TPopupMenu {
 public:
  // The log belongs to the test and is shared with the tray's event handlers, so one list shows
  // events and popups in the order they happened. It must outlive the menu.
  RecordingMenu(TComponent* owner, std::vector<std::string>* log) : TPopupMenu(owner), log_(log) {}
  // The base Popup is not called, so no menu opens and nothing waits for a choice.
  void Popup(int X, int Y) override {
    log_->push_back("Popup " + Name());
    at.push_back({X, Y});
    // PopupComponent is read at the moment of the call, which shows that the tray set it before
    // asking for the popup.
    shownFor.push_back(PopupComponent);
  }
  std::vector<POINT> at;
  std::vector<TComponent*> shownFor;

 private:
  std::vector<std::string>* log_;
};

}  // namespace

// Each test starts with a new form and a counter at zero, so the first tray activated gets
// identifier 1 and the second gets 2.
class TrayCallbackTest : public TrayTest {
 protected:
  // The name and the handlers are set before activation, because renaming a shown tray sends
  // another shell call. Each tray made here therefore adds exactly one entry to Calls().
  RecordingTray* ShownTray(const char* name) {
    auto* tray = NewTray<RecordingTray>();
    tray->SetName(name);
    // Captured by value, since the handlers run long after this function has returned.
    const std::string label = name;
    tray->SetShowMenu([this, label](TObject* sender) { Fired(label + ".ShowMenu", sender); });
    tray->SetSimpleFunction(
        [this, label](TObject* sender) { Fired(label + ".SimpleFunction", sender); });
    tray->SetDefaultFunction(
        [this, label](TObject* sender) { Fired(label + ".DefaultFunction", sender); });
    tray->SetActive(true);
    return tray;
  }

  // Appends to both lists, so equal positions describe the same event until a RecordingMenu writes
  // to the log, which has no sender to add.
  void Fired(const std::string& what, TObject* sender) {
    log.push_back(what);
    senders.push_back(sender);
  }

  // Sent, not posted: the handlers have finished when this returns, and no Pump is needed.
  LRESULT Send(WPARAM id, LPARAM mouse) {
    return SendMessageA(form_->Handle(), WM_TRAYICON, id, mouse);
  }

  std::vector<std::string> log;
  std::vector<TObject*> senders;
};

TEST_F(TrayCallbackTest, CallbacksAreRoutedByIdentifier) {
  RecordingTray* first = ShownTray("first");
  RecordingTray* second = ShownTray("second");
  ASSERT_EQ(Calls().size(), 2u);
  ASSERT_EQ(Calls()[1].data.uID, 2u);
  // Both trays listen on the same window, so the identifier in WPARAM is the one thing that tells
  // their callbacks apart.
  ASSERT_EQ(Calls()[0].data.hWnd, Calls()[1].data.hWnd);  // one form window

  EXPECT_EQ(Send(2, WM_LBUTTONDOWN), 0);  // the sender gets the form's own result
  EXPECT_EQ(log, std::vector<std::string>{"second.SimpleFunction"});
  EXPECT_EQ(senders, std::vector<TObject*>{second});
  // Both trays see the message, whichever it is meant for. The one with a different identifier
  // sets Result to 0 and fires nothing.
  ASSERT_EQ(first->seen.size(), 1u);
  ASSERT_EQ(second->seen.size(), 1u);
  EXPECT_EQ(first->seen[0].Result, 0);
  EXPECT_EQ(second->seen[0].Result, 1);

  // Through the desktop: posted to the window the record names.
  log.clear();
  // This posts the message, so nothing has happened until Pump dispatches it.
  backend_->TrayMouse(Calls()[0].data.hWnd, 1, WM_LBUTTONDOWN);
  Pump();
  EXPECT_EQ(log, std::vector<std::string>{"first.SimpleFunction"});
  ASSERT_EQ(second->seen.size(), 2u);
  EXPECT_EQ(first->seen[1].Result, 1);
  EXPECT_EQ(second->seen[1].Result, 0);  // starts from the first tray's 1, sets 0
}

TEST_F(TrayCallbackTest, MouseMessagesAndTheirResults) {
  struct Case {
    WPARAM id;
    LPARAM mouse;
    const char* event;  // nullptr: none
    LRESULT result;
  };
  // The tray has identifier 1. Presses and the left double click count as handled; releases,
  // moves, the middle button and the right double click do not. A handled message with another
  // identifier, such as 0 or 7, is treated like an unhandled one.
  const std::vector<Case> cases = {
      {1, WM_LBUTTONDOWN, "tray.SimpleFunction", 1},
      {1, WM_LBUTTONDBLCLK, "tray.DefaultFunction", 1},
      {1, WM_RBUTTONDOWN, "tray.ShowMenu", 1},
      {1, WM_MOUSEMOVE, nullptr, 0},
      {1, WM_LBUTTONUP, nullptr, 0},
      {1, WM_RBUTTONUP, nullptr, 0},
      {1, WM_RBUTTONDBLCLK, nullptr, 0},
      {1, WM_MBUTTONDOWN, nullptr, 0},
      {1, WM_MBUTTONUP, nullptr, 0},
      {1, 0, nullptr, 0},
      {0, WM_LBUTTONDOWN, nullptr, 0},  // another tray's
      {7, WM_RBUTTONDOWN, nullptr, 0},
  };
  RecordingTray* tray = ShownTray("tray");
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "WParam " << c.id << ", LParam " << c.mouse);
    log.clear();
    tray->seen.clear();
    EXPECT_EQ(Send(c.id, c.mouse), 0);
    EXPECT_EQ(log, c.event ? std::vector<std::string>{c.event} : std::vector<std::string>{});
    // The tray sees the message even when it ignores it, so the 0 below is a result it was
    // observed with and not a missing record.
    ASSERT_EQ(tray->seen.size(), 1u);
    EXPECT_EQ(tray->seen[0].Result, c.result);
  }
  // The log is cleared for each case but the senders are not, so the three handled cases leave
  // three entries, all of them the tray.
  EXPECT_EQ(senders, (std::vector<TObject*>(3, tray)));
}

TEST_F(TrayCallbackTest, HandledMessagesSetResultWithoutHandlers) {
  auto* tray = NewTray<RecordingTray>();
  tray->SetActive(true);
  for (LPARAM mouse : {WM_LBUTTONDOWN, WM_LBUTTONDBLCLK, WM_RBUTTONDOWN}) Send(1, mouse);
  ASSERT_EQ(tray->seen.size(), 3u);
  // Result depends on the message and the identifier, not on whether somebody is listening to the
  // event.
  for (const TMessage& m : tray->seen) EXPECT_EQ(m.Result, 1);
}

TEST_F(TrayCallbackTest, DoubleClickFiresSimpleThenDefault) {
  ShownTray("tray");
  backend_->TrayDoubleClick(form_->Handle(), 1);
  Pump();
  // The first press cannot yet be known as half of a double click, so SimpleFunction has already
  // run when the second one arrives. Handlers must allow for both.
  EXPECT_EQ(log, (std::vector<std::string>{"tray.SimpleFunction", "tray.DefaultFunction"}));
}

TEST_F(TrayCallbackTest, RightPressPopsTheMenuUpAtTheCursor) {
  RecordingTray* tray = ShownTray("tray");
  auto* menu = new RecordingMenu(form_, &log);
  menu->SetName("menu");
  tray->SetPopupMenu(menu);
  // LPARAM carries the mouse message and no position, so the menu's place has to come from the
  // cursor.
  backend_->cursor = POINT{321, 123};
  EXPECT_EQ(Send(1, WM_RBUTTONDOWN), 0);
  EXPECT_EQ(log, (std::vector<std::string>{"tray.ShowMenu", "Popup menu"}));
  ASSERT_EQ(menu->at.size(), 1u);
  EXPECT_EQ(menu->at[0].x, 321);
  EXPECT_EQ(menu->at[0].y, 123);
  EXPECT_EQ(menu->shownFor, std::vector<TComponent*>{tray});
  // Windows needs the owner window in the foreground before a tray menu is shown; otherwise the
  // menu does not close when the user clicks elsewhere.
  EXPECT_EQ(backend_->foreground, form_->Handle());
}

TEST_F(TrayCallbackTest, PopupConditions) {
  struct Case {
    const char* name;
    // Runs before the press; may replace ShowMenu.
    std::function<void(RecordingTray*, RecordingMenu*, RecordingMenu*)> setup;
    std::vector<std::string> log;
    bool foreground;
  };
  const std::vector<Case> cases = {
      {"no menu", [](RecordingTray*, RecordingMenu*, RecordingMenu*) {}, {"ShowMenu"}, false},
      {"AutoPopup False",
       [](RecordingTray* t, RecordingMenu* a, RecordingMenu*) {
         // AutoPopup off suppresses the popup and also the move to the foreground, while the event
         // still fires.
         a->AutoPopup = false;
         t->SetPopupMenu(a);
       },
       {"ShowMenu"},
       false},
      {"ShowMenu changes the menu",
       [](RecordingTray* t, RecordingMenu* a, RecordingMenu* b) {
         t->SetPopupMenu(a);
         // This replaces the handler that logs "ShowMenu", hence its absence from the expected
         // log. That b pops up and not a shows that the tray reads its menu after the event.
         t->SetShowMenu([t, b](TObject*) { t->SetPopupMenu(b); });
       },
       {"Popup b"},
       true},
      {"ShowMenu turns AutoPopup off",
       [](RecordingTray* t, RecordingMenu* a, RecordingMenu*) {
         t->SetPopupMenu(a);
         // AutoPopup is read after the event too, so a handler can cancel the popup, or allow it
         // as in the next case.
         t->SetShowMenu([a](TObject*) { a->AutoPopup = false; });
       },
       {},
       false},
      {"ShowMenu turns AutoPopup on",
       [](RecordingTray* t, RecordingMenu* a, RecordingMenu*) {
         a->AutoPopup = false;
         t->SetPopupMenu(a);
         t->SetShowMenu([a](TObject*) { a->AutoPopup = true; });
       },
       {"Popup a"},
       true},
      {"freed menu",
       [](RecordingTray* t, RecordingMenu* a, RecordingMenu*) {
         t->SetPopupMenu(a);
         Free(a);
         // The tray has dropped its pointer as soon as Free returns, not at the next press.
         EXPECT_EQ(t->PopupMenu(), nullptr);
       },
       {"ShowMenu"},
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    log.clear();
    // An earlier case may have brought the form to the front, which would hide a missing or
    // needless call in this one.
    backend_->foreground = 0;
    auto* tray = NewTray<RecordingTray>();
    tray->SetShowMenu([this](TObject*) { log.push_back("ShowMenu"); });
    tray->SetActive(true);
    auto* a = new RecordingMenu(form_, &log);
    a->SetName("a");
    auto* b = new RecordingMenu(form_, &log);
    b->SetName("b");
    c.setup(tray, a, b);
    // Identifiers are not given back, so each round's tray has a new one: 1, then 2, and so on.
    // The latest shell call is this tray's add, which carries it.
    backend_->TrayMouse(form_->Handle(), Calls().back().data.uID, WM_RBUTTONDOWN);
    Pump();
    EXPECT_EQ(log, c.log);
    EXPECT_EQ(backend_->foreground != 0, c.foreground);
    ASSERT_EQ(tray->seen.size(), 1u);
    EXPECT_EQ(tray->seen[0].Result, 1);
    Free(tray);
    // One case has freed a already. Looking it up by name on the form avoids touching the dangling
    // pointer, and freeing both menus each round means the next lookup cannot find an old one.
    if (form_->FindComponent("a")) Free(a);
    Free(b);
  }
}

TEST_F(TrayCallbackTest, MenuOfAnotherOwnerIsForgottenWhenFreed) {
  RecordingTray* tray = ShownTray("tray");
  auto* elsewhere = new TComponent(nullptr);
  auto* menu = new RecordingMenu(elsewhere, &log);
  tray->SetPopupMenu(menu);
  // Takes the menu down with its owner. The form owns the tray but not this menu, so the tray has
  // to hear of the menu's end in some way other than through a common owner.
  Free(elsewhere);
  EXPECT_EQ(tray->PopupMenu(), nullptr);
  Send(1, WM_RBUTTONDOWN);
  EXPECT_EQ(log, std::vector<std::string>{"tray.ShowMenu"});
}

TEST_F(TrayCallbackTest, FreedTrayIsForgottenByItsMenu) {
  auto* menu = new RecordingMenu(form_, &log);
  RecordingTray* tray = ShownTray("tray");
  tray->SetPopupMenu(menu);
  Send(1, WM_RBUTTONDOWN);
  // The recording Popup does not set this, so it is the tray's doing. The menu then holds a
  // pointer to the tray, which must be cleared when the tray is freed first.
  EXPECT_EQ(menu->PopupComponent, tray);
  Free(tray);
  EXPECT_EQ(menu->PopupComponent, nullptr);
}

TEST_F(TrayCallbackTest, ChosenItemRunsItsClickHandler) {
  // A real menu this time, so the press opens it on the backend and waits there for a choice.
  auto* menu = new TPopupMenu(form_);
  auto* item = new TMenuItem(form_);
  item->Caption = "&Exit";
  item->OnClick = [this](TObject*) { log.push_back("Exit1Click"); };
  menu->Items()->Add(item);
  RecordingTray* tray = ShownTray("tray");
  tray->SetPopupMenu(menu);
  backend_->cursor = POINT{40, 50};
  // Set before the press, because the choice has to be made while Pump is still inside the open
  // menu. While no menu is shown, the callback does nothing.
  backend_->onIdle = [this, item](std::optional<platform::MonoTime>) {
    if (auto* shown = backend_->OpenMenuShown())
      backend_->ChooseMenuItem(shown->modalId, item->Command());
  };
  backend_->TrayMouse(form_->Handle(), 1, WM_RBUTTONDOWN);
  Pump();
  ASSERT_EQ(backend_->menus.size(), 1u);
  EXPECT_EQ(backend_->menus[0].at.x, 40);
  EXPECT_EQ(backend_->menus[0].at.y, 50);
  ASSERT_EQ(backend_->menus[0].items.size(), 1u);
  EXPECT_EQ(backend_->menus[0].items[0].text, "&Exit");
  EXPECT_EQ(log, (std::vector<std::string>{"tray.ShowMenu", "Exit1Click"}));
}
