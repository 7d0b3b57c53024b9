#include "profile_text.h"

#include <algorithm>

namespace platform::profile {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

[[gnu::hot]] std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

constexpr std::string_view kBom = "\xEF\xBB\xBF";

std::size_t BomLength(std::string_view text) { return text.starts_with(kBom) ? kBom.size() : 0; }

char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// A line's bytes: [begin, contentEnd) is the line, [contentEnd, end) its line end.
struct Span {
  std::size_t begin;
  std::size_t contentEnd;
  std::size_t end;
};

std::vector<Span> SplitLines(std::string_view text) {
  std::vector<Span> lines;
  // A byte-order mark stands before the first line, so every edit keeps it.
  std::size_t begin = BomLength(text);
  while (begin < text.size()) {
    std::size_t nl = text.find('\n', begin);
    std::size_t end = nl == std::string_view::npos ? text.size() : nl + 1;
    std::size_t contentEnd = nl == std::string_view::npos ? text.size() : nl;
    if (contentEnd > begin && text[contentEnd - 1] == '\r') --contentEnd;
    lines.push_back({begin, contentEnd, end});
    begin = end;
  }
  return lines;
}

std::string_view LineEnd(std::string_view text) {
  std::size_t nl = text.find('\n');
  return nl != std::string_view::npos && nl > 0 && text[nl - 1] == '\r' ? "\r\n" : "\n";
}

// What to add after a last line that has no line end. A CR already there is
// read as the line's end, so it only needs the LF: after a whole line end it
// would turn into part of the line ("[Defaults]\r" would name "Defaults\r").
std::string_view EndOfLastLine(std::string_view text, std::string_view eol) {
  return !text.empty() && text.back() == '\r' ? "\n" : eol;
}

// Where a section and one of its keys stand, as line indexes.
struct Place {
  std::optional<std::size_t> header;
  std::size_t sectionEnd = 0;  // first line after the section
  std::optional<std::size_t> key;
  std::optional<std::size_t> lastKey;
};

Place Locate(std::string_view text, const std::vector<Span>& lines, std::string_view section,
             std::optional<std::string_view> key) {
  Place place;
  place.sectionEnd = lines.size();
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const Span& span = lines[i];
    ParsedLine line = ParseLine(text.substr(span.begin, span.contentEnd - span.begin));
    if (!place.header) {
      if (line.kind == LineKind::kSection && NamesEqual(line.name, section)) place.header = i;
      continue;
    }
    if (line.kind == LineKind::kSection) {
      place.sectionEnd = i;
      break;
    }
    if (line.kind != LineKind::kKey) continue;
    place.lastKey = i;
    if (!place.key && key && NamesEqual(line.name, *key)) place.key = i;
  }
  return place;
}

std::string Erase(std::string_view text, std::size_t begin, std::size_t end) {
  std::string result(text.substr(0, begin));
  result.append(text.substr(end));
  return result;
}

}  // namespace

[[gnu::hot]] bool NamesEqual(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](char x, char y) { return AsciiLower(x) == AsciiLower(y); });
}

[[gnu::hot]] ParsedLine ParseLine(std::string_view line) {
  std::string_view text = Trim(line);
  if (text.empty() || text.front() == ';') return {};
  if (text.front() == '[') {
    std::string_view inner = text.substr(1);
    inner = inner.substr(0, inner.find(']'));
    return {LineKind::kSection, Trim(inner), {}};
  }
  std::size_t eq = text.find('=');
  if (eq == std::string_view::npos) return {};
  return {LineKind::kKey, Trim(text.substr(0, eq)), Trim(text.substr(eq + 1))};
}

[[gnu::hot]] Lookup::Lookup(std::optional<std::string_view> section,
                            std::optional<std::string_view> key) {
  if (section) section_.emplace(*section);
  if (key) key_.emplace(*key);
}

[[gnu::hot]] bool Lookup::Feed(std::string_view text) {
  if (done_) return false;
  // Some editors write a UTF-8 byte-order mark; it is not part of the first line.
  if (first_) {
    first_ = false;
    text.remove_prefix(BomLength(text));
  }
  // Outside the section asked for, only a section header can matter: skip the
  // full parse of every other line, which a large file has most of.
  if (section_ && !inSection_) {
    std::size_t first = 0;
    while (first < text.size() && IsBlank(text[first])) ++first;
    if (first == text.size() || text[first] != '[') return true;
  }
  ParsedLine line = ParseLine(text);
  if (!section_) {
    if (line.kind == LineKind::kSection) AddName(line.name);
    return true;
  }
  if (line.kind == LineKind::kSection) {
    if (inSection_) {
      done_ = true;  // only the first section of the name counts
      return false;
    }
    inSection_ = NamesEqual(line.name, *section_);
    return true;
  }
  if (!inSection_ || line.kind != LineKind::kKey) return true;
  if (!key_) {
    AddName(line.name);
    return true;
  }
  if (!NamesEqual(line.name, *key_)) return true;
  value_.emplace(line.value);
  done_ = true;
  return false;
}

void Lookup::AddName(std::string_view name) {
  bool known = std::any_of(names_.begin(), names_.end(),
                           [name](const std::string& n) { return NamesEqual(n, name); });
  if (!known) names_.emplace_back(name);
}

std::string WithKeySet(std::string_view text, std::string_view section, std::string_view key,
                       std::string_view value) {
  const std::string_view eol = LineEnd(text);
  std::string entry(key);
  entry += '=';
  entry.append(value);

  std::vector<Span> lines = SplitLines(text);
  Place place = Locate(text, lines, section, key);
  std::string result;
  if (place.key) {
    const Span& span = lines[*place.key];
    result.assign(text.substr(0, span.begin));
    result += entry;
    result.append(text.substr(span.contentEnd));
    return result;
  }
  if (place.header) {
    const Span& after = lines[place.lastKey.value_or(*place.header)];
    bool hasLineEnd = text[after.end - 1] == '\n';
    result.assign(text.substr(0, after.end));
    if (!hasLineEnd) result += EndOfLastLine(text, eol);
    result += entry;
    result += eol;
    result.append(text.substr(after.end));
    return result;
  }
  result.assign(text);
  if (result.size() > BomLength(text) && result.back() != '\n') result += EndOfLastLine(text, eol);
  result += '[';
  result.append(section);
  result += ']';
  result += eol;
  result += entry;
  result += eol;
  return result;
}

std::string WithKeyDeleted(std::string_view text, std::string_view section, std::string_view key) {
  std::vector<Span> lines = SplitLines(text);
  Place place = Locate(text, lines, section, key);
  if (!place.key) return std::string(text);
  return Erase(text, lines[*place.key].begin, lines[*place.key].end);
}

std::string WithSectionDeleted(std::string_view text, std::string_view section) {
  std::vector<Span> lines = SplitLines(text);
  Place place = Locate(text, lines, section, std::nullopt);
  if (!place.header) return std::string(text);
  std::size_t end = place.sectionEnd < lines.size() ? lines[place.sectionEnd].begin : text.size();
  return Erase(text, lines[*place.header].begin, end);
}

}  // namespace platform::profile
