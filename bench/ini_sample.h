// Settings files of a given size for the benchmarks, with the reboot time where
// the program puts it (first) or where a hand-edited file might (last).
#pragma once

#include <cstddef>
#include <string>

namespace bench {

enum class KeyPlace {
  kTop,  // "[Defaults]" is the first line and "Time=" the second, as the program writes it
  kEnd,  // other sections first; "[Defaults]" and "Time=" are the last two lines
};

// Exactly `size` bytes (at least the two lines of the key), LF line ends; the
// other lines are keys of a section "[Other]" and, to make the size exact, one
// comment line.
std::string IniText(std::size_t size, KeyPlace place, const std::string& time = "6:00:00 AM");

// Byte offset of the "Time=" line in IniText's result.
std::size_t KeyOffset(std::size_t size, KeyPlace place, const std::string& time = "6:00:00 AM");

// A fresh folder under TMPDIR (or /tmp), removed with its files by the destructor.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const std::string& path() const { return path_; }
  void Write(const std::string& name, const std::string& text) const;

 private:
  std::string path_;
};

}  // namespace bench
