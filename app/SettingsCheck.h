// Whether a settings file holds a reboot time that the daily check acts on:
// the same reader and parser as the check, for tools that write the file.
#pragma once

#include <string>

struct TSettingsVerdict {
  // 0: the check restarts daily at the time; 1: it never does (the time cannot
  // be read, or holds a date); 2: the file cannot be read.
  int ExitCode;
  std::string Line;
};

TSettingsVerdict CheckSettingsFile(const std::string& path);
