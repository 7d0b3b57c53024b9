// Regional settings from the locale's raw items, with the fallbacks.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "SysUtils.h"

namespace {

// The map is taken by value because operator[] inserts: an item the test left out reads as an
// empty string, which is how a missing item is played here.
TFormatSettings FromItems(std::map<LCTYPE, std::string> items) {
  return FormatSettingsFromItems([&](LCTYPE type) { return items[type]; });
}

// The short date pattern comes back with its capital MM unchanged, so it is taken as given.
TEST(FormatSettingsFromItems, TakesTheLocaleItems) {
  const TFormatSettings s = FromItems({{LOCALE_STIME, "."},
                                       {LOCALE_SDECIMAL, ","},
                                       {LOCALE_S1159, "vorm."},
                                       {LOCALE_S2359, "nachm."},
                                       {LOCALE_SDATE, "-"},
                                       {LOCALE_SSHORTDATE, "yyyy-MM-dd"}});
  EXPECT_EQ(s.TimeSeparator, '.');
  EXPECT_EQ(s.DecimalSeparator, ',');
  EXPECT_EQ(s.TimeAMString, "vorm.");
  EXPECT_EQ(s.TimePMString, "nachm.");
  EXPECT_EQ(s.DateSeparator, '-');
  EXPECT_EQ(s.ShortDateFormat, "yyyy-MM-dd");
}

TEST(FormatSettingsFromItems, FallsBackForMissingItems) {
  const TFormatSettings s = FromItems({});
  EXPECT_EQ(s.TimeSeparator, ':');
  EXPECT_EQ(s.DecimalSeparator, '.');
  EXPECT_EQ(s.TimeAMString, "am");
  EXPECT_EQ(s.TimePMString, "pm");
  EXPECT_EQ(s.DateSeparator, '/');
  EXPECT_EQ(s.ShortDateFormat, "m/d/yy");
}

// The three separators have 3, 2 and 2 characters. " h " gives ':' rather than its middle letter
// or its first blank.
TEST(FormatSettingsFromItems, FallsBackForSeparatorsLongerThanOneCharacter) {
  const TFormatSettings s = FromItems({{LOCALE_STIME, " h "},
                                       {LOCALE_SDECIMAL, ".,"},
                                       {LOCALE_SDATE, ". "},
                                       {LOCALE_S1159, "a"},
                                       {LOCALE_S2359, "p"}});
  EXPECT_EQ(s.TimeSeparator, ':');
  EXPECT_EQ(s.DecimalSeparator, '.');
  EXPECT_EQ(s.DateSeparator, '/');
  // Designators of any length are taken as they are.
  EXPECT_EQ(s.TimeAMString, "a");
  EXPECT_EQ(s.TimePMString, "p");
}

TEST(GetFormatSettings, ReadsThePlatformLocaleIntoTheGlobalSettings) {
  // The test runs in the C locale: 24-hour times with ':', "AM"/"PM", '/' dates.
  const TFormatSettings saved = FormatSettings;
  // None of these placeholders equals a value expected below, so a checked field that
  // GetFormatSettings left alone would fail its check.
  FormatSettings = TFormatSettings{'#', '#', '#', "x", "y", "z"};
  GetFormatSettings();
  EXPECT_EQ(FormatSettings.TimeSeparator, ':');
  EXPECT_EQ(FormatSettings.DecimalSeparator, '.');
  EXPECT_EQ(FormatSettings.DateSeparator, '/');
  EXPECT_EQ(FormatSettings.TimeAMString, "AM");
  EXPECT_EQ(FormatSettings.TimePMString, "PM");
  // Six hours are 21,600,000 ms. The text is parsed while the settings just read are in force.
  EXPECT_EQ(StrToDateTimeMs("6:00:00 AM"), 6 * 3'600'000LL);
  // FormatSettings is global, so the old values go back for later tests. A failed EXPECT does not
  // end the test, so this line is still reached after one.
  FormatSettings = saved;
}

}  // namespace
