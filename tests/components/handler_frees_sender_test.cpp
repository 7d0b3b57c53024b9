// A handler that frees its own sender, or the form that owns it: nothing of the
// freed object (its events included) is touched after the handler returns, and
// nothing the freed tray would have done next happens. Run under ASan, every
// case here reports a heap-use-after-free when a handler is called in place.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "StdCtrls.h"
#include "tray_fixture.h"

namespace {

class HandlerFreesSender : public TrayTest {
 protected:
  // The capture is large enough to live on the heap with the event itself, and
  // the handler reads it after the free, as a handler that logs would.
  TNotifyEvent Freeing(std::function<void()> free) {
    return [this, free, note = std::string(200, 'n')](TObject*) {
      free();
      log.push_back(note.substr(0, 4));
    };
  }

  void FreeForm() { FreeAndNil(form_); }

  std::vector<std::string> log;
};

TEST_F(HandlerFreesSender, TrayEvents) {
  struct Case {
    const char* name;
    LPARAM mouse;
    void (TwqTray::*set)(TNotifyEvent);
    bool freeForm;  // else the tray alone
  };
  const Case cases[] = {
      {"SimpleFunction frees the tray", WM_LBUTTONDOWN, &TwqTray::SetSimpleFunction, false},
      {"DefaultFunction frees the tray", WM_LBUTTONDBLCLK, &TwqTray::SetDefaultFunction, false},
      {"ShowMenu frees the tray", WM_RBUTTONDOWN, &TwqTray::SetShowMenu, false},
      {"ShowMenu frees the form", WM_RBUTTONDOWN, &TwqTray::SetShowMenu, true},
      {"DefaultFunction frees the form", WM_LBUTTONDBLCLK, &TwqTray::SetDefaultFunction, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (!form_) form_ = new TForm(nullptr);
    log.clear();
    auto* menu = new TPopupMenu(form_);
    menu->Items()->Add(new TMenuItem(form_));
    TwqTray* tray = NewTray();
    tray->SetPopupMenu(menu);
    tray->SetActive(true);
    (tray->*c.set)(Freeing([this, tray, &c] {
      if (c.freeForm)
        FreeForm();
      else
        Free(tray);
    }));
    const HWND window = form_->Handle();
    ASSERT_EQ(backend_->icons.size(), 1u);
    const UINT id = backend_->icons.begin()->first.second;
    backend_->menus.clear();
    SendMessageA(window, WM_TRAYICON, id, c.mouse);
    EXPECT_EQ(log, std::vector<std::string>{"nnnn"});
    EXPECT_TRUE(backend_->menus.empty()) << "a freed tray popped its menu up";
    EXPECT_TRUE(backend_->icons.empty()) << "the freed tray's icon is gone";
  }
}

TEST_F(HandlerFreesSender, ClicksAndPopup) {
  // A menu item whose click frees it, through the menu's command window.
  auto* menu = new TPopupMenu(form_);
  auto* item = new TMenuItem(form_);
  menu->Items()->Add(item);
  item->OnClick = Freeing([item] { Free(item); });
  backend_->onIdle = [this, item](std::optional<platform::MonoTime>) {
    if (auto* shown = backend_->OpenMenuShown())
      backend_->ChooseMenuItem(shown->modalId, item->Command());
  };
  menu->Popup(10, 10);
  Pump();
  EXPECT_EQ(log, std::vector<std::string>{"nnnn"});
  backend_->onIdle = nullptr;

  // A button whose click frees it.
  log.clear();
  auto* button = new TButton(form_);
  button->SetParent(form_);
  button->OnClick = Freeing([button] { Free(button); });
  backend_->Click(button->Handle());
  Pump();
  EXPECT_EQ(log, std::vector<std::string>{"nnnn"});

  // A menu whose OnPopup frees it shows nothing.
  log.clear();
  auto* other = new TPopupMenu(form_);
  other->Items()->Add(new TMenuItem(form_));
  other->OnPopup = Freeing([other] { Free(other); });
  backend_->menus.clear();
  other->Popup(10, 10);
  EXPECT_EQ(log, std::vector<std::string>{"nnnn"});
  EXPECT_TRUE(backend_->menus.empty());
}

}  // namespace
