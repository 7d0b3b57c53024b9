// TList, TStringList and assignment between persistent objects.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Classes.h"

namespace {

// Checks TList and TStringList through their public calls, along with assignment between
// persistent objects. ExpectIndexError turns a bad index into two checks, the exception type given
// as template argument and the exact message, and ThreeStrings supplies the list that the string
// tests start from. The tests share no state, so their order does not matter.
template <class Error>
void ExpectIndexError(const std::function<void()>& call, int index) {
  try {
    call();
    ADD_FAILURE() << "no error for index " << index;
  } catch (const Error& e) {
    EXPECT_EQ(e.Message(), "List index out of bounds (" + std::to_string(index) + ")");
  }
}

// The caller owns the returned list; the tests put it in a unique_ptr at once.
TStringList* ThreeStrings() {
  auto* list = new TStringList;
  list->Add("one");
  list->Add("two");
  list->Add("three");
  return list;
}

TEST(TStringList, RaisesForIndexesOutsideTheList) {
  std::unique_ptr<TStringList> list(ThreeStrings());
  ExpectIndexError<EStringListError>([&] { list->Get(-1); }, -1);
  ExpectIndexError<EStringListError>([&] { list->Get(3); }, 3);
  ExpectIndexError<EStringListError>([&] { list->Put(3, "x"); }, 3);
  ExpectIndexError<EStringListError>([&] { list->Delete(3); }, 3);
  // Insert takes an index equal to the count, so its first bad index is 4, where Get, Put and
  // Delete fail at 3.
  ExpectIndexError<EStringListError>([&] { list->Insert(4, "x"); }, 4);
  ExpectIndexError<EStringListError>([&] { list->Insert(-1, "x"); }, -1);
  ExpectIndexError<EStringListError>([&] { TStringList().Get(0); }, 0);
  EXPECT_EQ(list->Count(), 3);
}

TEST(TStringList, InsertsPutsAndDeletesInPlace) {
  std::unique_ptr<TStringList> list(ThreeStrings());
  list->Insert(3, "four");  // at the end
  list->Insert(0, "zero");
  // The two inserts give zero, one, two, three, four; index 2 is then "two", and deleting index 1
  // drops "one".
  list->Put(2, "TWO");
  list->Delete(1);
  std::vector<std::string> entries;
  for (int i = 0; i < list->Count(); ++i) entries.push_back((*list)[i]);
  EXPECT_EQ(entries, (std::vector<std::string>{"zero", "TWO", "three", "four"}));
  EXPECT_EQ(list->Add("five"), 4);
}

TEST(TStringList, FindsEntriesWithoutRegardToCase) {
  std::unique_ptr<TStringList> list(ThreeStrings());
  // A second match at index 3: the search must still return the first, at 1.
  list->Add("Two");
  EXPECT_EQ(list->IndexOf("TWO"), 1);
  EXPECT_EQ(list->IndexOf("three"), 2);
  EXPECT_EQ(list->IndexOf("thre"), -1);
  EXPECT_EQ(list->IndexOf(""), -1);
}

TEST(TStringList, AssignReplacesTheEntries) {
  std::unique_ptr<TStringList> source(ThreeStrings());
  TStringList dest;
  dest.Add("old");
  dest.Assign(source.get());
  ASSERT_EQ(dest.Count(), 3);
  EXPECT_EQ(dest[0], "one");
  EXPECT_EQ(dest[2], "three");
  source->Put(0, "changed");
  EXPECT_EQ(dest[0], "one");  // a copy, not shared

  // Assigning a list to itself must not clear the entries before they are copied.
  dest.Assign(&dest);
  EXPECT_EQ(dest.Count(), 3);
}

TEST(TPersistent, RaisesWhenTheSourceCannotBeAssigned) {
  TStringList dest;
  TPersistent other;
  try {
    dest.Assign(&other);
    ADD_FAILURE() << "no error";
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message(), "Cannot assign a TPersistent to a TStringList");
  }
  try {
    other.Assign(&dest);
    ADD_FAILURE() << "no error";
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message(), "Cannot assign a TStringList to a TPersistent");
  }
  try {
    dest.Assign(nullptr);
    ADD_FAILURE() << "no error";
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message(), "Cannot assign a nil to a TStringList");
  }
}

TEST(TList, KeepsItemsInOrderAndRaisesOutsideIt) {
  // All three hold 0, so the list can tell the items apart by address only.
  int a = 0, b = 0, c = 0;
  TList list;
  EXPECT_EQ(list.Add(&a), 0);
  EXPECT_EQ(list.Add(&c), 1);
  list.Insert(1, &b);
  EXPECT_EQ(list[0], &a);
  EXPECT_EQ(list[1], &b);
  EXPECT_EQ(list[2], &c);
  EXPECT_EQ(list.IndexOf(&c), 2);

  // Remove returns the index the item had, or -1 once it is gone.
  EXPECT_EQ(list.Remove(&b), 1);
  EXPECT_EQ(list.Remove(&b), -1);
  EXPECT_EQ(list.Count(), 2);
  list.Put(1, &b);
  EXPECT_EQ(list.IndexOf(&b), 1);
  EXPECT_EQ(list.IndexOf(&c), -1);

  ExpectIndexError<EListError>([&] { list.Get(2); }, 2);
  ExpectIndexError<EListError>([&] { list.Put(-1, &a); }, -1);
  ExpectIndexError<EListError>([&] { list.Delete(2); }, 2);
  ExpectIndexError<EListError>([&] { list.Insert(3, &a); }, 3);
  list.Delete(0);
  EXPECT_EQ(list[0], &b);
}

}  // namespace
