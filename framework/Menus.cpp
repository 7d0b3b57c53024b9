#include "Menus.h"

#include <algorithm>

#include "support/UtilWindow.h"

namespace {

// Popup menus alive now, and the one window that receives their commands.
std::vector<TPopupMenu*>& PopupList() {
  static std::vector<TPopupMenu*> list;
  return list;
}
HWND popupWindow = 0;

void PopupWindowProc(TMessage& message) {
  if (message.Msg == WM_COMMAND && message.LParam == 0) {
    UINT command = LOWORD(message.WParam);
    for (TPopupMenu* menu : PopupList())
      if (TMenuItem* item = menu->Items()->Find(command)) {
        // The handler may free the menu and so change the list being walked; returning at once
        // keeps the loop from going on.
        item->Click();
        return;
      }
    return;
  }
  message.Result = DefWindowProcA(popupWindow, message.Msg, message.WParam, message.LParam);
}

UINT NextCommand() {
  static UINT next = 0;
  // Runs through 1 to 65535: after 65535 the remainder is 0 and the next id is 1, so 0 is never
  // handed out.
  next = next % 0xFFFF + 1;  // command ids travel in a WORD
  return next;
}

}  // namespace

TMenuItem::TMenuItem(TComponent* AOwner) : TComponent(AOwner), command_(NextCommand()) {}

TMenuItem::~TMenuItem() {
  // Detaches first, so the parent keeps no dangling pointer. Children do the same when freed
  // below, which shortens items_ and ends the loop.
  if (parent_) parent_->Remove(this);
  while (!items_.empty()) Free(items_.back());
}

void TMenuItem::Click() {
  // A copy: the handler may free this item, and its OnClick with it.
  if (!Enabled) return;
  if (TNotifyEvent handler = OnClick) handler(this);
}

void TMenuItem::Add(TMenuItem* item) {
  // An item has one parent at a time; adding it again to the same parent moves it to the end.
  if (item->parent_) item->parent_->Remove(item);
  items_.push_back(item);
  item->parent_ = this;
}

void TMenuItem::Remove(TMenuItem* item) {
  items_.erase(std::remove(items_.begin(), items_.end(), item), items_.end());
  if (item->parent_ == this) item->parent_ = nullptr;
}

void TMenuItem::SetParentComponent(TComponent* Value) {
  if (auto* menu = dynamic_cast<TMenu*>(Value))
    menu->Items()->Add(this);
  else if (auto* item = dynamic_cast<TMenuItem*>(Value))
    item->Add(this);
}

TMenuItem* TMenuItem::Find(UINT command) {
  if (command_ == command) return this;
  for (TMenuItem* item : items_)
    if (TMenuItem* found = item->Find(command)) return found;
  return nullptr;
}

TMenu::TMenu(TComponent* AOwner) : TComponent(AOwner), items_(new TMenuItem(this)) {}

TMenu::~TMenu() = default;

TPopupMenu::TPopupMenu(TComponent* AOwner) : TMenu(AOwner) { PopupList().push_back(this); }

TPopupMenu::~TPopupMenu() {
  auto& list = PopupList();
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
  if (list.empty() && popupWindow) {
    DeallocateHWnd(popupWindow);
    popupWindow = 0;
  }
}

void TPopupMenu::Popup(int X, int Y) {
  if (TNotifyEvent handler = OnPopup) {
    const std::weak_ptr<const void> alive = Alive();
    handler(this);
    if (alive.expired()) return;  // the handler freed this menu
  }
  if (!popupWindow) popupWindow = AllocateHWnd(&PopupWindowProc);
  // Built anew on each call and after OnPopup, so changes the handler makes to the items are
  // shown.
  HMENU menu = CreatePopupMenu();
  TMenuItem* root = Items();
  for (int i = 0; i < root->Count(); ++i) {
    TMenuItem* item = root->Items(i);
    if (!item->Visible) continue;
    AppendMenuA(menu, MF_STRING | (item->Enabled ? 0 : MF_GRAYED), item->Command(),
                item->Caption.c_str());
  }
  TrackPopupMenu(menu, TPM_LEFTALIGN | TPM_RIGHTBUTTON, X, Y, 0, popupWindow, nullptr);
  DestroyMenu(menu);
}

void TPopupMenu::Notification(TComponent* AComponent, TOperation Operation) {
  TMenu::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == PopupComponent) PopupComponent = nullptr;
}
