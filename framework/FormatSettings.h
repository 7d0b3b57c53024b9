// How the regional settings are made from the locale's raw items.
#pragma once

#include <functional>
#include <string>

#include <windows.h>

#include "SysUtils.h"

// Builds the settings from the raw value of each locale item (empty when the
// locale has none): a separator is the item when it is exactly one character,
// otherwise its fallback; a designator or the short date format is the item, or
// its fallback when the item is empty.
TFormatSettings FormatSettingsFromItems(const std::function<std::string(LCTYPE)>& item);
