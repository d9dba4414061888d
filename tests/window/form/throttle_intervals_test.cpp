/*
 * Tests quorix::Throttle. due(now) is true on the first reading; afterwards it is true only once
 * at least the interval has passed since the last happened(now). The caller records happened
 * whenever the action was due or forced. The expected results imply intervals of 10 ms for
 * event_processing_interval and 200 ms for log_refresh_interval.
 */
#include "window/form/throttle_intervals.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

using std::chrono::milliseconds;

struct Reading {
  int now_ms;
  bool forced;  // the action happens whether due or not, as the log panel's flush before a message
};

struct ThrottleCase {
  const char* name;
  milliseconds interval;
  std::vector<Reading> readings;
  std::vector<bool> due;
};

void PrintTo(const ThrottleCase& c, std::ostream* out) { *out << c.name; }

class ThrottleTimes : public testing::TestWithParam<ThrottleCase> {};

// The owner's pattern: if due (or forced), the action happens.
TEST_P(ThrottleTimes, LetsTheActionThroughWhenDue) {
  quorix::Throttle throttle{GetParam().interval};
  std::vector<bool> due;
  for (const Reading& reading : GetParam().readings) {
    const milliseconds now(reading.now_ms);
    due.push_back(throttle.due(now));
    // A forced action is recorded even when not due, so the next interval is measured from it.
    if (due.back() || reading.forced) throttle.happened(now);
  }
  EXPECT_EQ(due, GetParam().due);
}

// In MeasuredFromTheLastTimeItHappened, 14 is due because it is 14 after 0. 17 and 21 are within
// 10 of 14, so they are not due, although 21 is 21 after 0. In ForcedRestartsTheInterval, the
// forced 150 makes 250 only 100 later, while 350 reaches 200.
INSTANTIATE_TEST_SUITE_P(
    Clocks, ThrottleTimes,
    testing::Values(
        ThrottleCase{"FirstIsAlwaysDue", quorix::event_processing_interval, {{5000, false}}, {true}},
        ThrottleCase{"EventsEvery10Ms",
                     quorix::event_processing_interval,
                     {{0, false}, {3, false}, {9, false}, {10, false}, {19, false}, {20, false}, {45, false}},
                     {true, false, false, true, false, true, true}},
        ThrottleCase{"MeasuredFromTheLastTimeItHappened",
                     quorix::event_processing_interval,
                     {{0, false}, {7, false}, {14, false}, {17, false}, {21, false}},
                     {true, false, true, false, false}},
        ThrottleCase{"LogEvery200Ms",
                     quorix::log_refresh_interval,
                     {{1000, false}, {1100, false}, {1199, false}, {1200, false}, {1399, false}, {1400, false}},
                     {true, false, false, true, false, true}},
        ThrottleCase{"ForcedRestartsTheInterval",
                     quorix::log_refresh_interval,
                     {{0, false}, {150, true}, {250, false}, {350, false}},
                     {true, false, false, true}}),
    [](const testing::TestParamInfo<ThrottleCase>& case_info) { return std::string(case_info.param.name); });

}  // namespace
