#include "support/LayoutParser.h"

#include <cctype>
#include <charconv>
#include <string_view>

#include "SysUtils.h"

namespace {

// Deep enough for any form; shallow enough that a broken layout cannot
// exhaust the stack.
constexpr int kMaxDepth = 200;

enum class TokenKind { Identifier, Integer, String, Punct, End };

struct Token {
  TokenKind kind = TokenKind::End;
  std::string text;  // identifier, string contents, digits, or the punctuation
  long long integer = 0;
  int line = 1;
};

[[noreturn]] void Fail(int line, const std::string& message) {
  throw EReadError(Format("Layout line %d: %s", line, message.c_str()));
}

std::string Describe(const Token& t) {
  switch (t.kind) {
    case TokenKind::Identifier:
      return t.text;
    case TokenKind::Integer:
      return t.text;
    case TokenKind::String:
      return "string \"" + t.text + "\"";
    case TokenKind::Punct:
      return "'" + t.text + "'";
    case TokenKind::End:
      break;
  }
  return "end of text";
}

bool IsIdentStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
bool IsIdentChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

class Tokenizer {
 public:
  explicit Tokenizer(const std::string& text) : text_(text) {
    if (text_.compare(0, 3, "\xEF\xBB\xBF") == 0) pos_ = 3;
  }

  Token Next() {
    SkipBlanksAndComments();
    Token t;
    t.line = line_;
    if (pos_ >= text_.size()) return t;
    const char c = text_[pos_];
    if (IsIdentStart(c)) {
      t.kind = TokenKind::Identifier;
      t.text = TakeWhile(IsIdentChar);
    } else if (IsDigit(c) || (c == '-' && pos_ + 1 < text_.size() && IsDigit(text_[pos_ + 1]))) {
      ReadInteger(t);
    } else if (c == '"') {
      ReadString(t);
    } else if (std::string_view(":{}=.[](),").find(c) != std::string_view::npos) {
      t.kind = TokenKind::Punct;
      t.text = std::string(1, c);
      ++pos_;
    } else {
      const auto u = static_cast<unsigned char>(c);
      if (std::isprint(u))
        Fail(line_, Format("unexpected character '%c'", c));
      else
        Fail(line_, Format("unexpected character 0x%02X", u));
    }
    return t;
  }

 private:
  void SkipBlanksAndComments() {
    while (pos_ < text_.size()) {
      const char c = text_[pos_];
      if (c == '\n') {
        ++line_;
        ++pos_;
      } else if (c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v') {
        ++pos_;
      } else if (c == '#') {
        while (pos_ < text_.size() && text_[pos_] != '\n') ++pos_;
      } else {
        break;
      }
    }
  }

  template <class Pred>
  std::string TakeWhile(Pred pred) {
    const std::size_t start = pos_;
    while (pos_ < text_.size() && pred(text_[pos_])) ++pos_;
    return text_.substr(start, pos_ - start);
  }

  void ReadInteger(Token& t) {
    const std::size_t start = pos_;
    if (text_[pos_] == '-') ++pos_;
    TakeWhile(IsDigit);
    if (pos_ < text_.size() && IsIdentChar(text_[pos_])) {
      TakeWhile(IsIdentChar);
      Fail(line_, "invalid number " + text_.substr(start, pos_ - start));
    }
    t.kind = TokenKind::Integer;
    t.text = text_.substr(start, pos_ - start);
    const char* first = t.text.data();
    const char* last = first + t.text.size();
    auto [end, error] = std::from_chars(first, last, t.integer);
    if (error != std::errc() || end != last) Fail(line_, "integer " + t.text + " out of range");
  }

  void ReadString(Token& t) {
    const int startLine = line_;
    ++pos_;  // opening quote
    t.kind = TokenKind::String;
    for (;;) {
      if (pos_ >= text_.size() || text_[pos_] == '\n') Fail(startLine, "unterminated string");
      const char c = text_[pos_++];
      if (c == '"') return;
      if (c == '\\') {
        if (pos_ < text_.size() && (text_[pos_] == '"' || text_[pos_] == '\\')) {
          t.text += text_[pos_++];
          continue;
        }
        if (pos_ >= text_.size() || text_[pos_] == '\n') Fail(startLine, "unterminated string");
        Fail(line_, Format("invalid escape \\%c in a string (only \\\" and \\\\)", text_[pos_]));
      }
      t.text += c;
    }
  }

  const std::string& text_;
  std::size_t pos_ = 0;
  int line_ = 1;
};

class Parser {
 public:
  explicit Parser(const std::string& text) : tokens_(text) {}

  LayoutObject ParseRoot() {
    const Token name = tokens_.Next();
    if (name.kind != TokenKind::Identifier)
      Fail(name.line, "object expected, found " + Describe(name));
    LayoutObject root = ParseObject(name, 0);
    const Token rest = tokens_.Next();
    if (rest.kind != TokenKind::End)
      Fail(rest.line, "end of text expected after the root object, found " + Describe(rest));
    return root;
  }

 private:
  static bool IsPunct(const Token& t, char c) {
    return t.kind == TokenKind::Punct && t.text[0] == c;
  }

  // The name has been read; the ':' is next.
  LayoutObject ParseObject(const Token& name, int depth) {
    if (depth > kMaxDepth) Fail(name.line, "objects nested too deeply");
    LayoutObject object;
    object.name = name.text;
    object.line = name.line;
    const Token colon = tokens_.Next();
    if (!IsPunct(colon, ':'))
      Fail(colon.line, "':' expected after " + name.text + ", found " + Describe(colon));
    ParseObjectAfterColon(object, depth);
    return object;
  }

  void ParseObjectAfterColon(LayoutObject& object, int depth) {
    const Token cls = tokens_.Next();
    if (cls.kind != TokenKind::Identifier)
      Fail(cls.line, "class name expected after " + object.name + ":, found " + Describe(cls));
    object.className = cls.text;
    const Token open = tokens_.Next();
    if (!IsPunct(open, '{'))
      Fail(open.line, "'{' expected after " + object.name + ": " + object.className + ", found " +
                          Describe(open));
    for (;;) {
      const Token first = tokens_.Next();
      if (IsPunct(first, '}')) return;
      if (first.kind == TokenKind::End)
        Fail(first.line, Format("'}' expected to close %s (line %d), found end of text",
                                object.name.c_str(), object.line));
      if (first.kind != TokenKind::Identifier)
        Fail(first.line,
             "property or object expected in " + object.name + ", found " + Describe(first));
      const Token second = tokens_.Next();
      if (IsPunct(second, ':')) {
        if (depth + 1 > kMaxDepth) Fail(first.line, "objects nested too deeply");
        LayoutObject child;
        child.name = first.text;
        child.line = first.line;
        ParseObjectAfterColon(child, depth + 1);
        object.children.push_back(std::move(child));
      } else if (IsPunct(second, '=') || IsPunct(second, '.')) {
        if (!object.children.empty())
          Fail(first.line, "property " + first.text + " of " + object.name +
                               " follows a child object; properties come first");
        object.properties.push_back(ParseProperty(first, second));
      } else {
        Fail(second.line,
             "'=' or ':' expected after " + first.text + ", found " + Describe(second));
      }
    }
  }

  // first is the property's first name, after is the '=' or '.' that followed it.
  LayoutProperty ParseProperty(const Token& first, Token after) {
    LayoutProperty property;
    property.path = first.text;
    property.line = first.line;
    while (IsPunct(after, '.')) {
      const Token part = tokens_.Next();
      if (part.kind != TokenKind::Identifier)
        Fail(part.line, "name expected after " + property.path + "., found " + Describe(part));
      property.path += "." + part.text;
      after = tokens_.Next();
    }
    if (!IsPunct(after, '='))
      Fail(after.line, "'=' expected after " + property.path + ", found " + Describe(after));
    property.value = ParseValue(property.path);
    return property;
  }

  LayoutValue ParseValue(const std::string& path) {
    const Token t = tokens_.Next();
    LayoutValue value;
    switch (t.kind) {
      case TokenKind::Integer:
        value.kind = LayoutValue::Kind::Integer;
        value.integer = t.integer;
        return value;
      case TokenKind::String:
        value.kind = LayoutValue::Kind::String;
        value.text = t.text;
        return value;
      case TokenKind::Identifier:
        value.kind = LayoutValue::Kind::Identifier;
        value.text = t.text;
        return value;
      default:
        break;
    }
    if (IsPunct(t, '[')) {
      value.kind = LayoutValue::Kind::Set;
      value.items = ParseItems(TokenKind::Identifier, ']', "identifier", "set");
      return value;
    }
    if (IsPunct(t, '(')) {
      value.kind = LayoutValue::Kind::List;
      value.items = ParseItems(TokenKind::String, ')', "string", "list");
      return value;
    }
    Fail(t.line, "value expected for " + path + ", found " + Describe(t));
  }

  // After the opening bracket: items of one kind separated by commas, then close.
  std::vector<std::string> ParseItems(TokenKind kind, char close, const char* itemName,
                                      const char* what) {
    std::vector<std::string> items;
    Token t = tokens_.Next();
    if (IsPunct(t, close)) return items;
    for (;;) {
      if (t.kind != kind)
        Fail(t.line, Format("%s expected in a %s, found %s", itemName, what, Describe(t).c_str()));
      items.push_back(t.text);
      t = tokens_.Next();
      if (IsPunct(t, close)) return items;
      if (!IsPunct(t, ','))
        Fail(t.line,
             Format("',' or '%c' expected in a %s, found %s", close, what, Describe(t).c_str()));
      t = tokens_.Next();
    }
  }

  Tokenizer tokens_;
};

}  // namespace

LayoutObject ParseLayout(const std::string& text) { return Parser(text).ParseRoot(); }
