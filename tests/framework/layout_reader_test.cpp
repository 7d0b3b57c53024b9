/*
 * Reads small layout texts into a TLayoutRoot and checks both the calls the reader made, through
 * ProbeLog, and the components it left behind. Before each test the fixture registers the probe
 * classes, builds an unnamed root and then clears the log, so the log starts empty. Created
 * components belong to the root, so freeing it frees them, after a failed read as well. The tests
 * cover call order, value conversion, root naming and errors.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "support/Published.h"
#include "layout_probe.h"

namespace {

// Lets unique_ptr release the root through Free instead of its default delete.
struct FreeObject {
  void operator()(TObject* object) const { Free(object); }
};

class LayoutReader : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterProbeClasses();
    root.reset(new TLayoutRoot(nullptr));
    // Must follow the construction of the root, which logs a "create" that the expected lists do
    // not contain.
    ProbeLog().clear();
  }
  // Finds nested components too, since the root owns them directly. Gives null for an unknown
  // name; the cast relies on the layouts creating nothing but probes.
  TLayoutProbe* Owned(const std::string& name) {
    return static_cast<TLayoutProbe*>(root->FindComponent(name));
  }

  std::unique_ptr<TLayoutRoot, FreeObject> root;
};

TEST_F(LayoutReader, CallsInTheDocumentedOrder) {
  ReadLayout(root.get(), R"(
Root: TLayoutRoot {
  Caption = "root"
  Partner = Second          # forward, from the root
  First: TLayoutProbe {
    Caption = "one"
    Partner = Second        # forward
    Inner: TLayoutProbeChild {
      Count = 3             # from the grandparent class
      Caption = "in"        # overridden in the class itself
      Extra = 4
    }
  }
  Second: TLayoutProbe {
    Partner = First         # backward
    OnFire = RootClicked
  }
}
)");
  // "create" appears three times for four components because the root already exists, and for the
  // same reason the root gets no "parent" entry. Each child is named, stored in its field and
  // given its parent before its first property is set. Second.Partner waits with the others
  // although First already exists when it is read.
  const std::vector<std::string> expected = {
      "name Root",
      "Root.Caption=root loading",
      "create",
      "name First",
      "field First",
      "parent First in Root",
      "First.Caption=one loading",
      "create",
      "name Inner",  // the root has no field Inner: no error
      "parent Inner in First",
      "Inner.Count=3 loading",
      "Inner.Caption(child)=in loading",
      "Inner.Extra=4 loading",
      "create",
      "name Second",
      "field Second",
      "parent Second in Root",
      "Second.OnFire loading",
      // References only once every object exists, in the order they were read.
      "Root.Partner->Second loading",
      "First.Partner->Second loading",
      "Second.Partner->First loading",
      // Loaded on the children in creation order, the root last.
      "loaded First loading",
      "loaded Inner loading",
      "loaded Second loading",
      "loaded Root loading",
  };
  // Comparing the whole list also catches an extra, missing or misplaced call.
  EXPECT_EQ(ProbeLog(), expected);

  // Every created component is owned by the root, nested or not.
  ASSERT_EQ(root->ComponentCount(), 3);
  TLayoutProbe* first = Owned("First");
  TLayoutProbe* inner = Owned("Inner");
  TLayoutProbe* second = Owned("Second");
  ASSERT_TRUE(first && inner && second);
  EXPECT_EQ(root->First, first);
  EXPECT_EQ(root->Second, second);
  // Parent and owner differ here: Inner sits in First but is owned by the root.
  EXPECT_EQ(inner->Parent, first);
  EXPECT_STREQ(inner->ClassName(), "TLayoutProbeChild");
  EXPECT_EQ(root->Partner, second);
  EXPECT_EQ(first->Partner, second);
  EXPECT_EQ(second->Partner, first);
  // The casts give the braced list one element type, which the loop needs. The log showed
  // csLoading still set during Loaded; by the time ReadLayout returns it has to be cleared.
  for (TComponent* c : {static_cast<TComponent*>(root.get()), static_cast<TComponent*>(first),
                        static_cast<TComponent*>(inner), static_cast<TComponent*>(second)})
    EXPECT_FALSE(c->ComponentState().Contains(csLoading)) << c->Name();

  ASSERT_TRUE(second->OnFire);
  // Fired by hand: the handler stores its sender in the root, so ClickedBy shows that the event
  // reached this root's RootClicked.
  second->OnFire(second);
  EXPECT_EQ(root->ClickedBy, second);
}

TEST_F(LayoutReader, ValueShapesReachTheSetters) {
  ReadLayout(root.get(), R"(
Root: TLayoutRoot {
  A: TLayoutProbe {
    font.name = "Sans"      # names compare without regard to case
    Enabled = true
    Partner = Root          # the root itself, by its name
  }
  B: TLayoutProbe { Enabled = False Count = -12 }
}
)");
  TLayoutProbe* a = Owned("A");
  TLayoutProbe* b = Owned("B");
  ASSERT_TRUE(a && b);
  EXPECT_EQ(a->FontName, "Sans");
  EXPECT_TRUE(a->Enabled);
  EXPECT_EQ(a->Partner, root.get());
  EXPECT_FALSE(b->Enabled);
  EXPECT_EQ(b->Count, -12);
}

TEST_F(LayoutReader, KeepsANameTheRootAlreadyHas) {
  // The name in the layout gives way to the one already set, and references must use the real
  // name: Partner = Given finds the root.
  root->SetName("Given");
  ReadLayout(root.get(), "Root: TLayoutRoot { A: TLayoutProbe { Partner = Given } }");
  EXPECT_EQ(root->Name(), "Given");
  EXPECT_EQ(Owned("A")->Partner, root.get());
}

TEST_F(LayoutReader, NamesASecondRootUniquelyAmongItsOwnersComponents) {
  // Names must be unique within one owner, so the two roots need a common one. The second read
  // finds Form1 taken and ends up with Form1_1.
  TComponent* owner = Create<TComponent>(nullptr);
  auto* one = new TLayoutRoot(owner);
  auto* two = new TLayoutRoot(owner);
  ReadLayout(one, "Form1: TLayoutRoot {}");
  ReadLayout(two, "Form1: TLayoutRoot {}");
  EXPECT_EQ(one->Name(), "Form1");
  EXPECT_EQ(two->Name(), "Form1_1");
  // Frees both roots as well, since they were constructed with this owner.
  Free(owner);
}

// One failing layout and what must come of it. The class is held as text so that one table can
// cover several exception types.
struct ErrorCase {
  const char* layout;
  const char* errorClass;
  const char* message;
  int created;  // components left owned by the root
};

TEST_F(LayoutReader, ErrorsNameWhatFailedAndLeaveTheCreatedToTheRoot) {
  const ErrorCase cases[] = {
      {"Root: TLayoutRoot {\n A: TLayoutProbe {}\n B: TNoSuchThing {}\n}", "EClassNotFound",
       "Layout line 3: Class TNoSuchThing not found", 1},
      {"Root: TLayoutRoot {\n A: TLayoutProbe {\n  Colour = 3\n }\n}", "EReadError",
       "Layout line 3: Error reading A.Colour: Property Colour does not exist", 1},
      // A subclass's property does not exist for its base.
      {"Root: TLayoutRoot {\n A: TLayoutProbe { Extra = 1 }\n}", "EReadError",
       "Layout line 2: Error reading A.Extra: Property Extra does not exist", 1},
      {"Root: TLayoutRoot {\n A: TLayoutProbe { Font.Size = 8 }\n}", "EReadError",
       "Layout line 2: Error reading A.Font.Size: Property Font.Size does not exist", 1},
      {"Root: TLayoutRoot {\n Colour = 3\n A: TLayoutProbe {}\n}", "EReadError",
       "Layout line 2: Error reading Root.Colour: Property Colour does not exist", 0},
      {"Root: TLayoutRoot {\n A: TLayoutProbe {\n  OnFire = Nope\n }\n}", "EReadError",
       "Layout line 3: Error reading A.OnFire: Method Nope not found", 1},
      {"Root: TLayoutRoot {\n A: TLayoutProbe {\n  Partner = Ghost\n }\n B: TLayoutProbe {}\n}",
       "EReadError", "Layout line 3: Error reading A.Partner: Unresolved reference to Ghost", 2},
      {"Root: TLayoutRoot {\n A: TLayoutProbe { Count = \"x\" }\n}", "EReadError",
       "Layout line 2: Error reading A.Count: Invalid property value: an integer expected, found "
       "string \"x\"",
       1},
      {"Root: TLayoutRoot {\n A: TLayoutProbe { Enabled = Maybe }\n}", "EReadError",
       "Layout line 2: Error reading A.Enabled: Invalid property value: True or False expected, "
       "found identifier Maybe",
       1},
      {"Root: TLayoutRoot {\n A: TLayoutProbe { Partner = 5 }\n}", "EReadError",
       "Layout line 2: Error reading A.Partner: Invalid property value: an identifier expected, "
       "found integer 5",
       1},
      {"Root: TLayoutProbe {}", "EReadError",
       "Layout line 1: A layout of TLayoutProbe cannot be read into TLayoutRoot", 0},
      {"Root: TLayoutRoot {\n A: TLayoutProbeBase {}\n}", "EReadError",
       "Layout line 2: Class TLayoutProbeBase cannot be created", 0},
      {"Root: TLayoutRoot {\n A: TLayoutProbe {}\n a: TLayoutProbe {}\n}", "EComponentError",
       "Layout line 3: A component named a already exists", 2},
      // Not a reading error: class and message stay as the setter raised them.
      {"Root: TLayoutRoot {\n A: TLayoutProbe { Exhaust = 1 }\n}", "EOutOfResources",
       "Not enough timers available", 1},
  };
  for (const ErrorCase& c : cases) {
    SCOPED_TRACE(c.layout);
    // Each case needs a fresh root, or components left by the previous failure would be counted
    // too. The log is cleared afterwards to drop the new root's "create".
    root.reset(new TLayoutRoot(nullptr));
    ProbeLog().clear();
    try {
      ReadLayout(root.get(), c.layout);
      // Not fatal, so the checks below and the remaining cases still run.
      ADD_FAILURE() << "no error";
    } catch (const Exception& e) {
      EXPECT_STREQ(e.ClassName(), c.errorClass);
      EXPECT_EQ(e.Message(), c.message);
    }
    EXPECT_EQ(root->ComponentCount(), c.created);
    // Searching backwards from position 0 can match only at the start, so this asks whether the
    // entry begins with "loaded". After a failed read no component may have had its Loaded call.
    for (const std::string& entry : ProbeLog())
      EXPECT_EQ(entry.rfind("loaded", 0), std::string::npos);
  }
}

TEST_F(LayoutReader, AnEmptyRootHasOnlyItsOwnLoaded) {
  ReadLayout(root.get(), "Root: TLayoutRoot {}");
  // Even with nothing to read, the root is named first and is in the loading state when Loaded
  // runs.
  EXPECT_EQ(ProbeLog(), (std::vector<std::string>{"name Root", "loaded Root loading"}));
  EXPECT_EQ(root->ComponentCount(), 0);
}

}  // namespace
