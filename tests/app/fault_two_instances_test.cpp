// Two instances of the program, each in its own process on the same settings
// file, pressing "Set" with different times 500 times each at once, while a third
// process reads the file: every read sees a whole file with its other lines kept.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <set>

#include "program_fixture.h"

namespace tovik_test {
namespace {

namespace fs = std::filesystem;

std::string Content(const std::string& time) {
  return "; Tovik settings\r\n[Other]\r\nKey = value with blanks\r\n\r\n[Defaults]\r\nTime=" +
         time + "\r\nAfter=1\r\n[Tail]\nx=y";
}

struct Instance {
  const char* hour;
  const char* minutes[2];  // alternated, so that every Set changes the file
  const char* ampm;
  std::string Time(int i) const { return std::string(hour) + ":" + minutes[i % 2] + ":00 " + ampm; }
};

const Instance kInstances[2] = {{"7", {"30", "31"}, "PM"}, {"5", {"15", "16"}, "AM"}};

bool OneOfTheirs(const std::string& time) {
  for (const Instance& instance : kInstances)
    if (time == instance.Time(0) || time == instance.Time(1)) return true;
  return false;
}

class TwoInstancesTest : public ProgramFixture {
 protected:
  // One instance: starts the program and presses Set `times` times. Exit code 0
  // when every Set succeeded and every read gave a time one of the two stored.
  [[noreturn]] void RunInstance(const Instance& me, int times) {
    StartProgram();
    for (int i = 0; i < times; ++i) {
      SetTime(me.hour, me.minutes[i % 2], "00", me.ampm);
      if (!backend->boxes.empty()) _exit(3);  // "Unable to write to ..."
      if (Form1->Label4->Caption() != me.Time(i)) _exit(4);
      if (!OneOfTheirs(ReadRebootTime())) _exit(5);
    }
    _exit(0);
  }
};

TEST_F(TwoInstancesTest, StoringAtOnceKeepsTheFileWholeAndItsOtherLines) {
  const std::string first = "6:00:00 AM";
  WriteFile(SettingsFile(), Content(first));
  const auto valid = [&](const std::string& text) {
    if (text == Content(first)) return true;
    for (const Instance& instance : kInstances)
      if (text == Content(instance.Time(0)) || text == Content(instance.Time(1))) return true;
    return false;
  };
  constexpr int kTimes = 500;

  pid_t instances[2];
  for (int i = 0; i < 2; ++i) {
    instances[i] = fork();
    ASSERT_GE(instances[i], 0);
    if (instances[i] == 0) RunInstance(kInstances[i], kTimes);
  }

  int reads = 0, running = 2;
  int status[2] = {};
  bool ended[2] = {};
  while (running > 0) {
    const std::string seen = ReadFile(SettingsFile());
    ++reads;
    EXPECT_TRUE(valid(seen)) << "read " << reads << ":\n" << seen;
    if (::testing::Test::HasFailure()) break;
    for (int i = 0; i < 2; ++i)
      if (!ended[i] && waitpid(instances[i], &status[i], WNOHANG) == instances[i]) {
        ended[i] = true;
        --running;
      }
  }
  for (int i = 0; i < 2; ++i) {
    if (!ended[i]) waitpid(instances[i], &status[i], 0);
    EXPECT_TRUE(WIFEXITED(status[i]) && WEXITSTATUS(status[i]) == 0)
        << "instance " << i << ": status " << status[i];
  }
  const std::string last = ReadFile(SettingsFile());
  EXPECT_TRUE(last != Content(first) && valid(last)) << last;
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir_))
    names.insert(entry.path().filename().string());
  EXPECT_EQ(names, std::set<std::string>{"tovik.INI"}) << "no temporary file is left";
  RecordProperty("reads_while_storing", reads);
}

}  // namespace
}  // namespace tovik_test
