// Reading date and time texts under different regional settings.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "SysUtils.h"
#include "test_clock.h"

namespace {

// Checks StrToDateTimeMs with tables of texts and the milliseconds they should give, counted from
// 30 December 1899. Read turns a conversion error into nullopt, so ExpectCases can compare
// readable and unreadable texts in the same way. Each test brings the regional settings its texts
// are read under. Tests with a shortened or missing year also hold a TestClock, so that the result
// does not depend on the day they run.
constexpr long long kHour = 3'600'000;
constexpr long long kMinute = 60'000;
constexpr long long kSecond = 1'000;
constexpr long long kDay = 86'400'000;

// Days from 30 December 1899 of dates used below.
constexpr long long kJan2nd2003 = 37'623;
// Four years before the 2003 date, with one leap day in 2000: 37623 - 1461 = 36162.
constexpr long long kJan2nd1999 = 36'162;
// 21 years after the 2003 date with five leap days: 37623 + 7665 + 5 = 45293.
constexpr long long kJan2nd2024 = 45'293;
// Exactly 2000 Gregorian years, or 730485 days, before the 2003 date, hence negative.
constexpr long long kJan2nd0003 = -692'862;

// Time separator, decimal separator, date separator, AM, PM, short date format.
const TFormatSettings kUs{':', '.', '/', "AM", "PM", "m/d/yy"};

struct Case {
  const char* text;
  std::optional<long long> value;  // nullopt: cannot be read
};

std::optional<long long> Read(const std::string& text, const TFormatSettings& settings) {
  try {
    return StrToDateTimeMs(text, settings);
  } catch (const EConvertError&) {
    // Only EConvertError counts as unreadable; any other exception passes through and fails the
    // test.
    return std::nullopt;
  }
}

void ExpectCases(const std::vector<Case>& cases, const TFormatSettings& settings) {
  for (const Case& c : cases) {
    // The quotes make leading and trailing blanks visible in a failure.
    SCOPED_TRACE(std::string("text \"") + c.text + "\"");
    EXPECT_EQ(Read(c.text, settings), c.value);
  }
}

TEST(StrToDateTimeMs, ReadsTimesOfDayUnderColonAndAmPm) {
  // With a designator the hour must be 1 to 12, and 12 AM is 0 while 12 PM stays 12. A decimal
  // separator starts the milliseconds wherever it stands, so "6.5" is six hours and 5 ms, not half
  // past six. The designator may stand before or after the time, but not twice.
  ExpectCases(
      {
          {"6:00:00 AM", 6 * kHour},
          {"12:00:00 AM", 0},
          {"12:30:00 PM", 12 * kHour + 30 * kMinute},
          {"12 AM", 0},
          {"6:5:0 pm", 18 * kHour + 5 * kMinute},
          {"18:00:00", 18 * kHour},
          {"AM 6:00:00", 6 * kHour},
          {"pm 6", 18 * kHour},
          {"6", 6 * kHour},
          {"6:00:00AM", 6 * kHour},
          {"  6 : 00 : 00   aM  ", 6 * kHour},
          {"23:59:59.999", 23 * kHour + 59 * kMinute + 59 * kSecond + 999},
          {"6:00:00.250 AM", 6 * kHour + 250},
          // Milliseconds are a whole number, and may follow the hour or minutes.
          {"6:00:00.5", 6 * kHour + 5},
          {"6:00:00.500", 6 * kHour + 500},
          {"6.5", 6 * kHour + 5},
          {"6:30.5 PM", 18 * kHour + 30 * kMinute + 5},
          {"0:30:00 AM", std::nullopt},
          {"13:00:00 PM", std::nullopt},
          {"24:00", std::nullopt},
          {"6:60:00 AM", std::nullopt},
          {"6:00:60", std::nullopt},
          {"6:00:00 AMX", std::nullopt},
          {"6:00:00 AM PM", std::nullopt},
          {"AM 6:00 PM", std::nullopt},
          {"6:00:00 A", std::nullopt},
          {"6:", std::nullopt},
          {"6::00", std::nullopt},
          {"6:00:00.", std::nullopt},
          {"AM", std::nullopt},
          {"\t6:00:00", std::nullopt},  // only the space is a blank
          {"", std::nullopt},
          {"   ", std::nullopt},
      },
      kUs);
}

TEST(StrToDateTimeMs, ReadsDigitsWhileTheValueIsBelowAThousand) {
  // Leading zeros do not raise the value, so any number of them is read: ".00999" is 999. ".1000"
  // reaches 1000, which is out of range, and ".10000" fails too. Stopping at a thousand also keeps
  // the twenty nines from overflowing.
  ExpectCases(
      {
          {"0006:00:00 AM", 6 * kHour},
          {"0000000006", 6 * kHour},
          {"6:0000000059", 6 * kHour + 59 * kMinute},
          {"6:00:00.0999", 6 * kHour + 999},
          {"6:00:00.00999", 6 * kHour + 999},
          {"6:00:00.1000", std::nullopt},
          {"6:00:00.10000", std::nullopt},
          {"1000", std::nullopt},
          {"99999999999999999999", std::nullopt},
      },
      kUs);
}

TEST(StrToDateTimeMs, FollowsTheLocaleSeparatorsAndDesignators) {
  const TFormatSettings settings{'.', ',', '/', "vorm.", "nachm.", "m/d/yy"};
  ExpectCases(
      {
          {"6.00.00 AM", 6 * kHour},
          {"6.00.00 PM", 18 * kHour},
          {"6.00.00 vorm.", 6 * kHour},
          {"6.00.00 NACHM.", 18 * kHour},
          {"nachm. 6.30", 18 * kHour + 30 * kMinute},
          {"6.00.00 vorm", std::nullopt},
          {"6.00.00,250", 6 * kHour + 250},
          {"6.00.00.250", std::nullopt},
      },
      settings);
}

// ":" is read beside the locale's separator: the program's own default and every
// time it stores are joined by it, whatever the locale.
TEST(StrToDateTimeMs, ReadsTheColonBesideAnotherTimeSeparator) {
  const TFormatSettings finnish{'.', ',', '.', "", "", "d.M.yyyy"};
  ExpectCases(
      {
          {"6:00:00 AM", 6 * kHour},
          {"18:30:15", 18 * kHour + 30 * kMinute + 15 * kSecond},
          {"6.00:00 PM", 18 * kHour},
          {"6:00:00,250", 6 * kHour + 250},
          {"2.1.2003 6:00:00", kJan2nd2003 * kDay + 6 * kHour},
          {"6:", std::nullopt},
          {"6:00:", std::nullopt},
          {"6::00", std::nullopt},
          {"6:60:00 AM", std::nullopt},
      },
      finnish);
  // A separator that is no time separator is still refused.
  const TFormatSettings hyphen{'-', '.', '/', "AM", "PM", "m/d/yy"};
  ExpectCases({{"6-00-00 AM", 6 * kHour}, {"6:00-00 AM", 6 * kHour}, {"6.00.00 AM", std::nullopt}},
              hyphen);
}

TEST(StrToDateTimeMs, NeverMatchesAnEmptyLocaleDesignator) {
  const TFormatSettings settings{':', '.', '/', "", "", "m/d/yy"};
  // 13:00 and 0:30 show that no designator was seen, since one would limit the hour to 1 to 12.
  ExpectCases(
      {
          {"6:00:00 AM", 6 * kHour},
          {"6:00:00 pm", 18 * kHour},
          {"13:00", 13 * kHour},
          {"0:30", 30 * kMinute},
          {"6:00:00 ", 6 * kHour},
      },
      settings);
}

TEST(StrToDateTimeMs, PrefersTheLongerOfTwoMatchingDesignators) {
  // "a" matches the start of "AM"; reading only it would leave "M" behind.
  const TFormatSettings settings{':', '.', '/', "a", "p", "m/d/yy"};
  ExpectCases(
      {
          {"6:00 a", 6 * kHour},
          {"6:00 p", 18 * kHour},
          {"6:00 AM", 6 * kHour},
          {"6:00 pm", 18 * kHour},
      },
      settings);
}

TEST(StrToDateTimeMs, ReadsDatesInTheShortDateFormatsOrder) {
  // Fixes the current year at 2024 for the date without a year, and keeps the two-digit years at
  // 2003 and 1999.
  tovik_test::TestClock clock(2024, 6, 15, 12, 0, 0);
  // 29 February is 58 days after 2 January: 29 to the end of January and 29 more. The time in year
  // 3 is subtracted because that date lies before the epoch.
  ExpectCases(
      {
          {"1/2/2003 6:00:00 AM", kJan2nd2003 * kDay + 6 * kHour},
          {"1/2/2003", kJan2nd2003 * kDay},
          {" 1 / 2 / 2003 18:00 ", kJan2nd2003 * kDay + 18 * kHour},
          {"1/2/03", kJan2nd2003 * kDay},
          {"1/2/99", kJan2nd1999 * kDay},
          {"1/2/0003 AM 6", kJan2nd0003 * kDay - 6 * kHour},  // four digits: no window
          {"1/2 6:00 PM", kJan2nd2024 * kDay + 18 * kHour},   // the current year
          {"2/29/2024", (kJan2nd2024 + 58) * kDay},
          // An invalid date, or a date with something other than a time after
          // it, is then read as a time of day, which fails.
          {"2/30/2003", std::nullopt},
          {"2/29/2023", std::nullopt},
          {"13/1/2003", std::nullopt},
          {"0/1/2003", std::nullopt},
          {"1/2/", std::nullopt},
          {"1/2/2003 25:00", std::nullopt},
          {"1/2/2003 6:00 AM PM", std::nullopt},
          {"1/2/2003 x", std::nullopt},
          {"1//2003", std::nullopt},
      },
      kUs);
}

TEST(StrToDateTimeMs, CountsTimeOfDayAwayFromTheEpochBeforeIt) {
  const TFormatSettings dayFirst{':', '.', '/', "AM", "PM", "dd/MM/yyyy"};
  // The time is added in the direction of the day's sign. 6:00 on 29 December 1899 is -86400000 -
  // 21600000 = -108000000, not the -64800000 of a straight time line, so differences across the
  // epoch are not elapsed time.
  ExpectCases(
      {
          {"30/12/1899 6:00:00 AM", 6 * kHour},
          {"30/12/1899", 0},
          {"31/12/1899 6:00:00 AM", kDay + 6 * kHour},
          {"29/12/1899 6:00:00 AM", -kDay - 6 * kHour},
          {"2/1/2003", kJan2nd2003 * kDay},
          {"1/13/2003", std::nullopt},
      },
      dayFirst);
}

TEST(StrToDateTimeMs, TakesTheOrderFromTheFormatLetters) {
  tovik_test::TestClock clock(2024, 6, 15, 12, 0, 0);
  // The order of the letters counts, whichever case the month has. When the year is left out, the
  // other two keep their order, so "01-02" is 2 January.
  const TFormatSettings yearFirst{':', '.', '-', "AM", "PM", "yyyy-MM-dd"};
  const TFormatSettings dotted{':', '.', '.', "AM", "PM", "d.M.yyyy"};
  // The date is tried first. "6.00.00" would have month 0, so it falls back to a time, while
  // "2.1.2003" is a valid date and stays one.
  const TFormatSettings shared{'.', ',', '.', "AM", "PM", "dd.MM.yyyy"};
  EXPECT_EQ(Read("2003-01-02 6:00", yearFirst), kJan2nd2003 * kDay + 6 * kHour);
  EXPECT_EQ(Read("01-02", yearFirst), kJan2nd2024 * kDay);  // month and day, current year
  EXPECT_EQ(Read("2.1.2003 6:00", dotted), kJan2nd2003 * kDay + 6 * kHour);
  // With one separator for both, a text that is no valid date is a time.
  EXPECT_EQ(Read("6.00.00 AM", shared), 6 * kHour);
  EXPECT_EQ(Read("2.1.2003", shared), kJan2nd2003 * kDay);
}

TEST(StrToDateTimeMs, ReportsTheTextInTheError) {
  // The std::string loop variable turns each literal into a string, which the message comparison
  // below needs for joining.
  for (const std::string text : {"6:60:00 AM", ""}) {
    try {
      StrToDateTimeMs(text, kUs);
      ADD_FAILURE() << "no error for \"" << text << "\"";
    } catch (const EConvertError& e) {
      // The message quotes the whole text, not the part that failed, and keeps the quotes even
      // around an empty one.
      EXPECT_EQ(e.Message(), "'" + text + "' is not a valid date and time");
      EXPECT_STREQ(e.ClassName(), "EConvertError");
    }
  }
}

}  // namespace
