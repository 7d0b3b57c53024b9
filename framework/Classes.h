// The component model; the lists it builds on are in Classes_Lists.h.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Classes_Lists.h"
#include "SysUtils.h"
#include "System.h"

enum TComponentStateItem : std::uint32_t {
  csLoading = 1u << 0,
  csDestroying = 1u << 3,
  csDesigning = 1u << 4,
};
// A set of TComponentStateItem.
struct TComponentState {
  std::uint32_t bits = 0;
  bool Contains(TComponentStateItem item) const { return (bits & item) != 0; }
};

enum TOperation { opInsert, opRemove };

class TComponent : public TPersistent {
 public:
  // The owner takes the new component into its list (and passes on design mode).
  explicit TComponent(TComponent* AOwner);
  ~TComponent() override;
  const char* ClassName() const override { return "TComponent"; }

  TComponent* Owner() const { return owner_; }
  int ComponentCount() const { return static_cast<int>(components_.size()); }
  TComponent* Components(int index) const { return components_.at(index); }
  TComponent* FindComponent(const std::string& name) const;  // without regard to case

  const std::string& Name() const { return name_; }
  // Checks the name (an identifier, unique among the owner's components, or
  // empty) and raises EComponentError otherwise.
  virtual void SetName(const std::string& NewName);

  TComponentState ComponentState() const { return state_; }

  // Asks for Notification(this, opRemove) on AComponent before this goes.
  void FreeNotification(TComponent* AComponent);
  void RemoveFreeNotification(TComponent* AComponent);

  // Called once after the layout holding the component has been read; ends
  // csLoading.
  virtual void Loaded();
  // A component owned by this one, or registered through FreeNotification, is
  // being inserted or freed. Passed on to the owned components.
  virtual void Notification(TComponent* AComponent, TOperation Operation);

  // Marks this component and every component it owns csDestroying.
  void Destroying();
  // Destroys the owned components, last-created first.
  void DestroyComponents();
  void BeforeDestruction() override;

  void InsertComponent(TComponent* AComponent);
  void RemoveComponent(TComponent* AComponent);

  // Layout reading: a child object's parent (a control's parent window, a menu
  // item's menu), the root's handlers and fields by name.
  virtual void SetParentComponent(TComponent* Value) { (void)Value; }
  virtual TNotifyEvent MethodAddress(const std::string& name) {
    (void)name;
    return {};
  }
  // Points the root's field of that name at the component; false when it has none.
  virtual bool SetFieldByName(const std::string& name, TComponent* component) {
    (void)name;
    (void)component;
    return false;
  }

  // Expires once the component is destroyed. An event handler may free its own
  // sender (or the sender's owner): code that goes on after calling one checks
  // this first.
  std::weak_ptr<const void> Alive() const { return alive_; }

  // For the layout reader and for design mode.
  void SetLoading(bool loading);
  void SetDesigning(bool designing, bool setOwned = true);

 protected:
  void SetStateFlag(TComponentStateItem item, bool on);

 private:
  TComponent* owner_ = nullptr;
  std::string name_;
  TComponentState state_;
  std::vector<TComponent*> components_;
  std::vector<TComponent*> freeNotifies_;
  std::shared_ptr<const void> alive_ = std::make_shared<char>(0);
};
