#include <array>
#include <optional>
#include <string_view>

#include "SysUtils_DateTimeParse.h"

#include <windows.h>

#include "SysUtils.h"

namespace {

constexpr long long kMsPerDay = 86'400'000;

enum class Half { kNone, kAM, kPM };

// Walks the text element by element; blanks (spaces only) are skipped before
// every element.
class Scanner {
 public:
  Scanner(std::string_view text, const TFormatSettings& settings)
      : text_(text), settings_(settings) {}

  const TFormatSettings& Settings() const { return settings_; }

  bool Char(char c) {
    SkipBlanks();
    if (pos_ < text_.size() && text_[pos_] == c) {
      ++pos_;
      return true;
    }
    return false;
  }

  // Digits are taken while the value so far is below 1000, so a long run of
  // digits leaves the rest unread instead of overflowing.
  bool Number(int& value, int* digits = nullptr) {
    SkipBlanks();
    if (!IsDigit()) return false;
    value = 0;
    int count = 0;
    while (IsDigit() && value < 1000) {
      value = value * 10 + (text_[pos_++] - '0');
      ++count;
    }
    if (digits) *digits = count;
    return true;
  }

  // The locale's designators or the literals AM and PM; the longest that
  // matches wins, so a designator that begins with another is read whole.
  Half Designator() {
    SkipBlanks();
    const std::array<std::pair<std::string_view, Half>, 4> candidates{{
        {settings_.TimeAMString, Half::kAM},
        {"AM", Half::kAM},
        {settings_.TimePMString, Half::kPM},
        {"PM", Half::kPM},
    }};
    Half found = Half::kNone;
    std::size_t length = 0;
    for (const auto& [designator, half] : candidates) {
      if (designator.size() > length && Matches(designator)) {
        found = half;
        length = designator.size();
      }
    }
    pos_ += length;
    return found;
  }

  bool AtEnd() {
    SkipBlanks();
    return pos_ == text_.size();
  }

 private:
  void SkipBlanks() {
    while (pos_ < text_.size() && text_[pos_] == ' ') ++pos_;
  }

  bool IsDigit() const { return pos_ < text_.size() && text_[pos_] >= '0' && text_[pos_] <= '9'; }

  // An empty designator never matches.
  bool Matches(std::string_view designator) const {
    if (designator.empty() || designator.size() > text_.size() - pos_) return false;
    const int length = static_cast<int>(designator.size());
    return CompareStringA(LOCALE_USER_DEFAULT, NORM_IGNORECASE, text_.data() + pos_, length,
                          designator.data(), length) == CSTR_EQUAL;
  }

  std::string_view text_;
  const TFormatSettings& settings_;
  std::size_t pos_ = 0;
};

// The locale's time separator, or ":" in any locale: the program's default and
// every time "Set" stores are joined by ":", and so are files written under
// another locale.
bool TimeSeparator(Scanner& scanner) {
  return scanner.Char(scanner.Settings().TimeSeparator) || scanner.Char(':');
}

// A time of day: optional designator, hour, optional minutes and seconds after
// the time separator, optional milliseconds after the decimal separator,
// optional designator (when none came first). Leaves what follows unread.
[[gnu::hot]] std::optional<long long> ScanTime(Scanner& scanner) {
  const TFormatSettings& settings = scanner.Settings();
  Half half = scanner.Designator();
  int hour = 0;
  int minutes = 0;
  int seconds = 0;
  int ms = 0;
  if (!scanner.Number(hour)) return std::nullopt;
  if (TimeSeparator(scanner)) {
    if (!scanner.Number(minutes)) return std::nullopt;
    if (TimeSeparator(scanner) && !scanner.Number(seconds)) return std::nullopt;
  }
  if (scanner.Char(settings.DecimalSeparator) && !scanner.Number(ms)) return std::nullopt;
  if (half == Half::kNone) half = scanner.Designator();
  if (half != Half::kNone) {
    if (hour < 1 || hour > 12) return std::nullopt;
    if (hour == 12) hour = 0;
    if (half == Half::kPM) hour += 12;
  }
  if (hour >= 24 || minutes >= 60 || seconds >= 60 || ms >= 1000) return std::nullopt;
  return hour * 3'600'000LL + minutes * 60'000LL + seconds * 1'000LL + ms;
}

// The order of day, month and year in a short date format, from the first
// d, m and y in it (any case); letters it lacks follow in month, day, year order.
std::array<char, 3> DateOrder(const std::string& format) {
  std::array<char, 3> order{};
  std::size_t count = 0;
  auto take = [&](char letter) {
    for (std::size_t i = 0; i < count; ++i) {
      if (order[i] == letter) return;
    }
    order[count++] = letter;
  };
  for (char c : format) {
    if (c == 'd' || c == 'D') take('d');
    if (c == 'm' || c == 'M') take('m');
    if (c == 'y' || c == 'Y') take('y');
  }
  take('m');
  take('d');
  take('y');
  return order;
}

bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DaysInMonth(int year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

// Days from 1 January 1970 of a proleptic Gregorian date.
long long DaysFromCivil(int y, int m, int d) {
  y -= m <= 2;
  const long long era = (y >= 0 ? y : y - 399) / 400;
  const long long yoe = y - era * 400;
  const long long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const long long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

// A calendar date in the short date format's order, numbers joined by the date
// separator; without a year it is the current one. A year of one or two digits
// falls in 1950..2049. Returns the days from 30 December 1899.
std::optional<long long> ScanDate(Scanner& scanner) {
  const TFormatSettings& settings = scanner.Settings();
  std::array<int, 3> numbers{};
  std::array<int, 3> digits{};
  int count = 0;
  if (!scanner.Number(numbers[0], &digits[0])) return std::nullopt;
  if (!scanner.Char(settings.DateSeparator)) return std::nullopt;
  if (!scanner.Number(numbers[1], &digits[1])) return std::nullopt;
  count = 2;
  if (scanner.Char(settings.DateSeparator)) {
    if (!scanner.Number(numbers[2], &digits[2])) return std::nullopt;
    count = 3;
  }

  int year = 0;
  int month = 0;
  int day = 0;
  int yearDigits = 4;
  int next = 0;
  for (char part : DateOrder(settings.ShortDateFormat)) {
    if (part == 'y' && count == 2) continue;  // no year written
    if (part == 'y') {
      year = numbers[next];
      yearDigits = digits[next];
    } else if (part == 'm') {
      month = numbers[next];
    } else {
      day = numbers[next];
    }
    ++next;
  }
  if (count == 2) {
    SYSTEMTIME now{};
    GetLocalTime(&now);
    year = now.wYear;
  } else if (yearDigits <= 2) {
    year += year < 50 ? 2000 : 1900;
  }

  if (year < 1 || year > 9999 || month < 1 || month > 12) return std::nullopt;
  if (day < 1 || day > DaysInMonth(year, month)) return std::nullopt;
  return DaysFromCivil(year, month, day) - DaysFromCivil(1899, 12, 30);
}

// A date, then optionally a time of day, then only blanks.
std::optional<TDateTimeMs> ScanDateTime(std::string_view text, const TFormatSettings& settings) {
  Scanner scanner(text, settings);
  const std::optional<long long> days = ScanDate(scanner);
  if (!days) return std::nullopt;
  long long timeOfDay = 0;
  if (!scanner.AtEnd()) {
    const std::optional<long long> time = ScanTime(scanner);
    if (!time || !scanner.AtEnd()) return std::nullopt;
    timeOfDay = *time;
  }
  // Before the epoch the time of day counts away from it, as the whole value does.
  return *days * kMsPerDay + (*days < 0 ? -timeOfDay : timeOfDay);
}

std::optional<TDateTimeMs> ScanTimeOfDay(std::string_view text, const TFormatSettings& settings) {
  Scanner scanner(text, settings);
  const std::optional<long long> time = ScanTime(scanner);
  if (!time || !scanner.AtEnd()) return std::nullopt;
  return *time;
}

}  // namespace

[[gnu::hot]] TDateTimeMs StrToDateTimeMs(const std::string& text, const TFormatSettings& settings) {
  if (const std::optional<TDateTimeMs> value = ScanDateTime(text, settings)) return *value;
  if (const std::optional<TDateTimeMs> value = ScanTimeOfDay(text, settings)) return *value;
  throw EConvertError("'" + text + "' is not a valid date and time");
}
