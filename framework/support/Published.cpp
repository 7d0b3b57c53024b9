#include "support/Published.h"

#include <typeinfo>
#include <unordered_map>
#include <utility>

#include <windows.h>

#include "support/LayoutParser.h"

namespace {

// Class and property names compare without regard to case, as identifiers do.
std::string Key(const std::string& name) { return LowerCase(name); }

struct ClassEntry {
  std::string name;
  std::string parent;
  TComponentFactory factory = nullptr;
  bool registered = false;  // false while only properties have been registered
  std::unordered_map<std::string, PropertySetter> properties;
};

// Function-local so that registrations from static initialisers of other
// units find it constructed.
std::unordered_map<std::string, ClassEntry>& Registry() {
  static std::unordered_map<std::string, ClassEntry> registry;
  return registry;
}

const ClassEntry* FindClass(const std::string& name) {
  auto found = Registry().find(Key(name));
  return found != Registry().end() && found->second.registered ? &found->second : nullptr;
}

[[noreturn]] void ClassNotFound(int line, const std::string& name) {
  throw EClassNotFound(Format("Layout line %d: Class %s not found", line, name.c_str()));
}

// The setter of path in the class or its nearest ancestor; nullptr when none
// has it. A class missing from the chain is a registration fault and named.
const PropertySetter* FindSetter(const std::string& className, const std::string& path, int line) {
  const std::string key = Key(path);
  std::string current = className;
  // Bounded by the number of classes, so a cycle in the chain cannot hang the reader.
  for (std::size_t steps = 0; !current.empty() && steps <= Registry().size(); ++steps) {
    const ClassEntry* entry = FindClass(current);
    if (!entry) ClassNotFound(line, current);
    auto found = entry->properties.find(key);
    if (found != entry->properties.end()) return &found->second;
    current = entry->parent;
  }
  return nullptr;
}

std::string DescribeValue(const LayoutValue& v) {
  switch (v.kind) {
    case LayoutValue::Kind::Integer:
      return "integer " + std::to_string(v.integer);
    case LayoutValue::Kind::String:
      return "string \"" + v.text + "\"";
    case LayoutValue::Kind::Identifier:
      return "identifier " + v.text;
    case LayoutValue::Kind::Set:
      return "a set";
    case LayoutValue::Kind::List:
      return "a list";
  }
  return "a value";
}

[[noreturn]] void WrongKind(const char* expected, const LayoutValue& v) {
  throw EReadError(
      Format("Invalid property value: %s expected, found %s", expected, DescribeValue(v).c_str()));
}

// Called inside a catch block: adds where the error arose to the reader's own
// errors and keeps their class. Errors of other classes (a timer the system
// cannot provide, say) pass on unchanged, since their class and message are
// what the user is shown.
[[noreturn]] void RethrowWithContext(const std::string& prefix) {
  try {
    throw;
  } catch (const EClassNotFound& e) {
    if (typeid(e) == typeid(EClassNotFound)) throw EClassNotFound(prefix + e.Message());
    throw;
  } catch (const EReadError& e) {
    if (typeid(e) == typeid(EReadError)) throw EReadError(prefix + e.Message());
    throw;
  } catch (const EComponentError& e) {
    if (typeid(e) == typeid(EComponentError)) throw EComponentError(prefix + e.Message());
    throw;
  }
}

// Reads one layout into its root.
//
// Order of calls: the root is marked csLoading, named (when it has no name
// yet) and given its properties. Each child object then, depth first in the
// stored order, is created with the root as owner (constructor, then
// AfterConstruction), marked csLoading, named, bound to the root's field,
// given its enclosing object through SetParentComponent, and given its
// properties; its own children follow. After the whole layout, references are
// resolved in the order they were read, so they may point forward. Loaded runs
// last: on each child in creation order, then on the root, whose Loaded ends
// its own csLoading. A handler such as OnCreate is the root's business after
// this returns.
//
// On an error the reader stops where it is: what it created stays owned by the
// root and goes with it.
class Reader final : public LayoutContext {
 public:
  explicit Reader(TComponent* root) : root_(root) {}

  void Read(const LayoutObject& top) {
    if (!SameText(top.className, root_->ClassName()))
      throw EReadError(Format("Layout line %d: A layout of %s cannot be read into %s", top.line,
                              top.className.c_str(), root_->ClassName()));
    root_->SetLoading(true);
    if (root_->Name().empty()) {
      try {
        root_->SetName(UniqueRootName(top.name));
      } catch (const Exception&) {
        RethrowWithContext(Format("Layout line %d: ", top.line));
      }
    }
    WriteProperties(root_, root_->ClassName(), top);
    for (const LayoutObject& child : top.children) ReadObject(child, root_);
    ResolveFixups();
    for (TComponent* c : created_)
      if (OwnedByRoot(c)) c->Loaded();
    root_->Loaded();
  }

  void Fixup(const std::string& componentName, std::function<void(TComponent*)> assign) override {
    fixups_.push_back({componentName, std::move(assign), line_, where_});
  }

  TNotifyEvent Method(const std::string& handlerName) override {
    TNotifyEvent handler = root_->MethodAddress(handlerName);
    if (!handler) throw EReadError(Format("Method %s not found", handlerName.c_str()));
    return handler;
  }

  TComponent* Root() override { return root_; }

 private:
  struct Pending {
    std::string target;
    std::function<void(TComponent*)> assign;
    int line;
    std::string where;
  };

  // As a second instance of a form would be named: Form1_1, Form1_2, ...
  std::string UniqueRootName(const std::string& name) const {
    const TComponent* owner = root_->Owner();
    auto taken = [&](const std::string& candidate) {
      const TComponent* other = owner ? owner->FindComponent(candidate) : nullptr;
      return other && other != root_;
    };
    if (!taken(name)) return name;
    for (int i = 1;; ++i) {
      std::string candidate = name + "_" + std::to_string(i);
      if (!taken(candidate)) return candidate;
    }
  }

  void ReadObject(const LayoutObject& node, TComponent* parent) {
    const ClassEntry* cls = FindClass(node.className);
    if (!cls) ClassNotFound(node.line, node.className);
    if (!cls->factory)
      throw EReadError(
          Format("Layout line %d: Class %s cannot be created", node.line, cls->name.c_str()));
    TComponent* component = cls->factory(root_);
    if (!component)
      throw EReadError(
          Format("Layout line %d: Class %s cannot be created", node.line, cls->name.c_str()));
    try {
      component->AfterConstruction();
    } catch (...) {
      Free(component);
      throw;
    }
    created_.push_back(component);
    component->SetLoading(true);
    try {
      component->SetName(node.name);
    } catch (const Exception&) {
      RethrowWithContext(Format("Layout line %d: ", node.line));
    }
    root_->SetFieldByName(node.name, component);
    component->SetParentComponent(parent);
    WriteProperties(component, cls->name, node);
    for (const LayoutObject& child : node.children) ReadObject(child, component);
  }

  void WriteProperties(TComponent* component, const std::string& className,
                       const LayoutObject& node) {
    for (const LayoutProperty& property : node.properties) {
      line_ = property.line;
      where_ = node.name + "." + property.path;
      const PropertySetter* setter = FindSetter(className, property.path, property.line);
      if (!setter)
        throw EReadError(Context(line_, where_) +
                         Format("Property %s does not exist", property.path.c_str()));
      try {
        (*setter)(component, property.value, *this);
      } catch (const Exception&) {
        RethrowWithContext(Context(line_, where_));
      }
    }
    line_ = 0;
    where_.clear();
  }

  static std::string Context(int line, const std::string& where) {
    // Empty for a reference asked for outside any property (by an assignment).
    if (where.empty()) return {};
    return Format("Layout line %d: Error reading %s: ", line, where.c_str());
  }

  TComponent* FindByName(const std::string& name) const {
    if (!root_->Name().empty() && SameText(root_->Name(), name)) return root_;
    return root_->FindComponent(name);
  }

  void ResolveFixups() {
    // Taken out first: an assignment may itself ask for a reference.
    while (!fixups_.empty()) {
      std::vector<Pending> pending = std::move(fixups_);
      fixups_.clear();
      for (Pending& fixup : pending) Resolve(fixup);
    }
  }

  void Resolve(Pending& fixup) {
    const std::string prefix = Context(fixup.line, fixup.where);
    TComponent* target = FindByName(fixup.target);
    if (!target)
      throw EReadError(prefix + Format("Unresolved reference to %s", fixup.target.c_str()));
    try {
      fixup.assign(target);
    } catch (const Exception&) {
      RethrowWithContext(prefix);
    }
  }

  // A component may have been freed by another's property or Loaded since it
  // was created; such a one gets no Loaded.
  bool OwnedByRoot(const TComponent* component) const {
    for (int i = 0; i < root_->ComponentCount(); ++i)
      if (root_->Components(i) == component) return true;
    return false;
  }

  TComponent* root_;
  std::vector<TComponent*> created_;
  std::vector<Pending> fixups_;
  // The property being written, for the references it asks for.
  int line_ = 0;
  std::string where_;
};

}  // namespace

void RegisterClass(const std::string& className, const std::string& parentClass,
                   TComponentFactory factory) {
  ClassEntry& entry = Registry()[Key(className)];
  entry.name = className;
  entry.parent = parentClass;
  entry.factory = factory;
  entry.registered = true;
}

void RegisterProperty(const std::string& className, const std::string& path,
                      PropertySetter setter) {
  ClassEntry& entry = Registry()[Key(className)];
  if (entry.name.empty()) entry.name = className;
  entry.properties[Key(path)] = std::move(setter);
}

long long LayoutInteger(const LayoutValue& v) {
  if (v.kind != LayoutValue::Kind::Integer) WrongKind("an integer", v);
  return v.integer;
}

const std::string& LayoutString(const LayoutValue& v) {
  if (v.kind != LayoutValue::Kind::String) WrongKind("a string", v);
  return v.text;
}

const std::string& LayoutIdentifier(const LayoutValue& v) {
  if (v.kind != LayoutValue::Kind::Identifier) WrongKind("an identifier", v);
  return v.text;
}

bool LayoutBoolean(const LayoutValue& v) {
  if (v.kind == LayoutValue::Kind::Identifier) {
    if (SameText(v.text, "True")) return true;
    if (SameText(v.text, "False")) return false;
  }
  WrongKind("True or False", v);
}

void ReadLayout(TComponent* root, const std::string& text) {
  const LayoutObject top = ParseLayout(text);
  Reader(root).Read(top);
}

void ReadLayoutResource(TComponent* root, const std::string& resourceName) {
  const HMODULE module = GetModuleHandleA(nullptr);
  const HRSRC found = FindResourceA(module, resourceName.c_str(), RT_RCDATA);
  const HGLOBAL loaded = found ? LoadResource(module, found) : 0;
  const void* data = loaded ? LockResource(loaded) : nullptr;
  if (!data) throw EResNotFound(Format("Resource %s not found", resourceName.c_str()));
  const DWORD size = SizeofResource(module, found);
  ReadLayout(root, std::string(static_cast<const char*>(data), size));
}
