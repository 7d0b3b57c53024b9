/*
 * Keeps growable lists of pointers and of strings, and copies one persistent object into another.
 * Both kinds of list check an index before touching their vector, so a bad one raises an error and
 * leaves the entries as they were. TStrings builds adding, searching and copying on its virtual
 * methods, so a subclass supplies just the storage. The pointers are held, not owned: taking one
 * out frees nothing.
 */
#include <algorithm>

#include <windows.h>

#include "Classes_Lists.h"

namespace {

// The limit is exclusive. With 3 entries Delete passes 3 and accepts 0 to 2, while Insert passes
// 4, so index 3 appends.
template <class Error>
void CheckIndex(int index, int limit) {
  if (index < 0 || index >= limit) throw Error(Format("List index out of bounds (%d)", index));
}

[[noreturn]] void AssignError(const TPersistent* source, const TPersistent* dest) {
  throw EConvertError(Format("Cannot assign a %s to a %s", source ? source->ClassName() : "nil",
                             dest->ClassName()));
}

}  // namespace

// TList

int TList::Add(void* item) {
  items_.push_back(item);
  return Count() - 1;
}

void TList::Insert(int index, void* item) {
  CheckIndex<EListError>(index, Count() + 1);
  items_.insert(items_.begin() + index, item);
}

void TList::Delete(int index) {
  CheckIndex<EListError>(index, Count());
  items_.erase(items_.begin() + index);
}

int TList::IndexOf(void* item) const {
  const auto found = std::find(items_.begin(), items_.end(), item);
  return found == items_.end() ? -1 : static_cast<int>(found - items_.begin());
}

// Takes out the first match only and returns the index it had, or -1 when the item is not in the
// list.
int TList::Remove(void* item) {
  const int index = IndexOf(item);
  if (index >= 0) Delete(index);
  return index;
}

void* TList::Get(int index) const {
  CheckIndex<EListError>(index, Count());
  return items_[static_cast<std::size_t>(index)];
}

void TList::Put(int index, void* item) {
  CheckIndex<EListError>(index, Count());
  items_[static_cast<std::size_t>(index)] = item;
}

// TPersistent: the source gets the chance to copy itself into the destination.

void TPersistent::Assign(const TPersistent* source) {
  // AssignError does not return, so source is not null on the next line.
  if (!source) AssignError(nullptr, this);
  source->AssignTo(this);
}

// The end of the chain: a source class without an AssignTo of its own lands here and raises the
// error.
void TPersistent::AssignTo(TPersistent* dest) const { AssignError(this, dest); }

// TStrings

int TStrings::Add(const std::string& text) {
  const int index = Count();
  Insert(index, text);
  return index;
}

int TStrings::IndexOf(const std::string& text) const {
  for (int i = 0; i < Count(); ++i) {
    const std::string entry = Get(i);
    if (CompareStringA(LOCALE_USER_DEFAULT, NORM_IGNORECASE, entry.data(),
                       static_cast<int>(entry.size()), text.data(),
                       static_cast<int>(text.size())) == CSTR_EQUAL) {
      return i;
    }
  }
  return -1;
}

void TStrings::Assign(const TPersistent* source) {
  const auto* strings = dynamic_cast<const TStrings*>(source);
  // A null source fails the cast too, and the base method raises the error for it.
  if (!strings) {
    TPersistent::Assign(source);
    return;
  }
  // Copied first, so assigning a list to itself keeps its entries.
  std::vector<std::string> entries;
  entries.reserve(static_cast<std::size_t>(strings->Count()));
  for (int i = 0; i < strings->Count(); ++i) entries.push_back(strings->Get(i));
  Clear();
  for (const std::string& entry : entries) Add(entry);
}

// TStringList

std::string TStringList::Get(int index) const {
  CheckIndex<EStringListError>(index, Count());
  return items_[static_cast<std::size_t>(index)];
}

void TStringList::Put(int index, const std::string& text) {
  CheckIndex<EStringListError>(index, Count());
  items_[static_cast<std::size_t>(index)] = text;
}

void TStringList::Insert(int index, const std::string& text) {
  CheckIndex<EStringListError>(index, Count() + 1);
  items_.insert(items_.begin() + index, text);
}

void TStringList::Delete(int index) {
  CheckIndex<EStringListError>(index, Count());
  items_.erase(items_.begin() + index);
}
