// Lists, string lists and the component model.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "SysUtils.h"
#include "System.h"

// A growable list of untyped references.
class TList : public TObject {
 public:
  const char* ClassName() const override { return "TList"; }
  int Add(void* item);
  void Insert(int index, void* item);
  void Delete(int index);
  int IndexOf(void* item) const;
  int Remove(void* item);
  void Clear() { items_.clear(); }
  int Count() const { return static_cast<int>(items_.size()); }
  // Raises EListError "List index out of bounds (%d)" outside 0..Count-1.
  void* Get(int index) const;
  void Put(int index, void* item);
  void* operator[](int index) const { return Get(index); }

 private:
  std::vector<void*> items_;
};

class TPersistent : public TObject {
 public:
  const char* ClassName() const override { return "TPersistent"; }
  // Copies source into this object; raises EConvertError when it cannot.
  virtual void Assign(const TPersistent* source);

 protected:
  virtual void AssignTo(TPersistent* dest) const;
};

class TStrings : public TPersistent {
 public:
  const char* ClassName() const override { return "TStrings"; }
  virtual int Count() const = 0;
  virtual std::string Get(int index) const = 0;
  // Replaces the entry at index.
  virtual void Put(int index, const std::string& text) = 0;
  virtual void Insert(int index, const std::string& text) = 0;
  virtual void Delete(int index) = 0;
  virtual void Clear() = 0;
  int Add(const std::string& text);
  int IndexOf(const std::string& text) const;  // without regard to case
  std::string operator[](int index) const { return Get(index); }
  // Replaces all entries by those of another TStrings.
  void Assign(const TPersistent* source) override;
};

class TStringList : public TStrings {
 public:
  const char* ClassName() const override { return "TStringList"; }
  int Count() const override { return static_cast<int>(items_.size()); }
  // Get, Put, Insert and Delete raise EStringListError
  // "List index out of bounds (%d)" for a bad index.
  std::string Get(int index) const override;
  void Put(int index, const std::string& text) override;
  void Insert(int index, const std::string& text) override;
  void Delete(int index) override;
  void Clear() override { items_.clear(); }

 private:
  std::vector<std::string> items_;
};

enum TComponentStateItem : std::uint32_t {
  csLoading = 1u << 0,
  csReading = 1u << 1,
  csWriting = 1u << 2,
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
