/*
 * Implements the ownership tree of components and the notices that keep references between them
 * from dangling. An owner destroys what it owns, and Notification carries each insertion or
 * removal down the tree. FreeNotification links two components outside that relation, so that
 * either hears of the other's end.
 */
#include <algorithm>
#include <cctype>

#include "Classes.h"

namespace {

// "Edit1" and "_x" pass, "1Edit" and "" do not. The casts matter because the character tests are
// undefined for negative values.
bool IsValidIdent(const std::string& name) {
  if (name.empty()) return false;
  auto first = static_cast<unsigned char>(name[0]);
  if (!(std::isalpha(first) || first == '_')) return false;
  return std::all_of(name.begin(), name.end(), [](char c) {
    auto u = static_cast<unsigned char>(c);
    return std::isalnum(u) || u == '_';
  });
}

void Erase(std::vector<TComponent*>& list, TComponent* item) {
  list.erase(std::remove(list.begin(), list.end(), item), list.end());
}

}  // namespace

TComponent::TComponent(TComponent* AOwner) {
  if (AOwner) AOwner->InsertComponent(this);
}

TComponent::~TComponent() {
  // A plain delete skipped BeforeDestruction: do its work now.
  if (!state_.Contains(csDestroying)) Destroying();
  // Both ends of the link are cut before the call, so a handler finds no trace of it. The list is
  // read afresh each round since a handler may change it.
  while (!freeNotifies_.empty()) {
    TComponent* other = freeNotifies_.back();
    freeNotifies_.pop_back();
    Erase(other->freeNotifies_, this);
    other->Notification(this, opRemove);
  }
  DestroyComponents();
  // Already nil when DestroyComponents of the owner is freeing this one, so the owner is not
  // notified twice.
  if (owner_) owner_->RemoveComponent(this);
}

void TComponent::BeforeDestruction() {
  Destroying();
  DestroyComponents();
}

void TComponent::Destroying() {
  if (state_.Contains(csDestroying)) return;
  SetStateFlag(csDestroying, true);
  for (TComponent* c : components_) c->Destroying();
}

void TComponent::DestroyComponents() {
  while (!components_.empty()) {
    TComponent* last = components_.back();
    // Detaching first shortens the list, which lets the loop end, and leaves the child's
    // destructor no owner to call back.
    RemoveComponent(last);
    Free(last);
  }
}

void TComponent::InsertComponent(TComponent* AComponent) {
  // Tested before anything changes, so a refused component leaves the list as it was. Unnamed
  // components never clash.
  if (!AComponent->name_.empty() && FindComponent(AComponent->name_))
    throw EComponentError(Format("A component named %s already exists", AComponent->name_.c_str()));
  components_.push_back(AComponent);
  AComponent->owner_ = this;
  if (state_.Contains(csDesigning)) AComponent->SetDesigning(true);
  Notification(AComponent, opInsert);
}

void TComponent::RemoveComponent(TComponent* AComponent) {
  // Sent while the component is still listed, so it receives the notice too.
  Notification(AComponent, opRemove);
  Erase(components_, AComponent);
  AComponent->owner_ = nullptr;
}

TComponent* TComponent::FindComponent(const std::string& name) const {
  if (name.empty()) return nullptr;
  for (TComponent* c : components_)
    if (SameText(c->name_, name)) return c;
  return nullptr;
}

void TComponent::SetName(const std::string& NewName) {
  if (name_ == NewName) return;
  if (!NewName.empty() && !IsValidIdent(NewName))
    throw EComponentError(Format("'%s' is not a valid component name", NewName.c_str()));
  if (owner_ && !NewName.empty()) {
    TComponent* other = owner_->FindComponent(NewName);
    // Finding itself is allowed: renaming "edit1" to "Edit1" matches its own entry, as the search
    // ignores case.
    if (other && other != this)
      throw EComponentError(Format("A component named %s already exists", NewName.c_str()));
  }
  name_ = NewName;
}

void TComponent::FreeNotification(TComponent* AComponent) {
  if (!AComponent || AComponent == this) return;
  if (std::find(freeNotifies_.begin(), freeNotifies_.end(), AComponent) == freeNotifies_.end())
    freeNotifies_.push_back(AComponent);
  // The link is kept on both sides, whichever component asked, so the one destroyed first can
  // remove itself from the other's list.
  auto& theirs = AComponent->freeNotifies_;
  if (std::find(theirs.begin(), theirs.end(), this) == theirs.end()) theirs.push_back(this);
}

void TComponent::RemoveFreeNotification(TComponent* AComponent) {
  Erase(freeNotifies_, AComponent);
  if (AComponent) Erase(AComponent->freeNotifies_, this);
}

void TComponent::Loaded() { SetStateFlag(csLoading, false); }

void TComponent::Notification(TComponent* AComponent, TOperation Operation) {
  // Drops the link in both directions before the owned components hear of the removal.
  if (Operation == opRemove && AComponent) RemoveFreeNotification(AComponent);
  // Copy: a handler may free or insert components while we walk.
  std::vector<TComponent*> owned = components_;
  for (TComponent* c : owned)
    if (std::find(components_.begin(), components_.end(), c) != components_.end())
      c->Notification(AComponent, Operation);
}

void TComponent::SetLoading(bool loading) { SetStateFlag(csLoading, loading); }

void TComponent::SetDesigning(bool designing, bool setOwned) {
  SetStateFlag(csDesigning, designing);
  if (setOwned)
    for (TComponent* c : components_) c->SetDesigning(designing, true);
}

void TComponent::SetStateFlag(TComponentStateItem item, bool on) {
  if (on)
    state_.bits |= item;
  else
    state_.bits &= ~static_cast<std::uint32_t>(item);
}
