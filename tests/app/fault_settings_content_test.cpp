// Faults of the settings file's content: the file replaced, deleted or emptied
// between ticks, a value longer than the read buffer, a file of a megabyte.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <functional>

#include "program_fixture.h"

namespace tovik_test {
namespace {

namespace fs = std::filesystem;

class SettingsContentFaultTest : public ProgramFixture {
 protected:
  // A new file renamed over the old one, as editors that save safely do.
  void ReplaceWith(const std::string& text) {
    const std::string temp = (dir_ / "edited.tmp").string();
    WriteFile(temp, text);
    fs::rename(temp, SettingsFile());
  }
  // Restart requests made by the next tick alone.
  std::size_t NextTickRequests() {
    const std::size_t before = restarts.size();
    RunFor(std::chrono::seconds(1));
    return restarts.size() - before;
  }
};

// Inside the default window (06:00) with 9:00:00 AM stored: a request on a tick
// shows that the tick read the default, none that it read the stored time.
TEST_F(SettingsContentFaultTest, EachTickReadsTheFileAsItIsThen) {
  StoreTime("9:00:00 AM");
  clock->SetLocalTimeOfDay(6, 0, 10);
  StartProgram();
  struct Step {
    const char* what;
    std::function<void()> act;
    std::size_t requests;
  };
  const Step steps[] = {
      {"stored time", [] {}, 0},
      {"replaced by rename with the default time", [&] { ReplaceWith("[Defaults]\nTime=6:00\n"); },
       1},
      {"replaced by rename with another time", [&] { ReplaceWith("[Defaults]\nTime=9:00\n"); }, 0},
      {"deleted", [&] { fs::remove(SettingsFile()); }, 1},
      {"written anew in place", [&] { StoreTime("9:00:00 AM"); }, 0},
      {"emptied", [&] { fs::resize_file(SettingsFile(), 0); }, 1},
      {"made a link to another file",
       [&] {
         fs::remove(SettingsFile());
         WriteFile((dir_ / "elsewhere.ini").string(), "[Defaults]\nTime=9:00:00 AM\n");
         fs::create_symlink(dir_ / "elsewhere.ini", SettingsFile());
       },
       0},
      {"link left dangling", [&] { fs::remove(dir_ / "elsewhere.ini"); }, 1},
  };
  for (const Step& step : steps) {
    step.act();
    EXPECT_EQ(NextTickRequests(), step.requests) << step.what;
  }
  EXPECT_TRUE(backend->boxes.empty());
  EXPECT_FALSE(fs::exists(dir_ / "elsewhere.ini")) << "reading never creates the file";
}

struct LongCase {
  const char* name;
  std::string value;     // 3,000 characters
  std::size_t requests;  // over 06:00:00 ... 06:00:04
  std::string box;       // the one error box, if any
};

void PrintTo(const LongCase& c, std::ostream* os) { *os << c.name; }

class LongValueTest : public SettingsContentFaultTest,
                      public ::testing::WithParamInterface<LongCase> {};

TEST_P(LongValueTest, OnlyTheFirst2047CharactersAreRead) {
  const LongCase& c = GetParam();
  ASSERT_EQ(c.value.size(), 3000u);
  StoreTime(c.value);
  clock->SetLocalTimeOfDay(5, 59, 59);
  StartProgram();
  EXPECT_EQ(Form1->Label4->Caption(), c.value.substr(0, 2047));
  RunFor(std::chrono::seconds(5));
  EXPECT_EQ(restarts.size(), c.requests);
  if (c.box.empty()) {
    EXPECT_TRUE(backend->boxes.empty());
  } else {
    ASSERT_EQ(backend->boxes.size(), 1u) << "one report for the run of equal failures";
    EXPECT_EQ(backend->boxes[0].text, c.box);
  }
  EXPECT_EQ(ReadFile(SettingsFile()), "[Defaults]\nTime=" + c.value + "\n") << "left alone";
}

INSTANTIATE_TEST_SUITE_P(
    Faults, LongValueTest,
    ::testing::Values(LongCase{"Unreadable", std::string(3000, 'x'), 0,
                               "'" + std::string(2047, 'x') + "' is not a valid date and time."},
                      // The text that would make it unreadable begins at the 2048th character.
                      LongCase{"ReadableInItsFirst2047",
                               "6:00:00 AM" + std::string(2037, ' ') + std::string(953, 'x'), 5,
                               ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SettingsContentFaultTest, AFileOfAMegabyteIsReadEveryTickAndKeptOnSet) {
  std::string head = "; a large file\n[Big]\nline=" + std::string(100'000, 'y') + "\n";
  for (int i = 0; head.size() < 1'000'000; ++i) head += "key" + std::to_string(i) + "=value\n";
  const std::string tail = "[After]\nz=1\n";
  WriteFile(SettingsFile(), head + "[Defaults]\nTime=6:00:00 AM\n" + tail);
  clock->SetLocalTimeOfDay(5, 59, 30);
  StartProgram();
  EXPECT_EQ(Form1->Label4->Caption(), "6:00:00 AM");
  RunFor(std::chrono::seconds(100));  // ticks 05:59:31 ... 06:01:10
  EXPECT_EQ(restarts.size(), 61u);

  SetTime("7", "30", "00", "PM");
  EXPECT_TRUE(backend->boxes.empty());
  EXPECT_EQ(ReadFile(SettingsFile()), head + "[Defaults]\nTime=7:30:00 PM\n" + tail);
  restarts.clear();
  clock->SetLocalTimeOfDay(19, 29, 59, 500);
  RunFor(std::chrono::seconds(2));
  EXPECT_EQ(restarts.size(), 2u) << "the next ticks use the stored time";
}

}  // namespace
}  // namespace tovik_test
