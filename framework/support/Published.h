// Published classes and properties, and the reader of stored layouts.
//
// A layout is a text of our own format, kept in resources/ and embedded as an
// RT_RCDATA resource named after the root's class:
//
//   # comment to the end of the line
//   Form1: TForm1 {
//     Caption = "Tovik - Dunmere Inc."     # string: "..." with \" and \\ escapes
//     Left = 202                           # integer (may be negative)
//     BorderStyle = bsSingle               # identifier (enum value, reference, handler)
//     BorderIcons = [biSystemMenu, biMinimize]   # set of identifiers
//     Font.Name = "MS Sans Serif"          # dotted path into a sub-object
//     OnCreate = FormCreate                # event: a handler of the root, by name
//     Label1: TLabel { Left = 3 }          # a child object: name, class, body
//     wqTray1: TwqTray {
//       IconResources = ("MAINICON")       # list of strings
//       PopupMenu = PopupMenu1             # reference to a component by name
//     }
//   }
//
// Reading: the root's own properties are written first; then each child object
// in the stored order: created by its class with the root as owner, marked
// csLoading, named, bound to the root's field of that name, given its parent
// object (SetParentComponent, for children nested in another child), and given
// its properties in their order; its own children follow. References are
// resolved after the whole layout is read; then Loaded runs on each created
// component in creation order. An unknown class, property, handler or reference
// raises EReadError (EClassNotFound for a class) naming it, with its line.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "Classes.h"

struct LayoutValue {
  enum class Kind { Integer, String, Identifier, Set, List };
  Kind kind = Kind::Integer;
  long long integer = 0;
  std::string text;                // String or Identifier
  std::vector<std::string> items;  // Set: identifiers; List: strings
};

class LayoutContext {
 public:
  virtual ~LayoutContext() = default;
  // Assigns the named component once the whole layout has been read.
  virtual void Fixup(const std::string& componentName, std::function<void(TComponent*)> assign) = 0;
  // The root's handler of that name; raises EReadError when it has none.
  virtual TNotifyEvent Method(const std::string& handlerName) = 0;
  virtual TComponent* Root() = 0;
};

// Writes one property. Raise EReadError for a value of the wrong kind.
using PropertySetter = std::function<void(TComponent*, const LayoutValue&, LayoutContext&)>;
using TComponentFactory = TComponent* (*)(TComponent* owner);

// A class known to the reader; parentClass ("" for none) supplies inherited
// properties. factory may be nullptr for a class that is only a base.
void RegisterClass(const std::string& className, const std::string& parentClass,
                   TComponentFactory factory);
// path: "Caption", or "Font.Name" for a sub-object's property.
void RegisterProperty(const std::string& className, const std::string& path, PropertySetter setter);

template <class T>
TComponent* CreateComponentOf(TComponent* owner) {
  return new T(owner);
}

// Helpers for the common property shapes.
template <class T>
void RegisterProperty(const std::string& className, const std::string& path,
                      std::function<void(T*, const LayoutValue&, LayoutContext&)> setter) {
  RegisterProperty(className, path,
                   PropertySetter([setter](TComponent* c, const LayoutValue& v, LayoutContext& x) {
                     setter(static_cast<T*>(c), v, x);
                   }));
}
// Raise EReadError unless the value has that kind; return it.
long long LayoutInteger(const LayoutValue& v);
const std::string& LayoutString(const LayoutValue& v);
const std::string& LayoutIdentifier(const LayoutValue& v);
bool LayoutBoolean(const LayoutValue& v);  // identifiers True / False

// Reads the layout text into root as described above.
void ReadLayout(TComponent* root, const std::string& text);
// Reads the RT_RCDATA resource of that name from the executable; raises
// EResNotFound "Resource %s not found" when there is none.
void ReadLayoutResource(TComponent* root, const std::string& resourceName);
