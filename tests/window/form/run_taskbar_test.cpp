// What a run shows on the taskbar button, call by call, whatever the API does.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "tests/run/run_fixture.h"
#include "window/form/run_taskbar.h"

namespace {

using quorix::test_support::members_page;
using quorix::test_support::ScriptedFetcher;
using Outcome = ScriptedFetcher::Outcome;
using Calls = std::vector<std::string>;

const std::string too_many =
    R"({"error":{"error_code":6,"error_msg":"Too many requests per second","request_params":[]}})";
const std::string invalid_group = R"({"error":{"error_code":125,"error_msg":"Invalid group id"}})";
const Outcome reset = ScriptedFetcher::fails("Socket Error # 10054\r\nConnection reset by peer.", true);
const Outcome not_found = ScriptedFetcher::fails("HTTP/1.1 404 Not Found", false);

Outcome answer(const std::string& text) { return {text, {}}; }

// A group of `count` read in pages of 1000, the last one 500.
std::string page_of(int count, int page) {
  return members_page(count, page * 1000 + 1, page == count / 1000 ? count % 1000 : 1000);
}

struct TaskbarCase {
  const char* name;
  int count;
  std::vector<Outcome> page_0;  // empty: the group's page
  std::vector<Outcome> page_1;
  Calls calls;
};

void PrintTo(const TaskbarCase& c, std::ostream* out) { *out << c.name; }

class RunOnTheTaskbar : public ::testing::TestWithParam<TaskbarCase>, protected quorix::test_support::RunFixture {};
class RunOnTheTaskbarOfALargeGroup : public ::testing::Test, protected quorix::test_support::RunFixture {};

TEST_P(RunOnTheTaskbar, ShowsProgressWaitsAndTheEnd) {
  const TaskbarCase& c = GetParam();
  for (int page = 0; page <= c.count / 1000; ++page) api->answers[page] = page_of(c.count, page);
  api->scripts[0] = c.page_0;
  api->scripts[1] = c.page_1;
  start(u"club42");
  EXPECT_EQ(screen.taskbar_calls, c.calls);
}

const std::string page_1 = page_of(2500, 1);

INSTANTIATE_TEST_SUITE_P(
    Runs, RunOnTheTaskbar,
    ::testing::Values(
        TaskbarCase{"WholeList",
                    2500,
                    {},
                    {},
                    {"state normal", "progress 1000 of 2500", "progress 2000 of 2500", "progress 2500 of 2500",
                     "state none", "flash"}},
        // Paused once for all the waits of a page, normal again with its members.
        TaskbarCase{"WithRetries",
                    2500,
                    {},
                    {reset, answer(too_many), reset, answer(page_1)},
                    {"state normal", "progress 1000 of 2500", "state paused", "state normal", "progress 2000 of 2500",
                     "progress 2500 of 2500", "state none", "flash"}},
        // The pages that follow a rate limit start 340 ms apart: no pause.
        TaskbarCase{"PacedAfterARateLimit",
                    4500,
                    {},
                    {answer(too_many), answer(page_of(4500, 1))},
                    {"state normal", "progress 1000 of 4500", "state paused", "state normal", "progress 2000 of 4500",
                     "progress 3000 of 4500", "progress 4000 of 4500", "progress 4500 of 4500", "state none", "flash"}},
        TaskbarCase{"FailsAfterItsRetries",
                    2500,
                    {},
                    {reset},
                    {"state normal", "progress 1000 of 2500", "state paused", "state error", "flash"}},
        TaskbarCase{
            "Refused", 2500, {}, {not_found}, {"state normal", "progress 1000 of 2500", "state error", "flash"}},
        // Ended at page 0 with the message: no flash, the user is at the window.
        TaskbarCase{"FirstPageRateLimitedForGood", 2500, {answer(too_many)}, {}, {"state paused", "state none"}},
        TaskbarCase{"FirstPageInvalidGroup", 2500, {answer(invalid_group)}, {}, {}},
        // No count, no bar; the end is still told.
        TaskbarCase{"NoMembers", 0, {}, {}, {"flash"}},
        // The lines read may pass the count the API gave; the bar ends full.
        TaskbarCase{"MoreLinesThanTheCount",
                    1500,
                    {answer(members_page(1200, 1, 1000))},
                    {answer(members_page(1200, 1001, 1000))},
                    {"state normal", "progress 1000 of 1200", "progress 1200 of 1200", "state none", "flash"}}),
    [](const auto& test) { return std::string(test.param.name); });

// A group of many pages moves the bar in hundredths, and it ends full.
TEST_F(RunOnTheTaskbarOfALargeGroup, MovesTheBarInHundredths) {
  constexpr int count = 250000;
  for (int page = 0; page <= count / 1000; ++page) api->answers[page] = page_of(count, page);
  start(u"club42");
  const auto values = std::count_if(screen.taskbar_calls.begin(), screen.taskbar_calls.end(),
                                    [](const std::string& call) { return call.starts_with("progress "); });
  EXPECT_GE(values, 100);
  EXPECT_LE(values, 101);
  ASSERT_GE(screen.taskbar_calls.size(), 3u);
  EXPECT_EQ(screen.taskbar_calls[screen.taskbar_calls.size() - 3], "progress 250000 of 250000");
}

// Forty million members: the lines read times a hundred go beyond 32 bits,
// and the bar must still move in hundredths, up to full.
TEST(RunTaskbarOfAHugeGroup, CountsItsHundredthsBeyond32Bits) {
  quorix::HeadlessBackEnd screen;
  quorix::RunTaskbar bar(screen.taskbar());
  constexpr std::int32_t count = 40'000'000;
  for (std::int32_t read = 1000; read <= count; read += 1000) bar.page_read(read, count);
  const auto values = std::count_if(screen.taskbar_calls.begin(), screen.taskbar_calls.end(),
                                    [](const std::string& call) { return call.starts_with("progress "); });
  EXPECT_EQ(values, 101);
  EXPECT_EQ(screen.taskbar_calls.back(), "progress 40000000 of 40000000");
}

// The taskbar made the button again (its shell restarted): the bar shows
// again at once as it stood, whatever its state; without a run, nothing.
TEST_F(RunOnTheTaskbarOfALargeGroup, ShowsTheBarAgainWhenTheButtonIsMadeAgain) {
  for (int page = 0; page <= 2; ++page) api->answers[page] = page_of(2500, page);
  api->scripts[1] = {reset, answer(page_1)};
  form->taskbar_button_created();
  EXPECT_TRUE(screen.taskbar_calls.empty());
  Calls shown_again;
  screen.on_wait = [&](const quorix::HeadlessBackEnd::Wait&) {
    const auto before = screen.taskbar_calls.size();
    form->taskbar_button_created();
    shown_again.assign(screen.taskbar_calls.begin() + static_cast<std::ptrdiff_t>(before), screen.taskbar_calls.end());
  };
  api->scripts[2] = {not_found};
  start(u"club42");
  EXPECT_EQ(shown_again, (Calls{"state paused", "progress 1000 of 2500"}));
  screen.taskbar_calls.clear();
  form->taskbar_button_created();
  EXPECT_EQ(screen.taskbar_calls, (Calls{"state error", "progress 2000 of 2500"}));
}

}  // namespace
