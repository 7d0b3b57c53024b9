// One table of cases for the Win32 functions the program relies on, run twice:
// on Linux against our stand-in, under Wine against Wine's implementation. A
// case that the two answer differently names both answers; the README lists
// those differences and says which is right.
#include <windows.h>

#include <chrono>
#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <thread>

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;

#ifdef _WIN32
// Runs the same profile file, locale and timer cases against either implementation of the Win32
// calls, with kWine choosing the expected answer where the two differ. The profile tests share a
// fixture that gives each test its own directory and helpers to write a file, read its raw bytes
// and query one key, so they can check both what the API returns and what is stored. The locale
// and timer tests use no files and stand alone.
constexpr bool kWine = true;
#else
constexpr bool kWine = false;
#endif

// What this edition gives: the same answer, or each side's own.
std::string Either(const std::string& ours, const std::string& windows) {
  // Our answer is the first argument and the Windows answer the second; swapped strings would
  // still compile.
  return kWine ? windows : ours;
}

class Win32Functions : public ::testing::Test {
 protected:
  void SetUp() override {
    // The clock's tick count in the name keeps runs apart, so files left by an earlier run are not
    // picked up.
    dir_ = fs::temp_directory_path() /
           ("tovik-diff-" +
            std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
    fs::create_directories(dir_);
  }
  void TearDown() override {
    // The overload with an error code does not throw, so a file that cannot be removed does not
    // fail the test.
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
  }
  std::string PathOf(const std::string& name) const { return (dir_ / name).string(); }
  std::string File(const std::string& name, const std::string& content) const {
    // The temporary stream closes at the end of this statement, so the content is on disk before
    // the path is returned. Binary mode keeps line ends as given; text mode on Windows would turn
    // the LF cases into CRLF.
    std::ofstream(PathOf(name), std::ios::binary) << content;
    return PathOf(name);
  }
  static std::string Bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  static std::string Read(const std::string& path, const char* section, const char* key,
                          DWORD size = 2048) {
    std::string buffer(size, '\0');
    // The result leaves out the terminating null, so a size of 2048 yields at most 2047
    // characters. The marker "(default)" tells a missing key from one with an empty value, which
    // reads as "".
    DWORD n =
        GetPrivateProfileStringA(section, key, "(default)", buffer.data(), size, path.c_str());
    buffer.resize(n);
    return buffer;
  }
  fs::path dir_;
};

// The section and key are those asked for, which may differ in case or blanks from what the
// content holds.
struct ReadCase {
  const char* name;
  std::string content;
  const char* section;
  const char* key;
  std::string want;
};

TEST_F(Win32Functions, ProfileReads) {
  // Longer than the 2047 characters Read can return, so the size limit case sees the value cut off
  // and not rejected.
  const std::string big(3000, 'x');
  const ReadCase cases[] = {
      {"crlf", "[Defaults]\r\nTime=6:00:00 AM\r\n", "Defaults", "Time", "6:00:00 AM"},
      {"lf", "[Defaults]\nTime=6:00:00 AM\n", "Defaults", "Time", "6:00:00 AM"},
      {"no final line end", "[Defaults]\r\nTime=7", "Defaults", "Time", "7"},
      {"names without regard to case", "[dEFAULTS]\r\ntIME=1\r\n", "Defaults", "Time", "1"},
      {"blanks around names and value", "[Defaults]\r\n  Time  =  2:00  \r\n", "Defaults", "Time",
       "2:00"},
      {"blanks inside the brackets", "[ Defaults ]\r\nTime=3\r\n", "Defaults", "Time", "3"},
      {"comment line", "[Defaults]\r\n;Time=1\r\nTime=2\r\n", "Defaults", "Time", "2"},
      {"first of two keys", "[Defaults]\r\nTime=1\r\nTime=2\r\n", "Defaults", "Time", "1"},
      {"second section", "[Other]\r\nTime=1\r\n[Defaults]\r\nTime=2\r\n", "Defaults", "Time", "2"},
      {"missing section", "[Other]\r\nTime=1\r\n", "Defaults", "Time", "(default)"},
      {"missing key", "[Defaults]\r\nDate=1\r\n", "Defaults", "Time", "(default)"},
      {"empty value", "[Defaults]\r\nTime=\r\n", "Defaults", "Time", ""},
      {"quoted value", "[Defaults]\r\nTime=\"6:00\"\r\n", "Defaults", "Time",
       Either("\"6:00\"", "6:00")},
      {"size limit", "[Defaults]\r\nTime=" + big + "\r\n", "Defaults", "Time", big.substr(0, 2047)},
  };
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Opening the stream truncates case.ini, so nothing of a longer earlier case remains.
    EXPECT_EQ(Read(File("case.ini", c.content), c.section, c.key), c.want);
  }
  EXPECT_EQ(Read(PathOf("missing.ini"), "Defaults", "Time"), "(default)");
  fs::create_directory(PathOf("folder.ini"));
  EXPECT_EQ(Read(PathOf("folder.ini"), "Defaults", "Time"), "(default)") << "a folder at the path";
}

TEST_F(Win32Functions, ProfileWrites) {
  const std::string fresh = PathOf("fresh.ini");
  ASSERT_TRUE(WritePrivateProfileStringA("Defaults", "Time", "6:00:00 AM", fresh.c_str()));
  // A new file shows each side's own line end, since there is no existing one to follow.
  EXPECT_EQ(Bytes(fresh),
            Either("[Defaults]\nTime=6:00:00 AM\n", "[Defaults]\r\nTime=6:00:00 AM\r\n"));

  const std::string crlf = File("crlf.ini", "; note\r\n[Defaults]\r\nTime=1\r\nB=2\r\n");
  ASSERT_TRUE(WritePrivateProfileStringA("defaults", "TIME", "7:30:00 PM", crlf.c_str()));
  EXPECT_EQ(Read(crlf, "Defaults", "Time"), "7:30:00 PM");
  EXPECT_EQ(Read(crlf, "Defaults", "B"), "2");
  EXPECT_NE(Bytes(crlf).find("; note\r\n"), std::string::npos) << Bytes(crlf);
  // The section and key are found without regard to case. Ours then writes the key as the caller
  // spelled it, while Windows keeps the file's spelling; both leave the comment, the section line
  // and B alone.
  EXPECT_EQ(Bytes(crlf), Either("; note\r\n[Defaults]\r\nTIME=7:30:00 PM\r\nB=2\r\n",
                                "; note\r\n[Defaults]\r\nTime=7:30:00 PM\r\nB=2\r\n"));

  const std::string lf = File("lf.ini", "[Defaults]\nTime=1\n");
  ASSERT_TRUE(WritePrivateProfileStringA("Defaults", "Time", "2", lf.c_str()));
  // Ours keeps the LF ends it finds; Windows rewrites even the untouched section line with CRLF.
  EXPECT_EQ(Bytes(lf), Either("[Defaults]\nTime=2\n", "[Defaults]\r\nTime=2\r\n"));

  const std::string missingSection = File("other.ini", "[Other]\r\nA=1\r\n");
  ASSERT_TRUE(WritePrivateProfileStringA("Defaults", "Time", "3", missingSection.c_str()));
  // Adding a section must not disturb the one already there.
  EXPECT_EQ(Read(missingSection, "Other", "A"), "1");
  EXPECT_EQ(Read(missingSection, "Defaults", "Time"), "3");

  // A line break in the value: Windows writes it as it is; ours refuses it.
  const std::string broken = File("broken.ini", "[Defaults]\r\nTime=1\r\n");
  const BOOL wrote =
      WritePrivateProfileStringA("Defaults", "Time", "4\r\nInjected=1", broken.c_str());
  EXPECT_EQ(wrote, kWine ? TRUE : FALSE);
  // Reading the second key checks the file itself and not just the return value: a value written
  // with its line break becomes two entries.
  EXPECT_EQ(Read(broken, "Defaults", "Injected"), Either("(default)", "1"));

  fs::create_directory(PathOf("folder.ini"));
  // A write creates a missing file, as with fresh.ini, but it neither replaces a folder nor
  // creates a missing parent directory.
  EXPECT_FALSE(WritePrivateProfileStringA("Defaults", "Time", "5", PathOf("folder.ini").c_str()));
  EXPECT_FALSE(
      WritePrivateProfileStringA("Defaults", "Time", "5", PathOf("no-folder/tovik.INI").c_str()));
}

std::optional<std::string> Item(LCTYPE type) {
  char buffer[80];
  int n = GetLocaleInfoA(LOCALE_USER_DEFAULT, type, buffer, sizeof buffer);
  // The count includes the terminating null: "AM" gives 3 and a string of length 2. An empty item
  // gives 1, so zero means failure.
  if (n <= 0) return std::nullopt;
  return std::string(buffer, static_cast<std::size_t>(n - 1));
}

// CTest runs this under several LC_ALL values; each has its row.
TEST(Win32Locale, ItemsFollowLang) {
  // LC_ALL goes before LANG, and a variable that is set but empty counts as unset.
  const char* all = std::getenv("LC_ALL");
  const char* lang = all && *all ? all : std::getenv("LANG");
  const std::string name = lang && *lang ? lang : "C";
  // The empty name adopts the environment's locale for the whole process. A null result means it
  // is not installed, and comparing would then test some other locale.
  if (!std::setlocale(LC_ALL, "")) GTEST_SKIP() << name << " is not installed here";
  struct Row {
    const char* lang;
    const char *time, *am, *pm, *decimal, *date, *shortDate;
  };
  // Ours follows glibc's locale data (the Linux regional settings), Windows its
  // own: the C locale has no Windows counterpart and reads as US English there.
  const auto E = [](const char* ours, const char* windows) { return kWine ? windows : ours; };
  const Row rows[] = {
      {"C", ":", "AM", "PM", ".", "/", E("MM/dd/yy", "M/d/yyyy")},
      {"C.UTF-8", ":", "AM", "PM", ".", "/", E("MM/dd/yy", "M/d/yyyy")},
      {"en_US.UTF-8", ":", "AM", "PM", ".", "/", E("MM/dd/yyyy", "M/d/yyyy")},
      {"fi_FI.UTF-8", ".", E("-", "ap."), E("-", "ip."), ",", ".", E("dd.MM.yyyy", "d.M.yyyy")},
  };
  for (const Row& row : rows) {
    // Names must match exactly, so another spelling of the same locale ends in the skip below.
    if (name != row.lang) continue;
    // A failed query reads as "-", which is what the Finnish row expects from ours for AM and PM.
    EXPECT_EQ(Item(LOCALE_STIME).value_or("-"), row.time);
    EXPECT_EQ(Item(LOCALE_S1159).value_or("-"), row.am);
    EXPECT_EQ(Item(LOCALE_S2359).value_or("-"), row.pm);
    EXPECT_EQ(Item(LOCALE_SDECIMAL).value_or("-"), row.decimal);
    EXPECT_EQ(Item(LOCALE_SDATE).value_or("-"), row.date);
    EXPECT_EQ(Item(LOCALE_SSHORTDATE).value_or("-"), row.shortDate);
    return;
  }
  GTEST_SKIP() << "no row for LANG=" << name;
}

// The test counts messages as it takes them from the queue and does not dispatch them, so no timer
// logic is needed here.
LRESULT CALLBACK Quiet(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcA(hWnd, msg, wParam, lParam);
}

// Missed intervals give one WM_TIMER, not one for each.
TEST(Win32Timers, MissedIntervalsCoalesce) {
  WNDCLASSA wc{};
  wc.lpfnWndProc = Quiet;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.lpszClassName = "TovikDiffTimer";
  RegisterClassA(&wc);
  HWND hWnd = CreateWindowExA(0, "TovikDiffTimer", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                              wc.hInstance, nullptr);
  ASSERT_NE(hWnd, nullptr);
  ASSERT_NE(SetTimer(hWnd, 7, 50, nullptr), 0u);
  // Eight intervals of 50 ms pass while no message is fetched.
  std::this_thread::sleep_for(std::chrono::milliseconds(400));
  int ticks = 0;
  MSG msg;
  // The loop must empty the queue within one more interval, or a second tick would be a genuine
  // one. The id check leaves out other timers.
  while (PeekMessageA(&msg, hWnd, 0, 0, PM_REMOVE))
    if (msg.message == WM_TIMER && msg.wParam == 7) ++ticks;
  EXPECT_EQ(ticks, 1);
  KillTimer(hWnd, 7);
  DestroyWindow(hWnd);
}

}  // namespace
