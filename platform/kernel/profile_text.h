// The text rules of profile (INI) files, kept free of I/O so that reading and
// editing can be tested on strings.
//
// Reading follows how hand-edited files are read on Windows: section and key
// names compare without regard to (ASCII) case, blanks (space, tab) around names
// and values are ignored, a line whose first non-blank is ';' is a comment, lines
// end in LF or CRLF (a CR at the end of a line is never part of it), and key lines
// without '=' are ignored. Values keep their quotes. A UTF-8 byte-order mark at
// the start of the text is skipped when reading and kept by every edit. The first section of a name
// is the one used, and the first key of a name in it.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::profile {

bool NamesEqual(std::string_view a, std::string_view b);

enum class LineKind { kOther, kSection, kKey };

struct ParsedLine {
  LineKind kind = LineKind::kOther;
  std::string_view name;   // section or key name, blanks trimmed
  std::string_view value;  // key value, blanks trimmed
};

// One line without its line end.
ParsedLine ParseLine(std::string_view line);

// Calls onLine(line) for each line of text without its line end; stops early
// when onLine returns false.
template <typename OnLine>
void ForEachLine(std::string_view text, OnLine&& onLine) {
  std::size_t begin = 0;
  while (begin < text.size()) {
    std::size_t end = text.find('\n', begin);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(begin, end - begin);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (!onLine(line)) return;
    begin = end + 1;
  }
}

// Answers one read request from lines fed in file order, so that a reader can
// stop as soon as the answer is known. Without a section it lists the section
// names; without a key it lists the key names of the section; each name once.
class Lookup {
 public:
  Lookup(std::optional<std::string_view> section, std::optional<std::string_view> key);

  // Takes the next line (without its line end). False once further lines
  // cannot change the answer.
  bool Feed(std::string_view line);

  // The key's value, when a single key was asked for and found.
  const std::optional<std::string>& value() const { return value_; }
  const std::vector<std::string>& names() const { return names_; }

 private:
  void AddName(std::string_view name);

  std::optional<std::string> section_;
  std::optional<std::string> key_;
  bool first_ = true;
  bool inSection_ = false;
  bool done_ = false;
  std::optional<std::string> value_;
  std::vector<std::string> names_;
};

// The text after one change; every byte not part of the change stays as it was.
// Lines added use the file's line end: CRLF when its first line ends in CRLF,
// LF otherwise (and for an empty text).
//
// Setting replaces the whole line of an existing key with "key=value", keeping
// that line's line end; otherwise it adds the line after the section's last key
// line (or after its header), or appends "[section]" and the line at the end.
std::string WithKeySet(std::string_view text, std::string_view section, std::string_view key,
                       std::string_view value);
// Removes the key's line; the text unchanged when there is no such key.
std::string WithKeyDeleted(std::string_view text, std::string_view section, std::string_view key);
// Removes the section's header and every line up to the next section header.
std::string WithSectionDeleted(std::string_view text, std::string_view section);

}  // namespace platform::profile
