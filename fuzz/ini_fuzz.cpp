// The settings file on arbitrary bytes: the program's read of [Defaults] Time,
// a write of a new value, and a read back (ReadRebootTime, WriteRebootTime).
//
// Input: one byte n, then n bytes of the value to write, then the file.
// The value loses line breaks and NULs (a write refuses the first, a C string
// ends at the second) and its outer blanks (a read trims them).
//
// A UTF-8 byte-order mark at the start of the file stands before its first line.
//
// Properties:
// - the first read gives the value of the first Time key of the first
//   [Defaults] section, as the format's rules say, or the default;
// - the write leaves the file as it was but for one thing: the key's line
//   replaced (its line end kept), or the key's line added to the section, or
//   the section and the key's line added at the end; no temporary file stays;
// - the read after the write gives the value written.
#include <dirent.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "IniFiles.h"
#include "Unit1.h"
#include "seams.h"

namespace {

const char kDefaultTime[] = "6:00:00 AM";
constexpr std::size_t kReadLimit = 2047;  // TIniFile::ReadString's buffer

std::string folder;
std::string iniPath;

[[noreturn]] void Fail(const char* what, const std::string& detail) {
  std::fprintf(stderr, "PROPERTY FAILED: %s\n  %s\n", what, detail.c_str());
  std::abort();
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

// One line of the file: [begin, contentEnd) its text, [contentEnd, end) its line end.
struct Line {
  std::size_t begin, contentEnd, end;
};

constexpr std::string_view kBom = "\xEF\xBB\xBF";

std::size_t BomSize(std::string_view text) { return text.starts_with(kBom) ? kBom.size() : 0; }

template <class OnLine>
void ForLines(std::string_view text, OnLine onLine) {
  for (std::size_t begin = BomSize(text); begin < text.size();) {
    const std::size_t nl = text.find('\n', begin);
    const std::size_t end = nl == std::string_view::npos ? text.size() : nl + 1;
    std::size_t contentEnd = nl == std::string_view::npos ? text.size() : nl;
    if (contentEnd > begin && text[contentEnd - 1] == '\r') --contentEnd;
    if (!onLine(Line{begin, contentEnd, end})) return;
    begin = end;
  }
}

bool IsTimeKeyLine(std::string_view content) {
  const std::string_view t = Trim(content);
  if (t.empty() || t[0] == ';' || t[0] == '[') return false;
  const std::size_t eq = t.find('=');
  return eq != std::string_view::npos && SameName(Trim(t.substr(0, eq)), "Time");
}

// The value of the first Time key of the first [Defaults] section, from the
// format's rules: names without regard to case, blanks around names and values
// ignored, ';' lines are comments, key lines without '=' ignored.
std::optional<std::string> ExpectedValue(std::string_view text) {
  std::optional<std::string> value;
  bool inSection = false;
  ForLines(text, [&](const Line& line) {
    const std::string_view content = text.substr(line.begin, line.contentEnd - line.begin);
    const std::string_view t = Trim(content);
    if (t.empty() || t[0] == ';') return true;
    if (t[0] == '[') {
      if (inSection) return false;  // the first section of the name only
      std::string_view inner = t.substr(1);
      inner = inner.substr(0, inner.find(']'));
      inSection = SameName(Trim(inner), "Defaults");
      return true;
    }
    if (!inSection || !IsTimeKeyLine(content)) return true;
    value.emplace(Trim(t.substr(t.find('=') + 1)));
    return false;
  });
  return value;
}

// What the program reads: the stored value up to a NUL, cut as TIniFile cuts it.
std::string AsRead(const std::optional<std::string>& stored) {
  if (!stored) return kDefaultTime;
  std::string value = stored->substr(0, stored->find('\0'));
  if (value.size() > kReadLimit) value.resize(kReadLimit);
  return value;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFile(const std::string& path, std::string_view bytes) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size() || std::fclose(f) != 0)
    Fail("fuzzer set-up", "cannot write " + path);
}

std::string Quoted(std::string_view s) {
  std::string out = "\"";
  for (unsigned char c : s) {
    char buf[8];
    if (c >= 0x20 && c < 0x7F && c != '"' && c != '\\') {
      out += static_cast<char>(c);
    } else {
      std::snprintf(buf, sizeof buf, "\\x%02X", c);
      out += buf;
    }
  }
  return out + "\"";
}

// after == before with [from, to) replaced by middle, at some from with the
// text around it unchanged. Where the same bytes repeat, every place is tried.
bool IsOneInsertion(const std::string& before, const std::string& after, std::string_view middle,
                    bool atLineStart) {
  if (after.size() != before.size() + middle.size()) return false;
  std::size_t prefix = 0;
  while (prefix < before.size() && before[prefix] == after[prefix]) ++prefix;
  std::size_t suffix = 0;
  while (suffix < before.size() &&
         before[before.size() - 1 - suffix] == after[after.size() - 1 - suffix])
    ++suffix;
  for (std::size_t at = before.size() - suffix; at <= prefix; ++at) {
    if (atLineStart && at != BomSize(before) && (at == 0 || before[at - 1] != '\n')) continue;
    if (after.compare(at, middle.size(), middle) == 0) return true;
  }
  return false;
}

// The lines as a reader sees them: without their line ends.
std::vector<std::string_view> Contents(std::string_view text) {
  std::vector<std::string_view> lines;
  ForLines(text, [&](const Line& line) {
    lines.push_back(text.substr(line.begin, line.contentEnd - line.begin));
    return true;
  });
  return lines;
}

// The bytes can all be kept while a line still reads differently (a CR that
// ended the file followed by a new line end joins the line): so the lines as
// read must be the old ones with the key's line replaced or lines added.
bool SameLinesButTheKey(const std::string& before, const std::string& after,
                        const std::string& entry) {
  const std::vector<std::string_view> old = Contents(before);
  const std::vector<std::string_view> now = Contents(after);
  std::size_t i = 0;
  while (i < old.size() && i < now.size() && old[i] == now[i]) ++i;
  if (now.size() == old.size())  // replaced, or unchanged
    return i == old.size() ||
           (now[i] == entry && std::equal(old.begin() + i + 1, old.end(), now.begin() + i + 1));
  const std::size_t added = now.size() - old.size();
  if (now.size() < old.size() || added > 2) return false;
  if (now[i + added - 1] != entry || (added == 2 && now[i] != "[Defaults]")) return false;
  return std::equal(old.begin() + i, old.end(), now.begin() + i + added);
}

// The write changed only what it should; see the properties above.
void CheckOnlyTheKeyChanged(const std::string& before, const std::string& after,
                            const std::string& value, bool hadKey) {
  const std::string entry = "Time=" + value;
  if (!SameLinesButTheKey(before, after, entry))
    Fail("every other line reads as before", Quoted(before) + " -> " + Quoted(after));
  if (hadKey) {
    if (after == before) return;  // the line already held exactly this
    bool found = false;
    ForLines(before, [&](const Line& line) {
      const std::string_view content(before.data() + line.begin, line.contentEnd - line.begin);
      if (IsTimeKeyLine(content) && after.size() == before.size() - content.size() + entry.size() &&
          after.compare(0, line.begin, before, 0, line.begin) == 0 &&
          after.compare(line.begin, entry.size(), entry) == 0 &&
          after.compare(line.begin + entry.size(), std::string::npos, before, line.contentEnd,
                        std::string::npos) == 0)
        found = true;
      return !found;
    });
    if (!found) Fail("only the key's line changed", Quoted(before) + " -> " + Quoted(after));
    return;
  }
  const std::size_t nl = before.find('\n');
  const std::string eol =
      nl != std::string::npos && nl > 0 && before[nl - 1] == '\r' ? "\r\n" : "\n";
  const bool endsOpen = before.size() > BomSize(before) && before.back() != '\n';
  // A last line without a line end gets one: the LF alone after a CR.
  const std::string close = !endsOpen ? "" : before.back() == '\r' ? "\n" : eol;
  const bool ok =
      // The key added after the section's last key line (or its header)...
      IsOneInsertion(before, after, entry + eol, true) ||
      // ... which was the file's last line, without a line end.
      (endsOpen && after == before + close + entry + eol) ||
      // The section added at the end.
      after == before + close + "[Defaults]" + eol + entry + eol;
  if (!ok) Fail("only the key's line added", Quoted(before) + " -> " + Quoted(after));
}

void CheckNoTemporaryFiles() {
  DIR* dir = opendir(folder.c_str());
  if (!dir) Fail("fuzzer set-up", "cannot list " + folder);
  int entries = 0;
  std::string names;
  while (dirent* e = readdir(dir)) {
    const std::string name = e->d_name;
    if (name == "." || name == "..") continue;
    ++entries;
    names += name + " ";
  }
  closedir(dir);
  if (entries != 1) Fail("no temporary file stays beside the settings file", names);
}

// Removes the folders of earlier runs whose process is gone: a run that ends on
// a crash, or a -fork worker ended at the time limit, cleans up nothing.
void RemoveStaleFolders(const std::string& base, const std::string& prefix) {
  DIR* dir = opendir(base.c_str());
  if (!dir) return;
  while (dirent* e = readdir(dir)) {
    const std::string name = e->d_name;
    if (name.rfind(prefix, 0) != 0) continue;
    const long pid = std::strtol(name.c_str() + prefix.size(), nullptr, 10);
    if (pid <= 0 || kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;
    const std::string path = base + "/" + name;
    DIR* inner = opendir(path.c_str());
    while (dirent* f = inner ? readdir(inner) : nullptr)
      if (std::strcmp(f->d_name, ".") != 0 && std::strcmp(f->d_name, "..") != 0)
        unlink((path + "/" + f->d_name).c_str());
    if (inner) closedir(inner);
    rmdir(path.c_str());
  }
  closedir(dir);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // A memory-backed folder where there is one: the write syncs every time.
  const std::string base = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
  const std::string prefix = "tovik-ini-fuzz.";
  RemoveStaleFolders(base, prefix);
  folder = base + "/" + prefix + std::to_string(getpid());
  if (mkdir(folder.c_str(), 0700) != 0) Fail("fuzzer set-up", "cannot create " + folder);
  iniPath = folder + "/fuzz.INI";
  platform::SetModulePath(folder + "/fuzz.bin");  // the settings path follows the module's
  if (SettingsPath() != iniPath) Fail("fuzzer set-up", SettingsPath());
  std::atexit([] {
    unlink(iniPath.c_str());
    rmdir(folder.c_str());
  });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::size_t valueSize = std::min<std::size_t>(data[0], size - 1);
  std::string value;
  for (std::size_t i = 1; i <= valueSize; ++i) {
    const char c = static_cast<char>(data[i]);
    if (c != '\n' && c != '\r' && c != '\0') value += c;
  }
  value = std::string(Trim(value));
  const std::string before(reinterpret_cast<const char*>(data + 1 + valueSize),
                           size - 1 - valueSize);
  WriteFile(iniPath, before);

  const std::optional<std::string> stored = ExpectedValue(before);
  const std::string read = ReadRebootTime();
  if (read != AsRead(stored))
    Fail("the read gives the first Time of the first [Defaults]",
         Quoted(before) + ": read " + Quoted(read) + ", expected " + Quoted(AsRead(stored)));

  try {
    WriteRebootTime(value);
  } catch (const EIniFileException& error) {
    Fail("the write succeeds", error.Message());
  }
  const std::string after = ReadFile(iniPath);
  CheckOnlyTheKeyChanged(before, after, value, stored.has_value());
  CheckNoTemporaryFiles();

  const std::string again = ReadRebootTime();
  if (again != value)
    Fail("a write followed by a read gives the value back",
         Quoted(value) + " written, " + Quoted(again) + " read from " + Quoted(after));
  return 0;
}
