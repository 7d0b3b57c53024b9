/*
 * Builds settings text of an exact byte count from the key's two lines plus filler, and writes it
 * into a temporary folder. KeyOffset repeats IniText's layout arithmetic, so the two must change
 * together.
 */
#include "ini_sample.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace bench {

namespace {

std::string KeyLines(const std::string& time) { return "[Defaults]\nTime=" + time + "\n"; }

// `size` bytes of other settings: a section of keys, then a comment line that
// makes the length exact.
std::string Filler(std::size_t size) {
  std::string text;
  if (size == 0) return text;
  const std::string header = "[Other]\n";
  if (size >= header.size() + 2) text = header;
  for (int n = 0;; ++n) {
    char line[64];
    std::snprintf(line, sizeof line, "Entry%05d=a value of some thirty bytes\n", n);
    // Two bytes stay free for the shortest comment, a ";" and a line end. For 73 bytes: header 8,
    // one entry of 40, comment 25.
    if (text.size() + std::char_traits<char>::length(line) + 2 > size) break;
    text += line;
  }
  const std::size_t rest = size - text.size();
  if (rest == 1) return text + "\n";
  text += ';';
  text.append(rest - 2, '-');
  text += '\n';
  return text;
}

}  // namespace

std::string IniText(std::size_t size, KeyPlace place, const std::string& time) {
  const std::string key = KeyLines(time);
  // Without this check the unsigned subtraction below would wrap to a huge size.
  if (size < key.size()) throw std::invalid_argument("settings file too small for the key");
  const std::string other = Filler(size - key.size());
  return place == KeyPlace::kTop ? key + other : other + key;
}

std::size_t KeyOffset(std::size_t size, KeyPlace place, const std::string& time) {
  const std::size_t header = std::char_traits<char>::length("[Defaults]\n");
  // At size 100 with the default time the key takes 27 bytes: 100 - 27 + 11 = 84.
  return place == KeyPlace::kTop ? header : size - KeyLines(time).size() + header;
}

TempFolder::TempFolder() {
  const char* base = std::getenv("TMPDIR");
  std::string pattern = std::string(base && *base ? base : "/tmp") + "/tovik-bench-XXXXXX";
  // mkdtemp replaces the X's in place, so pattern then names the new folder.
  if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder");
  path_ = pattern;
}

TempFolder::~TempFolder() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

void TempFolder::Write(const std::string& name, const std::string& text) const {
  std::ofstream out(path_ + "/" + name, std::ios::binary | std::ios::trunc);
  out << text;
  // Buffered write errors show up only at the flush; a failed open is caught here too.
  if (!out.flush()) throw std::runtime_error("cannot write " + name);
}

}  // namespace bench
