// tovik-check-time FILE: whether FILE's reboot time is one the daily check acts
// on, as one line and the exit status. For configuration management, which
// checks a file before it replaces the real one.
#include <clocale>
#include <cstdio>

#include "SettingsCheck.h"
#include "SysUtils.h"

int main(int argc, char** argv) {
  if (argc != 2 || argv[1][0] == '\0') {
    std::fputs("Usage: tovik-check-time FILE\n", stderr);
    return 64;
  }
  // The regional settings the program itself would read its time with.
  std::setlocale(LC_ALL, "");
  GetFormatSettings();
  const TSettingsVerdict verdict = CheckSettingsFile(argv[1]);
  std::FILE* out = verdict.ExitCode == 0 ? stdout : stderr;
  std::fprintf(out, "%s\n", verdict.Line.c_str());
  return verdict.ExitCode;
}
