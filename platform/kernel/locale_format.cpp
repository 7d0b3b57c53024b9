#include "locale_format.h"

#include <cwchar>
#include <vector>

namespace platform {

namespace {

bool IsOneOf(char c, std::string_view set) { return set.find(c) != std::string_view::npos; }

// A strftime format split into literal text and conversions.
struct Token {
  bool conversion = false;
  char letter = 0;     // conversion letter, E and O modifiers dropped
  bool noPad = false;  // the '-' flag
  std::string_view literal;
};

std::vector<Token> Tokenize(std::string_view fmt) {
  std::vector<Token> tokens;
  std::size_t i = 0;
  while (i < fmt.size()) {
    if (fmt[i] != '%') {
      std::size_t end = fmt.find('%', i);
      if (end == std::string_view::npos) end = fmt.size();
      tokens.push_back({false, 0, false, fmt.substr(i, end - i)});
      i = end;
      continue;
    }
    std::size_t j = i + 1;
    if (j < fmt.size() && fmt[j] == '%') {
      tokens.push_back({false, 0, false, fmt.substr(j, 1)});
      i = j + 1;
      continue;
    }
    Token token{true, 0, false, {}};
    while (j < fmt.size() && IsOneOf(fmt[j], "_-0^#")) {
      token.noPad = token.noPad || fmt[j] == '-';
      ++j;
    }
    while (j < fmt.size() && fmt[j] >= '0' && fmt[j] <= '9') ++j;
    if (j < fmt.size() && (fmt[j] == 'E' || fmt[j] == 'O')) ++j;
    if (j >= fmt.size()) {  // a lone '%' at the end stands for itself
      tokens.push_back({false, 0, false, fmt.substr(i)});
      break;
    }
    token.letter = fmt[j];
    tokens.push_back(token);
    i = j + 1;
  }
  return tokens;
}

// Replaces the composite date conversions by what they stand for.
std::vector<Token> ExpandDate(std::string_view fmt) {
  std::vector<Token> expanded;
  for (const Token& token : Tokenize(fmt)) {
    std::string_view with;
    if (token.conversion && token.letter == 'D') with = "%m/%d/%y";
    if (token.conversion && token.letter == 'F') with = "%Y-%m-%d";
    if (with.empty()) {
      expanded.push_back(token);
      continue;
    }
    for (const Token& part : Tokenize(with)) expanded.push_back(part);
  }
  return expanded;
}

// The first character of text, whole even when it takes several bytes in the
// current locale's encoding.
std::string FirstChar(std::string_view text) {
  std::mbstate_t state{};
  std::size_t n = std::mbrlen(text.data(), text.size(), &state);
  if (n == 0 || n > text.size()) n = 1;
  return std::string(text.substr(0, n));
}

// The literal text that joins tokens[i] to the next conversion, and that
// conversion's index (tokens.size() when none follows).
std::string JoiningText(const std::vector<Token>& tokens, std::size_t i, std::size_t* next) {
  std::string text;
  std::size_t j = i + 1;
  for (; j < tokens.size() && !tokens[j].conversion; ++j) text.append(tokens[j].literal);
  *next = j;
  return text;
}

bool IsHour(char letter) { return IsOneOf(letter, "HIkl"); }
bool IsDateField(char letter) { return IsOneOf(letter, "demyYbBh"); }

}  // namespace

std::string TimeSeparatorFromFormat(std::string_view tFmt, std::string_view tFmtAmpm) {
  std::vector<Token> tokens = Tokenize(tFmt);
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    const Token& token = tokens[i];
    if (!token.conversion) continue;
    if (token.letter == 'T' || token.letter == 'R') return ":";
    // %r is the locale's 12-hour format; strftime uses "%I:%M:%S %p" when it has none.
    if (token.letter == 'r') return tFmtAmpm.empty() ? ":" : TimeSeparatorFromFormat(tFmtAmpm, "");
    if (!IsHour(token.letter)) continue;
    std::size_t next;
    std::string joining = JoiningText(tokens, i, &next);
    if (next < tokens.size() && tokens[next].letter == 'M' && !joining.empty()) {
      return FirstChar(joining);
    }
  }
  return {};
}

std::string DateSeparatorFromFormat(std::string_view dFmt) {
  std::vector<Token> tokens = ExpandDate(dFmt);
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    if (!tokens[i].conversion || !IsDateField(tokens[i].letter)) continue;
    std::size_t next;
    std::string joining = JoiningText(tokens, i, &next);
    if (next < tokens.size() && IsDateField(tokens[next].letter) && !joining.empty()) {
      return FirstChar(joining);
    }
  }
  return {};
}

std::string ShortDateFromFormat(std::string_view dFmt) {
  std::string picture;
  for (const Token& token : ExpandDate(dFmt)) {
    if (!token.conversion) {
      // Letters and quotes would read as picture elements: they go in quotes.
      bool quoted = false;
      for (char c : token.literal) {
        bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        if ((letter || c == '\'') != quoted) {
          picture += '\'';
          quoted = !quoted;
        }
        picture += c == '\'' ? std::string("''") : std::string(1, c);
      }
      if (quoted) picture += '\'';
      continue;
    }
    switch (token.letter) {
      case 'd':
        picture += token.noPad ? "d" : "dd";
        break;
      case 'e':
        picture += "d";
        break;
      case 'm':
        picture += token.noPad ? "M" : "MM";
        break;
      case 'y':
        picture += "yy";
        break;
      case 'Y':
        picture += "yyyy";
        break;
      case 'b':
      case 'h':
        picture += "MMM";
        break;
      case 'B':
        picture += "MMMM";
        break;
      case 'a':
        picture += "ddd";
        break;
      case 'A':
        picture += "dddd";
        break;
      default:
        return {};  // no picture element for it: let the caller's default apply
    }
  }
  return picture;
}

}  // namespace platform
