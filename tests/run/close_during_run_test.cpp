// A close request during a run asks first; a yes stops the run where it
// waits, a no lets it go on to the whole list. Outside a run it closes.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "tests/run/run_fixture.h"

namespace {

using quorix::EventScope;
using quorix::RunWait;
using quorix::test_support::members_page;
using quorix::test_support::ScriptedFetcher;
using Wait = quorix::HeadlessBackEnd::Wait;

constexpr const char* question = "Извлечение ещё не завершено. Прервать его и закрыть программу?";
const std::string too_many =
    R"({"error":{"error_code":6,"error_msg":"Too many requests per second","request_params":[]}})";
const ScriptedFetcher::Outcome reset =
    ScriptedFetcher::fails("Socket Error # 10054\r\nConnection reset by peer.", true);

// A group of 2500: pages 0, 1 and 2.
std::string page_of_group(int page) { return members_page(2500, page * 1000 + 1, page == 2 ? 500 : 1000); }

// Where the run is when a close request comes.
enum class When { network_wait, before_a_page, retry_wait, pace_wait };

class CloseDuringRun : public ::testing::Test, protected quorix::test_support::RunFixture {
 protected:
  CloseDuringRun() {
    for (int page = 0; page <= 2; ++page) api->answers[page] = page_of_group(page);
  }
  // One close request, the first time the run is at `when` with the pages
  // `asked` requested so far.
  void close_when(When when, std::vector<int> asked) {
    const auto there = [this, asked] { return !requested_ && api->fetched == asked; };
    const auto request = [this] {
      requested_ = true;
      screen.request_close();
    };
    switch (when) {
      case When::network_wait:
        api->network_waits_per_fetch = 1;
        api->on_network_wait = [=](int) {
          if (there()) request();
        };
        break;
      case When::before_a_page:
        // Input events are handled once the input line is hidden; the close
        // request then comes at the next handling, before the next page.
        screen.pending_events.push_back([=] { request(); });
        break;
      case When::retry_wait:
      case When::pace_wait:
        screen.on_wait = [=](const Wait& wait) {
          if (there() && (wait.reason == RunWait::retry) == (when == When::retry_wait)) request();
        };
        break;
    }
  }
  bool requested_ = false;
};

struct WaitCase {
  const char* name;
  // Outcomes of pages 0 and 1, the last repeated; empty: their members.
  std::vector<ScriptedFetcher::Outcome> page_0;
  std::vector<ScriptedFetcher::Outcome> page_1;
  When when;
  std::vector<int> asked;  // the pages requested when the close request comes
  EventScope scope;        // of the handling that meets it
};

struct AnsweredCase {
  WaitCase wait;
  bool yes;
};

void PrintTo(const AnsweredCase& c, std::ostream* out) { *out << c.wait.name << (c.yes ? " yes" : " no"); }

class CloseAtEveryWait : public CloseDuringRun, public ::testing::WithParamInterface<AnsweredCase> {};

TEST_P(CloseAtEveryWait, AsksAndAYesStopsTheRunThereANoLetsItEndWhole) {
  const auto& [c, yes] = GetParam();
  if (!c.page_0.empty()) api->scripts[0] = c.page_0;
  if (!c.page_1.empty()) api->scripts[1] = c.page_1;
  screen.question_answers = {yes};
  close_when(c.when, c.asked);
  std::vector<int> asked_then;
  EventScope scope_then{};
  screen.while_question_is_up = [&] {
    asked_then = api->fetched;
    scope_then = screen.event_processings.back();
  };
  start(u"club42");
  ASSERT_EQ(screen.questions, std::vector<std::string>{question});
  EXPECT_EQ(asked_then, c.asked);
  EXPECT_EQ(scope_then, c.scope);
  EXPECT_TRUE(screen.error_reports.empty());
  EXPECT_TRUE(screen.messages.empty());
  EXPECT_EQ(screen.terminating, yes);
  if (yes) {
    EXPECT_EQ(api->fetched, c.asked) << "no request after the yes";
    EXPECT_NE(quorix::test_support::log_lines(*form).back(), "Извлечение завершено, можно сохранить результат");
  } else {
    EXPECT_EQ(form->Memo2.line_count(), 2500);
    expect_result_ready_arrangement();
  }
}

const ScriptedFetcher::Outcome rate_limited{too_many, {}};

const std::vector<WaitCase> waits = {
    {"NetworkOfPage0", {}, {}, When::network_wait, {0}, EventScope::no_input},
    {"RateLimitOfPage0", {rate_limited, {page_of_group(0), {}}}, {}, When::retry_wait, {0}, EventScope::no_input},
    {"BeforeALaterPage", {}, {}, When::before_a_page, {0}, EventScope::all},
    // The last page: no handling of events comes after it but its own.
    {"NetworkOfTheLastPage", {}, {}, When::network_wait, {0, 1, 2}, EventScope::all},
    {"RetryOfALaterPage", {}, {reset, {page_of_group(1), {}}}, When::retry_wait, {0, 1}, EventScope::all},
    {"PaceAfterARateLimit", {}, {rate_limited, {page_of_group(1), {}}}, When::pace_wait, {0, 1, 1}, EventScope::all},
};

std::vector<AnsweredCase> answered() {
  std::vector<AnsweredCase> cases;
  for (const auto& wait : waits)
    for (bool yes : {true, false}) cases.push_back({wait, yes});
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Waits, CloseAtEveryWait, ::testing::ValuesIn(answered()), [](const auto& test) {
  return std::string(test.param.wait.name) + (test.param.yes ? "Yes" : "No");
});

TEST_F(CloseDuringRun, ASecondRequestWhileTheQuestionIsUpChangesNothing) {
  screen.question_answers = {false};
  close_when(When::network_wait, {0, 1});
  bool second_closes = true;
  screen.while_question_is_up = [&] { second_closes = form->close_requested(); };
  start(u"club42");
  EXPECT_FALSE(second_closes);
  EXPECT_EQ(screen.questions.size(), 1u);
  EXPECT_FALSE(screen.terminating);
  EXPECT_EQ(form->Memo2.line_count(), 2500);
}

// A press that still reaches the button (a screen reader's, from a message
// box's loop) starts no second run.
TEST_F(CloseDuringRun, APressDuringARunStartsNothing) {
  screen.pending_events.push_back([&] { left_click(); });
  start(u"club42");
  EXPECT_EQ(api->fetched, (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(api->runs_started, 1);
}

TEST_F(CloseDuringRun, OutsideARunClosesAtOnce) {
  EXPECT_TRUE(form->close_requested()) << "before a run";
  api->answers.erase(1);
  start(u"club42");
  ASSERT_EQ(screen.error_reports.size(), 1u);
  EXPECT_TRUE(form->close_requested()) << "a failed run waiting to go on";
  api->answers[1] = page_of_group(1);
  left_click();
  EXPECT_TRUE(form->close_requested()) << "after the run";
  EXPECT_TRUE(screen.questions.empty());
}

}  // namespace
