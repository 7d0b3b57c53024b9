// Popup menus and their items.
#pragma once

#include <string>
#include <vector>

#include "Classes.h"

class TMenu;

class TMenuItem : public TComponent {
 public:
  explicit TMenuItem(TComponent* AOwner);
  ~TMenuItem() override;
  const char* ClassName() const override { return "TMenuItem"; }

  std::string Caption;
  bool Enabled = true;
  bool Visible = true;
  TNotifyEvent OnClick;
  virtual void Click();

  UINT Command() const { return command_; }
  int Count() const { return static_cast<int>(items_.size()); }
  TMenuItem* Items(int index) const { return items_.at(index); }
  void Add(TMenuItem* item);
  void Remove(TMenuItem* item);
  TMenuItem* Parent() const { return parent_; }
  void SetParentComponent(TComponent* Value) override;
  // The item (this or below) with that command id.
  TMenuItem* Find(UINT command);

 private:
  UINT command_;
  TMenuItem* parent_ = nullptr;
  std::vector<TMenuItem*> items_;
};

class TMenu : public TComponent {
 public:
  explicit TMenu(TComponent* AOwner);
  ~TMenu() override;
  const char* ClassName() const override { return "TMenu"; }
  TMenuItem* Items() const { return items_; }

 private:
  TMenuItem* items_;
};

class TPopupMenu : public TMenu {
 public:
  explicit TPopupMenu(TComponent* AOwner);
  ~TPopupMenu() override;
  const char* ClassName() const override { return "TPopupMenu"; }

  bool AutoPopup = true;
  TComponent* PopupComponent = nullptr;
  TNotifyEvent OnPopup;
  // Shows the menu at a screen point and tracks it in a nested loop; a chosen
  // item's OnClick runs from the loop afterwards.
  virtual void Popup(int X, int Y);
  void Notification(TComponent* AComponent, TOperation Operation) override;
};
