// The embedded main-window layout against the window's published tables.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "support/LayoutParser.h"
#include "Unit1.h"

namespace {

// Reads the layout from the running test executable itself, so the resource must be linked into
// it. A missing resource gives an empty string, which then goes to ParseLayout like any other
// text.
std::string EmbeddedLayout() {
  HMODULE module = GetModuleHandleA(nullptr);
  HRSRC res = FindResourceA(module, "TFORM1", RT_RCDATA);
  if (!res) return {};
  auto* data = static_cast<const char*>(LockResource(LoadResource(module, res)));
  // The length comes from the resource, since its data need not end in a zero byte.
  return std::string(data, SizeofResource(module, res));
}

// Each property as text: integers in decimal, strings quoted, sets in brackets.
std::map<std::string, std::string> Props(const LayoutObject& o) {
  // Keyed by path, so comparing two results ignores the stored order, and a path stored twice
  // keeps its last value.
  std::map<std::string, std::string> props;
  for (const LayoutProperty& p : o.properties) {
    const LayoutValue& v = p.value;
    std::string text;
    switch (v.kind) {
      case LayoutValue::Kind::Integer:
        text = std::to_string(v.integer);
        break;
      case LayoutValue::Kind::String:
        // The quotes keep a string apart from an identifier of the same letters. Quotes inside the
        // text are not doubled.
        text = "'" + v.text + "'";
        break;
      case LayoutValue::Kind::Identifier:
        text = v.text;
        break;
      case LayoutValue::Kind::Set:
      case LayoutValue::Kind::List:
        text = "[";
        // The comma goes before each item but the first, so two items give
        // "[biSystemMenu,biMinimize]" and no items give "[]".
        for (std::size_t i = 0; i < v.items.size(); ++i) text += (i ? "," : "") + v.items[i];
        text += "]";
        break;
    }
    props[p.path] = text;
  }
  return props;
}

// The child of that name, searched in the whole tree; fails the test when absent.
const LayoutObject* Find(const LayoutObject& parent, const std::string& name) {
  // Depth first: a child is checked before its own descendants, and the parent's own name is not
  // looked at. The result is null when no descendant matches, so callers assert before using it.
  // It points into the parent's tree and is valid only as long as that tree.
  for (const LayoutObject& child : parent.children) {
    if (child.name == name) return &child;
    if (const LayoutObject* deeper = Find(child, name)) return deeper;
  }
  return nullptr;
}

// One expected control. The text carries the same quotes that Props adds, so the two compare
// directly.
struct ControlRow {
  const char *name, *cls;
  int left, top, width, height;
  const char* text;   // quoted Caption or Text, "" for none
  int tabOrder;       // -1 for none
  const char* extra;  // "Prop=Value" or ""
};

// The rows must stay in the layout's stored order, because the test below checks each against the
// one before. Label4 has no stored caption, hence its empty text. The tab orders run from 0 at
// Button1 through the four edits to 5 at Button2.
const ControlRow kControls[] = {
    {"Label1", "TLabel", 3, 1, 54, 13, "'This PC will'", -1, ""},
    {"Label2", "TLabel", 30, 58, 3, 13, "':'", -1, ""},
    {"Label3", "TLabel", 63, 58, 3, 13, "':'", -1, ""},
    {"Label4", "TLabel", 3, 33, 3, 13, "", -1, ""},
    {"Label5", "TLabel", 3, 16, 45, 13, "'reboot at:'", -1, ""},
    {"Label6", "TLabel", 10, 48, 8, 13, "'H'", -1, ""},
    {"Label7", "TLabel", 42, 48, 9, 13, "'M'", -1, ""},
    {"Label8", "TLabel", 75, 48, 7, 13, "'S'", -1, ""},
    {"Button1", "TButton", 131, 8, 62, 21, "'&Hide'", 0, "OnClick=Button1Click"},
    {"Edit1", "TEdit", 3, 62, 25, 15, "'6'", 1, "BorderStyle=bsNone"},
    {"Edit2", "TEdit", 35, 62, 25, 15, "'00'", 2, "BorderStyle=bsNone"},
    {"Edit3", "TEdit", 67, 62, 25, 15, "'00'", 3, "BorderStyle=bsNone"},
    {"Edit4", "TEdit", 99, 62, 25, 15, "'AM'", 4, "BorderStyle=bsNone"},
    {"Button2", "TButton", 131, 57, 62, 21, "'Set'", 5, "OnClick=Button2Click"},
};

TEST(MainWindowLayout, WindowPropertiesMatchTheTable) {
  LayoutObject form = ParseLayout(EmbeddedLayout());
  EXPECT_EQ(form.name, "Form1");
  EXPECT_EQ(form.className, "TForm1");
  const std::map<std::string, std::string> expected = {
      {"Caption", "'Tovik - Dunmere Inc.'"},
      {"BorderStyle", "bsSingle"},
      {"BorderIcons", "[biSystemMenu,biMinimize]"},
      {"ClientWidth", "194"},
      {"ClientHeight", "80"},
      {"Left", "202"},
      {"Top", "133"},
      {"Position", "poDesktopCenter"},
      {"Color", "clBtnFace"},
      {"Font.Name", "'MS Sans Serif'"},
      {"Font.Height", "-11"},
      {"Font.Charset", "DEFAULT_CHARSET"},
      {"Font.Color", "clWindowText"},
      {"Font.Style", "[]"},
      {"PixelsPerInch", "96"},
      {"TextHeight", "13"},
      {"OldCreateOrder", "False"},
      {"OnCreate", "FormCreate"},
  };
  // Comparing whole maps makes an added property fail as well as a missing or changed one.
  EXPECT_EQ(Props(form), expected);
}

TEST(MainWindowLayout, ControlsInStoredOrderWithTheirPlacesAndTexts) {
  LayoutObject form = ParseLayout(EmbeddedLayout());
  const LayoutObject* previous = nullptr;
  for (const ControlRow& row : kControls) {
    SCOPED_TRACE(row.name);
    const LayoutObject* found = Find(form, row.name);
    ASSERT_NE(found, nullptr);
    const LayoutObject& c = *found;
    // The stored order is the creation order, so the order of the tab stops and windows.
    EXPECT_TRUE(!previous || previous < &c) << "stored after the row above it";
    // Addresses stand for positions here: in one contiguous array of children, a later element has
    // the higher address.
    previous = &c;
    EXPECT_EQ(c.className, row.cls);
    // A copy that may be changed, since looking up an absent name with [] inserts an empty string.
    // An absent Left thus fails the comparison below.
    std::map<std::string, std::string> p = Props(c);
    EXPECT_EQ(p["Left"], std::to_string(row.left));
    EXPECT_EQ(p["Top"], std::to_string(row.top));
    EXPECT_EQ(p["Width"], std::to_string(row.width));
    EXPECT_EQ(p["Height"], std::to_string(row.height));
    // Labels and buttons store Caption, edits store Text. With neither, as for Label4, the text is
    // empty and matches the table's "".
    std::string text = p.count("Caption") ? p["Caption"] : p.count("Text") ? p["Text"] : "";
    EXPECT_EQ(text, row.text);
    EXPECT_EQ(p.count("TabOrder") ? std::stoi(p["TabOrder"]) : -1, row.tabOrder);
    if (*row.extra) {
      std::string extra = row.extra;
      // Split at the first "=": "OnClick=Button1Click" looks up OnClick and expects Button1Click.
      auto eq = extra.find('=');
      EXPECT_EQ(p[extra.substr(0, eq)], extra.substr(eq + 1));
    }
  }
}

TEST(MainWindowLayout, NonVisualComponentsAndBindings) {
  LayoutObject form = ParseLayout(EmbeddedLayout());
  const LayoutObject* tray = Find(form, "wqTray1");
  const LayoutObject* timer = Find(form, "Timer1");
  const LayoutObject* menu = Find(form, "PopupMenu1");
  ASSERT_TRUE(tray && timer && menu);
  EXPECT_EQ(tray->className, "TwqTray");
  const std::map<std::string, std::string> trayProps = {
      {"IconResources", "[MAINICON]"},
      {"IconIndex", "0"},
      {"PopupMenu", "PopupMenu1"},
      {"Tip", "'Tovik will reboot soon...'"},
      {"DefaultFunction", "wqTray1DefaultFunction"}};
  EXPECT_EQ(Props(*tray), trayProps) << "Active, Icon, ShowMenu and SimpleFunction keep defaults";
  EXPECT_EQ(timer->className, "TTimer");
  // The handler is the only stored property, so the timer's interval must come from the
  // component's default.
  EXPECT_EQ(Props(*timer), (std::map<std::string, std::string>{{"OnTimer", "Timer1Timer"}}));
  EXPECT_EQ(menu->className, "TPopupMenu");
  EXPECT_TRUE(menu->properties.empty()) << "AutoPopup keeps its default";
  ASSERT_EQ(menu->children.size(), 1u);
  // Name and class are joined so that one comparison checks both.
  EXPECT_EQ(menu->children[0].name + ":" + menu->children[0].className, "Exit1:TMenuItem");
  EXPECT_EQ(Props(menu->children[0]), (std::map<std::string, std::string>{
                                          {"Caption", "'&Exit'"}, {"OnClick", "Exit1Click"}}));
}

// Every stored component has its field in the form's table and every stored
// event names a handler there, and the other way round: nothing is left unbound.
TEST(MainWindowLayout, FormTableAndLayoutNameTheSameComponentsAndHandlers) {
  LayoutObject form = ParseLayout(EmbeddedLayout());
  std::set<std::string> storedComponents, storedHandlers;
  // A lambda cannot name itself, so it receives itself as an argument. The explicit void return
  // type is needed for the recursive call to compile.
  auto collect = [&](auto& self, const LayoutObject& o) -> void {
    for (const LayoutProperty& p : o.properties)
      if (p.path.starts_with("On") || p.path == "DefaultFunction" || p.path == "SimpleFunction")
        storedHandlers.insert(p.value.text);
    for (const LayoutObject& child : o.children) {
      // Only children are inserted, so Form1 itself is not expected among the fields. The
      // recursion is what reaches Exit1 inside PopupMenu1.
      storedComponents.insert(child.name);
      self(self, child);
    }
  };
  collect(collect, form);
  std::set<std::string> fields, handlers;
  for (const TFormTable::Field& f : TForm1::Table.Fields()) fields.insert(f.name);
  for (const TFormTable::Handler& h : TForm1::Table.Handlers()) handlers.insert(h.name);
  // Sets drop duplicates, so a handler shared by several events counts once. Equality covers both
  // directions: a field without a component fails like a component without a field.
  EXPECT_EQ(fields, storedComponents);
  EXPECT_EQ(handlers, storedHandlers);
}

TEST(MainWindowLayout, IconAndVersionResourcesAreEmbedded) {
  HMODULE module = GetModuleHandleA(nullptr);
  HICON icon = LoadIconA(module, "MAINICON");
  EXPECT_NE(icon, nullptr);
  // An unknown name must give null, otherwise the check above would prove nothing.
  EXPECT_EQ(LoadIconA(module, "NOSUCHICON"), nullptr);
  HRSRC version = FindResourceA(module, MAKEINTRESOURCEA(1), RT_VERSION);
  ASSERT_NE(version, nullptr);
  std::string text(static_cast<const char*>(LockResource(LoadResource(module, version))),
                   SizeofResource(module, version));
  // Text in the stand-in's resource, UTF-16 in a Windows VS_VERSIONINFO.
  const auto holds = [&text](const std::string& ascii) {
    std::string utf16;
    // A zero byte after each character gives little-endian UTF-16, which is right for ASCII only:
    // "To" becomes 54 00 6F 00.
    for (char c : ascii) utf16 += std::string{c, '\0'};
    return text.find(ascii) != std::string::npos || text.find(utf16) != std::string::npos;
  };
  for (const char* item :
       {"ProductName", "Tovik", "ProductVersion", "1.0.0", "LegalCopyright", "Dunmere Inc."})
    EXPECT_TRUE(holds(item)) << item;
}

}  // namespace
