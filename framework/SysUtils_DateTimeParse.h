// Reading a date and time, or a time of day, from text under the regional
// settings.
#pragma once

#include <string>

#include "SysUtils_FormatSettings.h"

// Date and time value: days since 30 December 1899 in the whole part, the time
// of day as the fraction; TDateTimeMs is the same moment in milliseconds.
using TDateTimeMs = long long;

// Reads a date and time, or a time of day, under the settings; raises
// EConvertError "'%s' is not a valid date and time".
TDateTimeMs StrToDateTimeMs(const std::string& text,
                            const TFormatSettings& settings = FormatSettings);
