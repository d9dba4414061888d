/*
 * Checks ReceiveTimeout::prepare, which before each receive either runs the poll callback or calls
 * the set callback with a millisecond timeout. It remembers the value it last set, so a repeated
 * limit calls neither. steps_for records which callback each call in a row ran, and the last test
 * checks what prepare returns.
 */
#include "platform/receive_timeout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using std::chrono::milliseconds;

// What each receive in a row did to the socket: "poll", "set <ms>" or nothing.
std::vector<std::string> steps_for(const std::vector<milliseconds>& limits) {
  quorix::ReceiveTimeout timeout;
  std::vector<std::string> steps;
  for (const auto limit : limits) {
    std::string step;
    timeout.prepare(
        limit,
        [&] {
          step = "poll";
          return false;
        },
        [&](long long ms) { step = "set " + std::to_string(ms); });
    steps.push_back(step);
  }
  return steps;
}

TEST(ReceiveTimeout, SetsTheOptionOnlyWhenTheLimitChangesAndPollsForNoWait) {
  // The zero limit polls without forgetting the 500 set first, so the next 500 calls nothing and
  // only 20 sets again.
  EXPECT_EQ(steps_for({milliseconds(500), milliseconds(500), milliseconds(0), milliseconds(500), milliseconds(20)}),
            (std::vector<std::string>{"set 500", "", "poll", "", "set 20"}));
  // A negative limit polls just as zero does, and 2^40 ms is clamped to 2147483647 before it is
  // set.
  EXPECT_EQ(steps_for({milliseconds(-1), milliseconds(1LL << 40)}),
            (std::vector<std::string>{"poll", "set 2147483647"}));
}

TEST(ReceiveTimeout, APollThatFindsNothingKeepsTheReceiveFromBlocking) {
  quorix::ReceiveTimeout timeout;
  const auto no_option = [](long long) { FAIL() << "a poll sets no option"; };
  EXPECT_FALSE(timeout.prepare(
      milliseconds(0), [] { return false; }, no_option));
  EXPECT_TRUE(timeout.prepare(
      milliseconds(0), [] { return true; }, no_option));
  EXPECT_TRUE(timeout.prepare(
      milliseconds(5), [] { return false; }, [](long long) {}));
}

}  // namespace
