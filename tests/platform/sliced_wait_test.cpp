/*
 * Checks wait_in_slices, which waits up to a limit by calling the slice callback with at most 50
 * ms at a time and the between callback after each slice that found nothing while time remains. It
 * returns true once a slice reports ready. A fake clock, passed as the last callback, lets the
 * tests count only slice time. The last test shows that an exception from the between callback
 * ends the wait.
 */
#include "platform/sliced_wait.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;
using std::chrono::milliseconds;
using TimePoint = std::chrono::steady_clock::time_point;

struct SlicedWaitCase {
  const char* name;
  milliseconds limit;
  int ready_at_slice;  // 0: never
  bool ready;
  // "wait <ms>" for each slice, "between" for each call between slices.
  std::vector<std::string> steps;
};

void PrintTo(const SlicedWaitCase& c, std::ostream* out) { *out << c.name; }

class SlicedWait : public ::testing::TestWithParam<SlicedWaitCase> {};

// Each slice passes its whole length on the clock, and the work between
// slices a minute, which must count against nothing.
TEST_P(SlicedWait, CallsBackBetweenSlicesAndCountsOnlyTheSlices) {
  const SlicedWaitCase& c = GetParam();
  TimePoint clock{};
  std::vector<std::string> steps;
  int slices = 0;
  const bool ready = quorix::wait_in_slices(
      c.limit,
      [&] {
        steps.push_back("between");
        // If it counted, a minute per call between slices would use up every limit here, so the
        // exact step lists show that only slice lengths are summed.
        clock += 60s;
      },
      [&](milliseconds slice) {
        steps.push_back("wait " + std::to_string(slice.count()));
        clock += slice;
        return ++slices == c.ready_at_slice;
      },
      [&] { return clock; });
  EXPECT_EQ(ready, c.ready);
  EXPECT_EQ(steps, c.steps);
}

// 120 ms gives slices of 50, 50 and the 20 left, and a zero limit asks once with no wait.
INSTANTIATE_TEST_SUITE_P(
    Limits, SlicedWait,
    ::testing::Values(
        SlicedWaitCase{"NoLimitAsksOnce", 0ms, 0, false, {"wait 0"}},
        SlicedWaitCase{"ReadyAtOnce", 30000ms, 1, true, {"wait 50"}},
        SlicedWaitCase{
            "ReadyAtTheThirdSlice", 30000ms, 3, true, {"wait 50", "between", "wait 50", "between", "wait 50"}},
        SlicedWaitCase{
            "LastSliceIsWhatIsLeft", 120ms, 0, false, {"wait 50", "between", "wait 50", "between", "wait 20"}},
        SlicedWaitCase{"ReadyInTheLastSlice", 100ms, 2, true, {"wait 50", "between", "wait 50"}}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(SlicedWaitAbandoned, WhatTheCallBetweenThrowsLeavesTheWait) {
  int slices = 0;
  const auto wait = [&] {
    return quorix::wait_in_slices(
        1000ms, [] { throw std::runtime_error("stop"); },
        [&](milliseconds) {
          ++slices;
          return false;
        });
  };
  EXPECT_THROW(wait(), std::runtime_error);
  EXPECT_EQ(slices, 1);
}

}  // namespace
