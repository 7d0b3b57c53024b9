// Regional settings from the process locale, and CompareStringA.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "locale_format.h"
#include "windows.h"

namespace {

// GetLocaleInfoA as a value; nullopt when it gives none.
std::optional<std::string> Item(LCTYPE type) {
  char buffer[64];
  int n = GetLocaleInfoA(LOCALE_USER_DEFAULT, type, buffer, sizeof buffer);
  if (n == 0) return std::nullopt;
  EXPECT_EQ(buffer[n - 1], '\0');
  return std::string(buffer, static_cast<std::size_t>(n - 1));
}

// Sets the process locale for one test and puts "C" back afterwards.
class LocaleTest : public ::testing::Test {
 protected:
  void TearDown() override {
    std::setlocale(LC_ALL, "C");
    unsetenv("LOCPATH");
  }
};

struct Items {
  const char* locale;
  std::optional<std::string> time, decimal, am, pm, date, shortDate;
};

void ExpectItems(const Items& want) {
  SCOPED_TRACE(want.locale);
  EXPECT_EQ(Item(LOCALE_STIME), want.time);
  EXPECT_EQ(Item(LOCALE_SDECIMAL), want.decimal);
  EXPECT_EQ(Item(LOCALE_S1159), want.am);
  EXPECT_EQ(Item(LOCALE_S2359), want.pm);
  EXPECT_EQ(Item(LOCALE_SDATE), want.date);
  EXPECT_EQ(Item(LOCALE_SSHORTDATE), want.shortDate);
}

TEST_F(LocaleTest, ItemsOfTheCLocales) {
  for (const char* name : {"C", "C.UTF-8"}) {
    ASSERT_NE(std::setlocale(LC_ALL, name), nullptr) << name;
    ExpectItems({name, ":", ".", "AM", "PM", "/", "MM/dd/yy"});
  }
}

TEST_F(LocaleTest, BufferRules) {
  ASSERT_NE(std::setlocale(LC_ALL, "C"), nullptr);
  EXPECT_EQ(GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SSHORTDATE, nullptr, 0), 9);
  char buffer[9];
  EXPECT_EQ(GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SSHORTDATE, buffer, 9), 9);
  EXPECT_STREQ(buffer, "MM/dd/yy");
  EXPECT_EQ(GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SSHORTDATE, buffer, 8), 0);
  EXPECT_EQ(GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SSHORTDATE, nullptr, 8), 0);
  EXPECT_EQ(GetLocaleInfoA(LOCALE_USER_DEFAULT, 0x7777, buffer, 9), 0);
}

// Compiles a locale from the system's sources into a private folder; empty when
// this machine cannot (no sources or no localedef).
std::string BuildLocale(const std::string& folder, const char* source, const char* name) {
  const std::string out = folder + "/" + name;
  pid_t child = fork();
  if (child == 0) {
    int null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
    dup2(null, 2);
    execlp("localedef", "localedef", "-c", "-i", source, "-f", "ISO-8859-1", out.c_str(),
           static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  waitpid(child, &status, 0);
  return std::filesystem::exists(out + "/LC_TIME") ? name : "";
}

// Locales whose items differ from C: Finnish writes 7.30.00 and 1,5 and has no
// AM/PM designators; US English gives its time format as %r.
TEST_F(LocaleTest, ItemsOfBuiltLocales) {
  std::string folder = (std::filesystem::temp_directory_path() / "tovik-locale-XXXXXX").string();
  ASSERT_NE(mkdtemp(folder.data()), nullptr);
  std::string fi = BuildLocale(folder, "fi_FI", "tovik_fi");
  std::string us = BuildLocale(folder, "en_US", "tovik_us");
  setenv("LOCPATH", folder.c_str(), 1);
  bool built = !fi.empty() && !us.empty();
  if (built) {
    ASSERT_NE(std::setlocale(LC_ALL, fi.c_str()), nullptr);
    ExpectItems({"fi", ".", ",", std::nullopt, std::nullopt, ".", "dd.MM.yyyy"});
    // Case folding follows the locale: A-diaeresis and a-diaeresis in Latin-1.
    EXPECT_EQ(CompareStringA(LOCALE_USER_DEFAULT, NORM_IGNORECASE, "\xC4", -1, "\xE4", -1),
              CSTR_EQUAL);

    ASSERT_NE(std::setlocale(LC_ALL, us.c_str()), nullptr);
    ExpectItems({"us", ":", ".", "AM", "PM", "/", "MM/dd/yyyy"});
  }
  std::filesystem::remove_all(folder);
  if (!built) GTEST_SKIP() << "localedef cannot build fi_FI and en_US here";
}

struct FormatCase {
  const char* format;
  const char* ampm;
  const char* separator;
};

TEST(LocaleFormat, TimeSeparator) {
  const FormatCase cases[] = {
      {"%H:%M:%S", "", ":"},     {"%H.%M.%S", "", "."},      {"%T", "", ":"},
      {"%R", "", ":"},           {"%r", "%I.%M.%S %p", "."}, {"%r", "", ":"},
      {"kl. %H.%M %z", "", "."}, {"%OH:%OM:%OS", "", ":"},   {"%-I-%M %p", "", "-"},
      {"%p %l:%M:%S", "", ":"},  {"%k h %M", "", " "},       {"%H%M%S", "", ""},
      {"%Hh%%%M", "", "h"},      {"%M:%S", "", ""},          {"", "", ""},
      {"%r", "%r", ":"},  // a format naming itself must not recurse for ever
  };
  for (const FormatCase& c : cases) {
    EXPECT_EQ(platform::TimeSeparatorFromFormat(c.format, c.ampm), c.separator) << c.format;
  }
}

TEST(LocaleFormat, DateSeparatorAndShortDate) {
  struct DateCase {
    const char* format;
    const char* separator;
    const char* picture;
  };
  const DateCase cases[] = {
      {"%m/%d/%y", "/", "MM/dd/yy"},
      {"%d.%m.%Y", ".", "dd.MM.yyyy"},
      {"%D", "/", "MM/dd/yy"},
      {"%F", "-", "yyyy-MM-dd"},
      {"%e/%m/%Y", "/", "d/MM/yyyy"},
      {"%-d.%-m.%Y", ".", "d.M.yyyy"},
      {"%Y. %m. %d.", ".", "yyyy. MM. dd."},
      {"%d de %B de %Y", " ", "dd 'de' MMMM 'de' yyyy"},
      {"%a %d %b %Y", " ", "ddd dd MMM yyyy"},
      {"%Ey/%Om/%Od", "/", "yy/MM/dd"},
      {"%d'%m", "'", "dd''''MM"},
      {"%G-%m", "", ""},  // no picture for an ISO week year: none at all
      {"%A", "", "dddd"},
  };
  for (const DateCase& c : cases) {
    EXPECT_EQ(platform::DateSeparatorFromFormat(c.format), c.separator) << c.format;
    EXPECT_EQ(platform::ShortDateFromFormat(c.format), c.picture) << c.format;
  }
}

TEST_F(LocaleTest, SeparatorIsOneWholeCharacter) {
  ASSERT_NE(std::setlocale(LC_ALL, "C.UTF-8"), nullptr);
  // Korean writes hours with a syllable after them: that whole character, not its
  // first byte, so that a caller sees it is no single-byte separator.
  EXPECT_EQ(platform::TimeSeparatorFromFormat("%H\xEC\x8B\x9C %M", ""), "\xEC\x8B\x9C");
}

TEST(CompareString, Table) {
  struct Case {
    DWORD flags;
    const char* a;
    int lenA;
    const char* b;
    int lenB;
    int expected;
  };
  const Case cases[] = {
      {NORM_IGNORECASE, "pm", -1, "PM", -1, CSTR_EQUAL},
      {NORM_IGNORECASE, "abc", -1, "ABD", -1, CSTR_LESS_THAN},
      {NORM_IGNORECASE, "b", -1, "A", -1, CSTR_GREATER_THAN},
      {NORM_IGNORECASE, "AM", -1, "AMX", -1, CSTR_LESS_THAN},
      {NORM_IGNORECASE, "AMX", 2, "am", -1, CSTR_EQUAL},
      {NORM_IGNORECASE, "", 0, nullptr, 0, CSTR_EQUAL},
      {0, "a", -1, "B", -1, CSTR_GREATER_THAN},
      {0, "AM", -1, "am", -1, CSTR_LESS_THAN},
      {0, "\xE4", -1, "a", -1, CSTR_GREATER_THAN},  // bytes compare unsigned
      {0x1000, "a", -1, "a", -1, 0},
      {NORM_IGNORECASE, nullptr, -1, "a", -1, 0},
  };
  std::setlocale(LC_ALL, "C");
  for (const Case& c : cases) {
    EXPECT_EQ(CompareStringA(LOCALE_USER_DEFAULT, c.flags, c.a, c.lenA, c.b, c.lenB), c.expected)
        << (c.a ? c.a : "(null)") << " vs " << (c.b ? c.b : "(null)");
  }
}

}  // namespace
