// Components that record what the layout reader does to them, for the layout tests.
#pragma once

#include <string>
#include <vector>

#include "Classes.h"
#include "support/Published.h"

// The calls in the order they happened.
inline std::vector<std::string>& ProbeLog() {
  // This static sits in an inline function, so it is one object for the whole program and outlives
  // each test. A test that compares the whole log has to clear it first.
  static std::vector<std::string> log;
  return log;
}

// The overrides write their own entries, and the setters in RegisterProbeClasses write theirs
// through Record. Both go to the one log, so it shows how lifecycle calls and property writes
// interleave across components.
class TLayoutProbe : public TComponent {
 public:
  // No name is logged because SetName has not run yet. Derived classes inherit this constructor,
  // so building a TLayoutRoot also adds "create".
  explicit TLayoutProbe(TComponent* owner) : TComponent(owner) { ProbeLog().push_back("create"); }
  const char* ClassName() const override { return "TLayoutProbe"; }

  // The base call comes first: if it throws, for example on a duplicate name, no "name" entry is
  // written.
  void SetName(const std::string& name) override {
    TComponent::SetName(name);
    ProbeLog().push_back("name " + name);
  }
  // Needs a non-null parent, and the entry is only useful if both components already have their
  // names. The pointer is merely kept, not owned.
  void SetParentComponent(TComponent* parent) override {
    Parent = parent;
    ProbeLog().push_back("parent " + Name() + " in " + parent->Name());
  }
  // Logged before the base call, so the entry shows the loading state on entry, whatever the base
  // does to it.
  void Loaded() override {
    ProbeLog().push_back("loaded " + Name() + Loading());
    TComponent::Loaded();
  }
  // " loading" while csLoading is set, so each record shows the state it ran in.
  std::string Loading() const { return ComponentState().Contains(csLoading) ? " loading" : ""; }
  // For Inner, Record("Count=3") during a read adds "Inner.Count=3 loading".
  void Record(const std::string& what) { ProbeLog().push_back(Name() + "." + what + Loading()); }

  TComponent* Parent = nullptr;
  std::string Caption;
  std::string FontName;
  long long Count = 0;
  long long Extra = 0;
  bool Enabled = false;
  // Written by a fixup rather than directly by the setter, so it stays null until references are
  // resolved.
  TComponent* Partner = nullptr;
  TNotifyEvent OnFire;
};

// Inherits TLayoutProbe's properties and adds one.
class TLayoutProbeChild : public TLayoutProbe {
 public:
  using TLayoutProbe::TLayoutProbe;
  const char* ClassName() const override { return "TLayoutProbeChild"; }
};

// The root: has fields First and Second and the handler RootClicked.
class TLayoutRoot : public TLayoutProbe {
 public:
  using TLayoutProbe::TLayoutProbe;
  const char* ClassName() const override { return "TLayoutRoot"; }

  // The comparison is case-sensitive. An empty event means there is no such method, which a read
  // reports as "Method Nope not found". The handler captures this, so it must not be called after
  // the root is gone.
  TNotifyEvent MethodAddress(const std::string& name) override {
    if (name != "RootClicked") return {};
    return [this](TObject* sender) { ClickedBy = sender; };
  }
  bool SetFieldByName(const std::string& name, TComponent* component) override {
    // Picks the address of the matching member, or null for other names. False is no error: the
    // component simply has no field in the root.
    TLayoutProbe** field = name == "First" ? &First : name == "Second" ? &Second : nullptr;
    if (!field) return false;
    *field = static_cast<TLayoutProbe*>(component);
    ProbeLog().push_back("field " + name);
    return true;
  }

  TLayoutProbe* First = nullptr;
  TLayoutProbe* Second = nullptr;
  TObject* ClickedBy = nullptr;
};

// Registers the probe classes; registering again replaces them, so each test may.
inline void RegisterProbeClasses() {
  using Setter = std::function<void(TLayoutProbe*, const LayoutValue&, LayoutContext&)>;
  // With a null factory this class can be named in a layout but not created. It puts Count one
  // level above TLayoutProbe, so lookups have to climb the chain.
  RegisterClass("TLayoutProbeBase", "", nullptr);
  RegisterClass("TLayoutProbe", "TLayoutProbeBase", CreateComponentOf<TLayoutProbe>);
  RegisterClass("TLayoutProbeChild", "TLayoutProbe", CreateComponentOf<TLayoutProbeChild>);
  // No factory either: the tests build the root themselves and pass it in. Its parent gives it
  // Caption, Partner and the rest.
  RegisterClass("TLayoutRoot", "TLayoutProbe", nullptr);

  RegisterProperty<TLayoutProbe>("TLayoutProbeBase", "Count",
                                 Setter([](TLayoutProbe* p, const LayoutValue& v, LayoutContext&) {
                                   // The conversion runs before the assignment, so a value of the
                                   // wrong type throws with the field unchanged and nothing
                                   // logged.
                                   p->Count = LayoutInteger(v);
                                   p->Record("Count=" + std::to_string(p->Count));
                                 }));
  RegisterProperty<TLayoutProbe>("TLayoutProbe", "Caption",
                                 Setter([](TLayoutProbe* p, const LayoutValue& v, LayoutContext&) {
                                   p->Caption = LayoutString(v);
                                   p->Record("Caption=" + p->Caption);
                                 }));
  // The dotted path is registered as one name, so Font.Name exists while Font.Size does not.
  RegisterProperty<TLayoutProbe>("TLayoutProbe", "Font.Name",
                                 Setter([](TLayoutProbe* p, const LayoutValue& v, LayoutContext&) {
                                   p->FontName = LayoutString(v);
                                   p->Record("Font.Name=" + p->FontName);
                                 }));
  RegisterProperty<TLayoutProbe>("TLayoutProbe", "Enabled",
                                 Setter([](TLayoutProbe* p, const LayoutValue& v, LayoutContext&) {
                                   p->Enabled = LayoutBoolean(v);
                                   p->Record(p->Enabled ? "Enabled=True" : "Enabled=False");
                                 }));
  RegisterProperty<TLayoutProbe>(
      "TLayoutProbe", "Partner",
      Setter([](TLayoutProbe* p, const LayoutValue& v, LayoutContext& x) {
        // The target may not exist yet, so the assignment is handed over to run later. A value
        // that is no identifier still fails here at once.
        x.Fixup(LayoutIdentifier(v), [p](TComponent* target) {
          p->Partner = target;
          p->Record("Partner->" + target->Name());
        });
      }));
  RegisterProperty<TLayoutProbe>(
      "TLayoutProbe", "OnFire", Setter([](TLayoutProbe* p, const LayoutValue& v, LayoutContext& x) {
        // Looked up immediately, unlike Partner, because the handler belongs to the root, which
        // exists before the read starts.
        p->OnFire = x.Method(LayoutIdentifier(v));
        p->Record("OnFire");
      }));
  // Stands for a setter whose failure is not a reading error, like a timer
  // the system cannot provide.
  RegisterProperty<TLayoutProbe>("TLayoutProbe", "Exhaust",
                                 Setter([](TLayoutProbe*, const LayoutValue&, LayoutContext&) {
                                   throw EOutOfResources("Not enough timers available");
                                 }));
  // Overrides the inherited Caption: the nearest class's setter wins.
  RegisterProperty<TLayoutProbe>("TLayoutProbeChild", "Caption",
                                 Setter([](TLayoutProbe* p, const LayoutValue& v, LayoutContext&) {
                                   p->Caption = LayoutString(v);
                                   // The field is the same as for the inherited setter, so only
                                   // the "(child)" mark tells which of the two ran.
                                   p->Record("Caption(child)=" + p->Caption);
                                 }));
  // The field lives in TLayoutProbe, but the property is registered for the child only, so Extra
  // on a plain TLayoutProbe is an unknown property.
  RegisterProperty<TLayoutProbe>("TLayoutProbeChild", "Extra",
                                 Setter([](TLayoutProbe* p, const LayoutValue& v, LayoutContext&) {
                                   p->Extra = LayoutInteger(v);
                                   p->Record("Extra=" + std::to_string(p->Extra));
                                 }));
}
