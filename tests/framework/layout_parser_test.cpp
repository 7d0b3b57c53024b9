#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/LayoutParser.h"

namespace {

using Kind = LayoutValue::Kind;

TEST(LayoutParser, BuildsTheObjectTreeWithLines) {
  const LayoutObject root = ParseLayout(
      "\xEF\xBB\xBF# leading comment\r\n"
      "Form1: TForm1 {\r\n"
      "  Caption = \"Tovik # not a comment\"  # a comment\r\n"
      "  Font.Name = \"MS Sans Serif\"\n"
      "  PopupMenu1: TPopupMenu {\n"
      "    Exit1: TMenuItem { Caption = \"&Exit\" OnClick = Exit1Click }\n"
      "  }\n"
      "  Label1: TLabel{Left=3}\n"
      "}\n");
  EXPECT_EQ(root.name, "Form1");
  EXPECT_EQ(root.className, "TForm1");
  EXPECT_EQ(root.line, 2);
  ASSERT_EQ(root.properties.size(), 2u);
  EXPECT_EQ(root.properties[0].path, "Caption");
  // A # inside quotes belongs to the string. Only the one after the closing quote starts a
  // comment.
  EXPECT_EQ(root.properties[0].value.text, "Tovik # not a comment");
  EXPECT_EQ(root.properties[0].line, 3);
  // A dotted name stays one property with the whole path; it does not become a nested object.
  EXPECT_EQ(root.properties[1].path, "Font.Name");
  EXPECT_EQ(root.properties[1].line, 4);

  ASSERT_EQ(root.children.size(), 2u);
  const LayoutObject& menu = root.children[0];
  EXPECT_EQ(menu.name, "PopupMenu1");
  EXPECT_EQ(menu.className, "TPopupMenu");
  EXPECT_EQ(menu.line, 5);
  ASSERT_EQ(menu.children.size(), 1u);
  const LayoutObject& item = menu.children[0];
  EXPECT_EQ(item.name, "Exit1");
  EXPECT_EQ(item.line, 6);
  ASSERT_EQ(item.properties.size(), 2u);
  EXPECT_EQ(item.properties[1].path, "OnClick");
  EXPECT_EQ(item.properties[1].value.kind, Kind::Identifier);
  EXPECT_EQ(item.properties[1].value.text, "Exit1Click");
  EXPECT_EQ(item.properties[1].line, 6);

  const LayoutObject& label = root.children[1];
  EXPECT_EQ(label.line, 8);
  ASSERT_EQ(label.properties.size(), 1u);
  EXPECT_EQ(label.properties[0].value.integer, 3);
}

// One value and what it must parse to. Fields its kind does not use are expected to be 0 or empty,
// so a value that also filled another field would fail.
struct ValueCase {
  const char* source;
  Kind kind;
  long long integer;
  const char* text;
  std::vector<std::string> items;
};

TEST(LayoutParser, ReadsEachValueShape) {
  // The lowest 64-bit integer has to parse although its digits without the sign exceed the largest
  // positive one. For the same reason C++ needs the expected value as -9223372036854775807LL - 1.
  const ValueCase cases[] = {
      {"202", Kind::Integer, 202, "", {}},
      {"-7", Kind::Integer, -7, "", {}},
      {"0", Kind::Integer, 0, "", {}},
      {"-9223372036854775808", Kind::Integer, -9223372036854775807LL - 1, "", {}},
      {R"("")", Kind::String, 0, "", {}},
      {R"("say \"hi\" \\ back")", Kind::String, 0, R"(say "hi" \ back)", {}},
      {"\"caf\xC3\xA9\"", Kind::String, 0, "caf\xC3\xA9", {}},
      {"bsSingle", Kind::Identifier, 0, "bsSingle", {}},
      {"[]", Kind::Set, 0, "", {}},
      {"[biSystemMenu, biMinimize]", Kind::Set, 0, "", {"biSystemMenu", "biMinimize"}},
      {"[ one ,\n two ]", Kind::Set, 0, "", {"one", "two"}},
      {"()", Kind::List, 0, "", {}},
      {R"(("MAINICON"))", Kind::List, 0, "", {"MAINICON"}},
      {R"(("a", "b,c"))", Kind::List, 0, "", {"a", "b,c"}},
  };
  for (const ValueCase& c : cases) {
    SCOPED_TRACE(c.source);
    // The value stands in a one-line root, so the closing brace right after it also shows that the
    // parser stops where the value ends.
    const LayoutObject root = ParseLayout(std::string("R: T { V = ") + c.source + " }");
    ASSERT_EQ(root.properties.size(), 1u);
    const LayoutValue& v = root.properties[0].value;
    EXPECT_EQ(v.kind, c.kind);
    EXPECT_EQ(v.integer, c.integer);
    EXPECT_EQ(v.text, c.text);
    EXPECT_EQ(v.items, c.items);
  }
}

TEST(LayoutParser, SyntaxErrorsGiveTheLine) {
  const std::pair<const char*, const char*> cases[] = {
      {"", "Layout line 1: object expected, found end of text"},
      {"# only a comment\n", "Layout line 2: object expected, found end of text"},
      {"R: T {\n  Caption = \"open\n}", "Layout line 2: unterminated string"},
      {"R: T {\n  Caption = \"bad \\n escape\"\n}",
       "Layout line 2: invalid escape \\n in a string (only \\\" and \\\\)"},
      {"R: T {\n  Left = 12px\n}", "Layout line 2: invalid number 12px"},
      {"R: T {\n  Left = 99999999999999999999\n}",
       "Layout line 2: integer 99999999999999999999 out of range"},
      {"R: T {\n  Left = - 3\n}", "Layout line 2: unexpected character '-'"},
      {"R: T {\n  Left = 3;\n}", "Layout line 2: unexpected character ';'"},
      {"R: T {\n  Left = \x01\n}", "Layout line 2: unexpected character 0x01"},
      {"R T {}", "Layout line 1: ':' expected after R, found T"},
      {"R: {}", "Layout line 1: class name expected after R:, found '{'"},
      {"R: T\n\n}", "Layout line 3: '{' expected after R: T, found '}'"},
      {"R: T {\n  Left 3\n}", "Layout line 2: '=' or ':' expected after Left, found 3"},
      {"R: T {\n  Left =\n}", "Layout line 3: value expected for Left, found '}'"},
      {"R: T {\n  Font. = 1\n}", "Layout line 2: name expected after Font., found '='"},
      {"R: T {\n  Font.Name \"x\"\n}",
       "Layout line 2: '=' expected after Font.Name, found "
       "string \"x\""},
      {"R: T {\n  \"x\" = 1\n}",
       "Layout line 2: property or object expected in R, found "
       "string \"x\""},
      {"R: T {\n  S = [a b]\n}", "Layout line 2: ',' or ']' expected in a set, found b"},
      {"R: T {\n  S = [a, 1]\n}", "Layout line 2: identifier expected in a set, found 1"},
      {"R: T {\n  S = [a,]\n}", "Layout line 2: identifier expected in a set, found ']'"},
      {"R: T {\n  L = (\"a\", b)\n}", "Layout line 2: string expected in a list, found b"},
      {"R: T {\n  L = (\"a\"\n}", "Layout line 3: ',' or ')' expected in a list, found '}'"},
      {"R: T {\n  C: U {\n  }\n",
       "Layout line 4: '}' expected to close R (line 1), found end of "
       "text"},
      {"R: T {}\nS: T {}", "Layout line 2: end of text expected after the root object, found S"},
      {"R: T {\n  C: U {}\n  Left = 1\n}",
       "Layout line 3: property Left of R follows a child object; properties come first"},
  };
  for (const auto& [text, message] : cases) {
    SCOPED_TRACE(text);
    try {
      ParseLayout(text);
      // Reached only when ParseLayout accepted the bad text. ADD_FAILURE records this and throws
      // nothing, so the handler below does not run.
      ADD_FAILURE() << "no error";
    } catch (const EReadError& e) {
      EXPECT_STREQ(e.ClassName(), "EReadError");
      EXPECT_EQ(e.Message(), message);
    }
  }
}

TEST(LayoutParser, RefusesNestingDeepEnoughToExhaustTheStack) {
  // None of the 100,001 opened objects is closed, so the depth check has to fire before the parser
  // meets the end of the text, where it would complain of a missing '}' instead.
  std::string text = "R: T {";
  for (int i = 0; i < 100000; ++i) text += " C: T {";
  try {
    ParseLayout(text);
    ADD_FAILURE() << "no error";
  } catch (const EReadError& e) {
    // Only part of the message is compared, so the permitted depth can change without touching
    // this test.
    EXPECT_NE(e.Message().find("objects nested too deeply"), std::string::npos) << e.Message();
  }
}

}  // namespace
