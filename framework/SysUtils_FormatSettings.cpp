#include "SysUtils_FormatSettings.h"

#include <cstring>

TFormatSettings FormatSettings;

namespace {

char SeparatorOr(const std::string& value, char fallback) {
  return value.size() == 1 ? value[0] : fallback;
}

std::string TextOr(std::string value, const char* fallback) {
  return value.empty() ? std::string(fallback) : value;
}

std::string LocaleInfo(LCTYPE type) {
  char buffer[256] = {};
  // 0 means the locale has no value for the item.
  if (GetLocaleInfoA(LOCALE_USER_DEFAULT, type, buffer, sizeof buffer) <= 0) return std::string();
  return std::string(buffer, strnlen(buffer, sizeof buffer));
}

}  // namespace

TFormatSettings FormatSettingsFromItems(const std::function<std::string(LCTYPE)>& item) {
  TFormatSettings settings;
  settings.TimeSeparator = SeparatorOr(item(LOCALE_STIME), ':');
  settings.DecimalSeparator = SeparatorOr(item(LOCALE_SDECIMAL), '.');
  settings.DateSeparator = SeparatorOr(item(LOCALE_SDATE), '/');
  settings.TimeAMString = TextOr(item(LOCALE_S1159), "am");
  settings.TimePMString = TextOr(item(LOCALE_S2359), "pm");
  settings.ShortDateFormat = TextOr(item(LOCALE_SSHORTDATE), "m/d/yy");
  return settings;
}

void GetFormatSettings() { FormatSettings = FormatSettingsFromItems(LocaleInfo); }
