#include "support/FrameworkClasses.h"

#include "ExtCtrls.h"
#include "Forms.h"
#include "Menus.h"
#include "support/Published.h"

namespace {

template <class T>
using Setter = std::function<void(T*, const LayoutValue&, LayoutContext&)>;

template <class T>
void Property(const char* className, const char* path, Setter<T> setter) {
  RegisterProperty<T>(className, path, std::move(setter));
}

template <class T>
void IntProperty(const char* className, const char* path, void (*set)(T*, int)) {
  Property<T>(className, path, [set](T* c, const LayoutValue& v, LayoutContext&) {
    set(c, static_cast<int>(LayoutInteger(v)));
  });
}

// The identifiers of an enumeration or of a set's elements, with their values.
template <class E>
struct Named {
  const char* name;
  E value;
};

template <class E, std::size_t N>
E ValueOf(const std::string& id, const Named<E> (&names)[N]) {
  for (const Named<E>& n : names)
    if (id == n.name) return n.value;
  throw EReadError(Format("Invalid property value %s", id.c_str()));
}

template <class E, std::size_t N>
E EnumOf(const LayoutValue& v, const Named<E> (&names)[N]) {
  return ValueOf(LayoutIdentifier(v), names);
}

// A set of flags: "[a, b]" gives the bits of a and b.
template <class E, std::size_t N>
unsigned SetOf(const LayoutValue& v, const char* path, const Named<E> (&names)[N]) {
  if (v.kind != LayoutValue::Kind::Set)
    throw EReadError(Format("Invalid property value for %s", path));
  unsigned bits = 0;
  for (const std::string& id : v.items) bits |= ValueOf(id, names);
  return bits;
}

constexpr Named<TBorderStyle> kBorderStyles[] = {
    {"bsNone", bsNone},     {"bsSingle", bsSingle},         {"bsSizeable", bsSizeable},
    {"bsDialog", bsDialog}, {"bsToolWindow", bsToolWindow}, {"bsSizeToolWin", bsSizeToolWin}};
constexpr Named<TColor> kColors[] = {{"clBtnFace", clBtnFace},
                                     {"clWindowText", clWindowText},
                                     {"clWindow", clWindow},
                                     {"clBlack", clBlack},
                                     {"clWhite", clWhite}};
constexpr Named<BYTE> kCharsets[] = {{"DEFAULT_CHARSET", DEFAULT_CHARSET}};
constexpr Named<unsigned> kFontStyles[] = {{"fsBold", fsBold},
                                           {"fsItalic", fsItalic},
                                           {"fsUnderline", fsUnderline},
                                           {"fsStrikeOut", fsStrikeOut}};
constexpr Named<unsigned> kBorderIcons[] = {{"biSystemMenu", biSystemMenu},
                                            {"biMinimize", biMinimize},
                                            {"biMaximize", biMaximize},
                                            {"biHelp", biHelp}};
constexpr Named<TPosition> kPositions[] = {{"poDesigned", poDesigned},
                                           {"poDefault", poDefault},
                                           {"poDefaultPosOnly", poDefaultPosOnly},
                                           {"poDefaultSizeOnly", poDefaultSizeOnly},
                                           {"poScreenCenter", poScreenCenter},
                                           {"poDesktopCenter", poDesktopCenter}};

TBorderStyle BorderStyleOf(const LayoutValue& v) { return EnumOf(v, kBorderStyles); }

TColor ColorOf(const LayoutValue& v) {
  if (v.kind == LayoutValue::Kind::Integer) return static_cast<TColor>(v.integer);
  return EnumOf(v, kColors);
}

template <class T>
void EventProperty(const char* className, const char* path, TNotifyEvent T::*field) {
  Property<T>(className, path, [field](T* c, const LayoutValue& v, LayoutContext& x) {
    c->*field = x.Method(LayoutIdentifier(v));
  });
}

void RegisterFontProperties(const char* className) {
  Property<TControl>(className, "Font.Name", [](TControl* c, const LayoutValue& v, LayoutContext&) {
    c->Font()->Name = LayoutString(v);
  });
  Property<TControl>(className, "Font.Height",
                     [](TControl* c, const LayoutValue& v, LayoutContext&) {
                       c->Font()->Height = static_cast<int>(LayoutInteger(v));
                     });
  Property<TControl>(
      className, "Font.Charset", [](TControl* c, const LayoutValue& v, LayoutContext&) {
        c->Font()->Charset = v.kind == LayoutValue::Kind::Integer ? static_cast<BYTE>(v.integer)
                                                                  : EnumOf(v, kCharsets);
      });
  Property<TControl>(
      className, "Font.Color",
      [](TControl* c, const LayoutValue& v, LayoutContext&) { c->Font()->Color = ColorOf(v); });
  Property<TControl>(className, "Font.Style",
                     [](TControl* c, const LayoutValue& v, LayoutContext&) {
                       c->Font()->Style = SetOf(v, "Font.Style", kFontStyles);
                     });
}

void RegisterControls() {
  RegisterClass("TComponent", "", nullptr);
  RegisterClass("TControl", "TComponent", nullptr);
  RegisterClass("TWinControl", "TControl", nullptr);
  IntProperty<TControl>("TControl", "Left", [](TControl* c, int v) { c->SetLeft(v); });
  IntProperty<TControl>("TControl", "Top", [](TControl* c, int v) { c->SetTop(v); });
  IntProperty<TControl>("TControl", "Width", [](TControl* c, int v) { c->SetWidth(v); });
  IntProperty<TControl>("TControl", "Height", [](TControl* c, int v) { c->SetHeight(v); });
  Property<TControl>("TControl", "Caption", [](TControl* c, const LayoutValue& v, LayoutContext&) {
    c->SetText(LayoutString(v));
  });
  Property<TControl>("TControl", "Visible", [](TControl* c, const LayoutValue& v, LayoutContext&) {
    c->SetVisible(LayoutBoolean(v));
  });
  EventProperty<TControl>("TControl", "OnClick", &TControl::OnClick);
  RegisterFontProperties("TControl");
  IntProperty<TWinControl>("TWinControl", "TabOrder",
                           [](TWinControl* c, int v) { c->SetTabOrder(v); });
  Property<TWinControl>(
      "TWinControl", "TabStop",
      [](TWinControl* c, const LayoutValue& v, LayoutContext&) { c->TabStop = LayoutBoolean(v); });

  RegisterClass("TLabel", "TWinControl", &CreateComponentOf<TLabel>);
  Property<TLabel>("TLabel", "AutoSize", [](TLabel* c, const LayoutValue& v, LayoutContext&) {
    c->AutoSize = LayoutBoolean(v);
  });
  RegisterClass("TEdit", "TWinControl", &CreateComponentOf<TEdit>);
  Property<TEdit>("TEdit", "Text", [](TEdit* c, const LayoutValue& v, LayoutContext&) {
    c->SetText(LayoutString(v));
  });
  Property<TEdit>("TEdit", "BorderStyle", [](TEdit* c, const LayoutValue& v, LayoutContext&) {
    c->BorderStyle = BorderStyleOf(v);
  });
  RegisterClass("TButton", "TWinControl", &CreateComponentOf<TButton>);
}

void RegisterForm() {
  RegisterClass("TForm", "TWinControl", nullptr);
  IntProperty<TForm>("TForm", "ClientWidth", [](TForm* f, int v) { f->SetClientWidth(v); });
  IntProperty<TForm>("TForm", "ClientHeight", [](TForm* f, int v) { f->SetClientHeight(v); });
  IntProperty<TForm>("TForm", "PixelsPerInch", [](TForm* f, int v) { f->PixelsPerInch = v; });
  IntProperty<TForm>("TForm", "TextHeight", [](TForm* f, int v) { f->TextHeight = v; });
  Property<TForm>("TForm", "BorderStyle", [](TForm* f, const LayoutValue& v, LayoutContext&) {
    f->BorderStyle = BorderStyleOf(v);
  });
  Property<TForm>("TForm", "BorderIcons", [](TForm* f, const LayoutValue& v, LayoutContext&) {
    f->BorderIcons = SetOf(v, "BorderIcons", kBorderIcons);
  });
  Property<TForm>("TForm", "Position", [](TForm* f, const LayoutValue& v, LayoutContext&) {
    f->Position = EnumOf(v, kPositions);
  });
  Property<TForm>("TForm", "Color",
                  [](TForm* f, const LayoutValue& v, LayoutContext&) { f->Color = ColorOf(v); });
  Property<TForm>("TForm", "OldCreateOrder", [](TForm* f, const LayoutValue& v, LayoutContext&) {
    f->OldCreateOrder = LayoutBoolean(v);
  });
  EventProperty<TForm>("TForm", "OnCreate", &TForm::OnCreate);
}

void RegisterNonVisual() {
  RegisterClass("TTimer", "TComponent", &CreateComponentOf<TTimer>);
  Property<TTimer>("TTimer", "Interval", [](TTimer* t, const LayoutValue& v, LayoutContext&) {
    t->SetInterval(static_cast<UINT>(LayoutInteger(v)));
  });
  Property<TTimer>("TTimer", "Enabled", [](TTimer* t, const LayoutValue& v, LayoutContext&) {
    t->SetEnabled(LayoutBoolean(v));
  });
  Property<TTimer>("TTimer", "OnTimer", [](TTimer* t, const LayoutValue& v, LayoutContext& x) {
    t->SetOnTimer(x.Method(LayoutIdentifier(v)));
  });

  RegisterClass("TMenu", "TComponent", nullptr);
  RegisterClass("TPopupMenu", "TMenu", &CreateComponentOf<TPopupMenu>);
  Property<TPopupMenu>(
      "TPopupMenu", "AutoPopup",
      [](TPopupMenu* m, const LayoutValue& v, LayoutContext&) { m->AutoPopup = LayoutBoolean(v); });
  EventProperty<TPopupMenu>("TPopupMenu", "OnPopup", &TPopupMenu::OnPopup);
  RegisterClass("TMenuItem", "TComponent", &CreateComponentOf<TMenuItem>);
  Property<TMenuItem>(
      "TMenuItem", "Caption",
      [](TMenuItem* m, const LayoutValue& v, LayoutContext&) { m->Caption = LayoutString(v); });
  Property<TMenuItem>(
      "TMenuItem", "Enabled",
      [](TMenuItem* m, const LayoutValue& v, LayoutContext&) { m->Enabled = LayoutBoolean(v); });
  Property<TMenuItem>(
      "TMenuItem", "Visible",
      [](TMenuItem* m, const LayoutValue& v, LayoutContext&) { m->Visible = LayoutBoolean(v); });
  EventProperty<TMenuItem>("TMenuItem", "OnClick", &TMenuItem::OnClick);
}

}  // namespace

void RegisterFrameworkClasses() {
  static bool done = false;
  if (done) return;
  done = true;
  RegisterControls();
  RegisterForm();
  RegisterNonVisual();
}
