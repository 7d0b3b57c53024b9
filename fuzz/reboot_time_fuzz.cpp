// The reboot-time reader (ParseRebootTime) on arbitrary text, under regional
// settings chosen by the input's first byte.
//
// Properties:
// - the only error is EConvertError "'<text>' is not a valid date and time";
// - a text without the date separator is a time of day: 0..86,399,999 ms;
// - any value is a time of day or a date of years 1..9999 with a time of day,
//   so nothing lies in -86,399,999..-1 (a date before 30 December 1899 counts
//   its time away from zero);
// - the value, written back under the same settings (as a time when it lies
//   within the day, else as date and time), reads back as the same value;
// - blanks around the text change nothing.
// A value within the day may still come from a date: 30 December 1899 is day 0.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "SysUtils.h"
#include "Unit1.h"

namespace {

constexpr long long kMsPerDay = 86'400'000;

const TFormatSettings kSettings[] = {
    // separators: time, decimal, date; designators; short date format
    {':', '.', '/', "AM", "PM", "M/d/yyyy"},
    {':', ',', '.', "", "", "dd.MM.yyyy"},  // no designators: only AM/PM literals
    {'.', ',', '.', "", "", "d.M.yyyy"},    // the time separator is the date one
    {':', '.', '-', "\xEC\x98\xA4\xEC\xA0\x84", "\xEC\x98\xA4\xED\x9B\x84", "yyyy-MM-dd"},
    {':', '.', '/', "am", "pm", "dd/MM/yyyy"},
    {':', ',', '/', "a.m.", "p.m.", "d/M/yy"},  // designators with dots in them
    {'.', '.', '/', "AM", "PM", "yyyy/M/d"},    // one character for time and decimals
    {},                                         // the framework's fallbacks
};
constexpr std::size_t kSettingsCount = sizeof kSettings / sizeof kSettings[0];

[[noreturn]] void Fail(const char* what, const std::string& text, const std::string& detail) {
  std::fprintf(stderr, "PROPERTY FAILED: %s\n  text: \"%s\"\n  %s\n", what, text.c_str(),
               detail.c_str());
  std::abort();
}

std::optional<TDateTimeMs> Parse(const std::string& text) {
  try {
    return ParseRebootTime(text);
  } catch (const EConvertError& error) {
    if (error.Message() != "'" + text + "' is not a valid date and time")
      Fail("error message", text, error.Message());
    return std::nullopt;
  }
}

// Proleptic Gregorian date of a day count from 30 December 1899.
void CivilFromDays(long long days, int& year, int& month, int& day) {
  long long z = days - 25569 + 719468;  // 25569: 30 Dec 1899 to 1 Jan 1970
  const long long era = (z >= 0 ? z : z - 146096) / 146097;
  const long long doe = z - era * 146097;
  const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const long long mp = (5 * doy + 2) / 153;
  day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  year = static_cast<int>(yoe + era * 400 + (month <= 2));
}

// A time of day as the settings write it: 24-hour, or 12-hour with a designator
// (after the number, or before it when asked).
std::string TimeText(long long ms, const TFormatSettings& s, bool twelveHour,
                     bool designatorFirst) {
  int hour = static_cast<int>(ms / 3'600'000);
  const int minutes = static_cast<int>(ms / 60'000 % 60);
  const int seconds = static_cast<int>(ms / 1000 % 60);
  const int millis = static_cast<int>(ms % 1000);
  std::string designator;
  if (twelveHour) {
    const bool pm = hour >= 12;
    designator = pm ? s.TimePMString : s.TimeAMString;
    if (designator.empty()) designator = pm ? "PM" : "AM";
    hour %= 12;
    if (hour == 0) hour = 12;
  }
  char body[64];
  // Milliseconds always: without them "1.02.03" under d.M.y with '.' is a date.
  std::snprintf(body, sizeof body, "%d%c%02d%c%02d%c%03d", hour, s.TimeSeparator, minutes,
                s.TimeSeparator, seconds, s.DecimalSeparator, millis);
  if (!twelveHour) return body;
  return designatorFirst ? designator + " " + body : std::string(body) + " " + designator;
}

// A date in the short date format's order of the letters d, m and y.
std::string DateText(long long days, const TFormatSettings& s) {
  int year = 0, month = 0, day = 0;
  CivilFromDays(days, year, month, day);
  std::string order;
  for (char c : s.ShortDateFormat) {
    const char letter = static_cast<char>(c | 0x20);
    if ((letter == 'd' || letter == 'm' || letter == 'y') &&
        order.find(letter) == std::string::npos)
      order += letter;
  }
  for (char letter : {'m', 'd', 'y'})
    if (order.find(letter) == std::string::npos) order += letter;
  std::string text;
  for (char letter : order) {
    if (!text.empty()) text += s.DateSeparator;
    char number[16];
    if (letter == 'y')
      std::snprintf(number, sizeof number, "%04d", year);  // four digits: no century guess
    else
      std::snprintf(number, sizeof number, "%d", letter == 'm' ? month : day);
    text += number;
  }
  return text;
}

void CheckReadsBack(const std::string& text, TDateTimeMs value, const std::string& written) {
  const std::optional<TDateTimeMs> again = Parse(written);
  if (again != value)
    Fail("written back, the value reads the same", text,
         "value " + std::to_string(value) + ", written \"" + written + "\", read " +
             (again ? std::to_string(*again) : std::string("error")));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const TFormatSettings& settings = kSettings[data[0] % kSettingsCount];
  FormatSettings = settings;  // what ParseRebootTime reads under
  const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);

  const std::optional<TDateTimeMs> value = Parse(text);
  if (Parse("  " + text + " ") != value) Fail("blanks around the text change nothing", text, "");
  if (!value) return 0;
  const TDateTimeMs v = *value;

  const bool withinDay = v >= 0 && v < kMsPerDay;
  if (text.find(settings.DateSeparator) == std::string::npos && !withinDay)
    Fail("a time without a date lies in 0..86,399,999", text, std::to_string(v));
  // Year 1..9999: days -693,593 .. 2,958,465 from 30 December 1899.
  if ((v < 0 && v > -kMsPerDay) || v < -693'594 * kMsPerDay || v >= 2'958'466 * kMsPerDay)
    Fail("a value is a time of day or a date of years 1..9999", text, std::to_string(v));

  if (withinDay) {
    CheckReadsBack(text, v, TimeText(v, settings, false, false));
    CheckReadsBack(text, v, TimeText(v, settings, true, false));
    CheckReadsBack(text, v, TimeText(v, settings, true, true));
  } else {
    const long long days = v >= 0 ? v / kMsPerDay : -(-v / kMsPerDay);
    const long long timeOfDay = v >= 0 ? v % kMsPerDay : -v % kMsPerDay;
    CheckReadsBack(text, v,
                   DateText(days, settings) + " " + TimeText(timeOfDay, settings, false, false));
  }
  return 0;
}
