#include "SettingsCheck.h"

#include <windows.h>

#include <cstdio>

#include "IniFiles.h"
#include "SettingsEntry.h"
#include "SysUtils.h"

namespace {
constexpr TDateTimeMs kDayMs = 86'400'000;

std::string ClockText(TDateTimeMs T) {
  char text[16];
  std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld", T / 3'600'000, T / 60'000 % 60,
                T / 1000 % 60);
  std::string s = text;
  if (T % 1000) {
    std::snprintf(text, sizeof text, ".%03lld", T % 1000);
    s += text;
  }
  return s;
}
}  // namespace

TSettingsVerdict CheckSettingsFile(const std::string& path) {
  SetLastError(ERROR_SUCCESS);
  // The check's own read and parse, without the main window they belong to.
  const std::string text =
      TIniFile(path).ReadString(kSettingsSection, kSettingsKey, kDefaultRebootTime);
  const DWORD readError = GetLastError();
  // A missing file would give the default, but a file to be installed must be there.
  if (readError != ERROR_SUCCESS) return {2, Format("Unable to read %s.", path.c_str())};
  TDateTimeMs T;
  try {
    T = StrToDateTimeMs(text);
  } catch (const EConvertError& error) {
    return {1, path + ": " + error.Message() + "."};
  }
  // Read without error, yet outside every day: the check would never restart.
  if (T < 0 || T >= kDayMs) {
    return {1, Format("%s: '%s' holds a date, so no daily restart is made.", path.c_str(),
                      text.c_str())};
  }
  return {0, Format("%s: '%s' restarts the machine every day at %s.", path.c_str(), text.c_str(),
                    ClockText(T).c_str())};
}
