// The program started in this process as the entry point starts it, on the
// headless backend, with its executable's path in a temporary folder and the
// restart request counted instead of sent.
#pragma once

#include <string>

#include "ini_sample.h"

namespace bench {

class ProgramHost {
 public:
  ProgramHost();  // start-up up to the loop; the settings file then holds the default
  ~ProgramHost();
  ProgramHost(const ProgramHost&) = delete;
  ProgramHost& operator=(const ProgramHost&) = delete;

  std::string SettingsFile() const { return folder_.path() + "/tovik.INI"; }
  void WriteSettings(const std::string& text) const { folder_.Write("tovik.INI", text); }
  int restarts() const { return restarts_; }

 private:
  TempFolder folder_;
  int restarts_ = 0;
};

}  // namespace bench
