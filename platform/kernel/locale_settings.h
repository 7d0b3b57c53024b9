// Reads the regional items from the process locale (setlocale(LC_ALL, "") is done
// at start-up). Empty when the locale has no value for the item.
#pragma once

#include <string>

#include "windows.h"

namespace platform {
std::string LocaleItem(LCTYPE type);
}
