// The table of the days the clocks change (tests/data/clock_changes.txt), run
// on the real program: the timer's ticks through the message loop, Timer1Timer
// reading the real settings file, on a clock that keeps a UTC instant and gives
// local time through the zone in TZ, as the real clock does.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "program_fixture.h"
#include "zoned_clock.h"

namespace tovik_test {
namespace {

constexpr long long S = 1000, M = 60 * S, H = 60 * M, D = 24 * H;

struct Moment {
  long long utc;  // ms
  // True when a window must open at this moment, false when no request may come near it.
  bool opens;
  std::string text;
};

struct Row {
  int line;
  std::string zone, time;
  // When true, the boot is put seven days before the row's earliest moment and bootUtc is not
  // used.
  bool bootLong = true;
  long long bootUtc = 0;
  std::vector<Moment> moments;
};

void PrintTo(const Row& row, std::ostream* os) {
  *os << "line " << row.line << ": " << row.zone << " " << row.time;
}

std::string Trim(const std::string& s) {
  const auto b = s.find_first_not_of(' ');
  const auto e = s.find_last_not_of(' ');
  return b == std::string::npos ? "" : s.substr(b, e - b + 1);
}

// "2026-03-29T03:00:00+02:00" as ms since the epoch.
long long ParseMoment(const std::string& text) {
  int y, mo, d, h, mi, s, oh, om;
  char sign;
  if (std::sscanf(text.c_str(), "%d-%d-%dT%d:%d:%d%c%d:%d", &y, &mo, &d, &h, &mi, &s, &sign, &oh,
                  &om) != 9) {
    ADD_FAILURE() << "cannot read the moment " << text;
    return 0;
  }
  // The sign covers hours and minutes alike: -03:30 gives -12,600,000 ms. Subtracting the offset
  // leads back to UTC, so 03:00 at +02:00 becomes 01:00.
  const long long offset = (oh * H + om * M) * (sign == '-' ? -1 : 1);
  return UtcMs(y, mo, d, h, mi, s) - offset;
}

// A row has four fields split by '|': zone, stored time, boot ("long" or a moment) and the
// moments, parted by blanks. A moment's first character is '+' if a window opens there; the
// timestamp follows it.
std::vector<Row> ReadRows() {
  std::vector<Row> rows;
  std::ifstream in(TOVIK_CLOCK_CHANGES);
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    if (line.empty() || line[0] == '#') continue;
    std::vector<std::string> fields;
    std::stringstream split(line);
    for (std::string field; std::getline(split, field, '|');) fields.push_back(Trim(field));
    if (fields.size() != 4) continue;
    Row row{number, fields[0], fields[1], true, 0, {}};
    if (fields[2] != "long") {
      row.bootLong = false;
      row.bootUtc = ParseMoment(fields[2]);
    }
    std::stringstream moments(fields[3]);
    for (std::string m; moments >> m;)
      row.moments.push_back({ParseMoment(m.substr(1)), m[0] == '+', m});
    rows.push_back(row);
  }
  return rows;
}

class ClockChangeTableTest : public ProgramFixture, public ::testing::WithParamInterface<Row> {};

TEST_P(ClockChangeTableTest, WindowsOpenAtTheMomentsOfTheRow) {
  const Row& row = GetParam();
  ASSERT_FALSE(row.moments.empty());
  ScopedTimeZone zone(row.zone.c_str());
  // The moments may stand in any order, so the span to run is found by comparing them all.
  long long first = row.moments[0].utc, last = first;
  for (const Moment& m : row.moments) {
    first = std::min(first, m.utc);
    last = std::max(last, m.utc);
  }
  const long long boot = row.bootLong ? first - 7 * D : row.bootUtc;
  // Ticks fall half a second after each whole second.
  long long start = std::max(first - H, boot + 20 * S);
  // A start computed as 10:00:00.000 becomes 10:00:00.500. It is an hour before the first moment,
  // or 20 s after the boot if that is later.
  start = start - start % S + 500;
  ZonedClock zoned(start, start - boot);
  std::vector<long long> requests;
  // Requests are recorded and answered with TRUE while the run goes on, so one window can leave a
  // request at each of its ticks.
  platform::SetRestartRequest([&](UINT, DWORD) {
    requests.push_back(zoned.Utc());
    return TRUE;
  });
  // Time moves only here, straight to the next deadline, so hours of ticks pass without real
  // waiting. An unexpected box fails the test and is answered.
  backend->onIdle = [&](std::optional<platform::MonoTime> deadline) {
    if (auto* box = backend->OpenBox()) {
      ADD_FAILURE() << "box: " << box->text;
      backend->AnswerBox(box->modalId);
      return;
    }
    ASSERT_TRUE(deadline) << "the timer stopped";
    zoned.AdvanceTo(*deadline);
  };
  StoreTime(row.time);
  StartProgram();
  MSG msg;
  // Running an hour past the last moment lets a window that opens late or twice show up in the
  // count.
  while (zoned.Utc() < last + H) {
    if (PeekMessageA(&msg, 0, 0, 0, PM_REMOVE))
      DispatchMessageA(&msg);
    else
      WaitMessage();
  }
  backend->onIdle = nullptr;

  // Requests one tick apart belong to one window.
  std::vector<long long> opened;
  // Ticks are 1000 ms apart, so a gap of 1000 continues a window and one of 2000 starts another;
  // only a window's first request is kept.
  for (std::size_t i = 0; i < requests.size(); ++i)
    if (i == 0 || requests[i] - requests[i - 1] > 1500) opened.push_back(requests[i]);
  std::vector<long long> expected;
  for (const Moment& m : row.moments) {
    if (m.opens) {
      expected.push_back(m.utc);
      continue;
    }
    // Every request counts here, not just the first of a window, and both ends of the 3 s margin
    // are included.
    for (long long at : requests)
      EXPECT_FALSE(at >= m.utc - 3 * S && at <= m.utc + 3 * S)
          << "a request " << (at - m.utc) << " ms from " << m.text;
  }
  // Requests were recorded in time order, so sorting the expected moments lets the two lists be
  // compared index by index.
  std::sort(expected.begin(), expected.end());
  ASSERT_EQ(opened.size(), expected.size()) << "windows opened";
  for (std::size_t i = 0; i < opened.size(); ++i) {
    EXPECT_GE(opened[i], expected[i]) << "window " << i;
    // With ticks on the half second, the first one after a whole-second moment comes 500 ms later;
    // the next, at 1500 ms, would already be too late.
    EXPECT_LT(opened[i], expected[i] + S) << "window " << i << " opened late";
  }
}

INSTANTIATE_TEST_SUITE_P(Days, ClockChangeTableTest, ::testing::ValuesIn(ReadRows()),
                         [](const auto& info) {
                           // The line number in the table file makes each name unique and points
                           // to the row that failed.
                           return "line_" + std::to_string(info.param.line);
                         });

}  // namespace
}  // namespace tovik_test
