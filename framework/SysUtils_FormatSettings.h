// The regional settings and how they are made from the locale's raw items.
#pragma once

#include <functional>
#include <string>

#include <windows.h>

// Regional settings used by date and time conversion: single characters and
// strings as the locale gives them, with the documented fallbacks.
struct TFormatSettings {
  char TimeSeparator = ':';
  char DecimalSeparator = '.';
  char DateSeparator = '/';
  std::string TimeAMString = "am";
  std::string TimePMString = "pm";
  std::string ShortDateFormat = "m/d/yy";
};

// The program's settings, read from the locale at start and again on
// WM_WININICHANGE (GetFormatSettings).
extern TFormatSettings FormatSettings;
void GetFormatSettings();

// Builds the settings from the raw value of each locale item (empty when the
// locale has none): a separator is the item when it is exactly one character,
// otherwise its fallback; a designator or the short date format is the item, or
// its fallback when the item is empty.
TFormatSettings FormatSettingsFromItems(const std::function<std::string(LCTYPE)>& item);
