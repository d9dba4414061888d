// A run whose later page failed goes on from that page at a click, with
// fresh tries, as often as it fails: every member once, the log as if
// nothing had happened.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/run/run_fixture.h"
#include "window/form/picture_button_reading.h"

namespace {

using namespace std::chrono_literals;
using quorix::EventScope;
using quorix::RunWait;
using quorix::test_support::log_lines;
using quorix::test_support::members_page;
using quorix::test_support::ScriptedFetcher;
using Outcome = ScriptedFetcher::Outcome;
using Wait = quorix::HeadlessBackEnd::Wait;

constexpr int group = 3500;
std::string page_of_group(int page) { return members_page(group, page * 1000 + 1, page == 3 ? 500 : 1000); }

const Outcome refused = ScriptedFetcher::fails("HTTP/1.1 404 Not Found", false);
const Outcome reset = ScriptedFetcher::fails("Socket Error # 10054\r\nConnection reset by peer.", true);

// Each member of the group once, in order.
std::string whole_list() {
  std::string list;
  for (int uid = 1; uid <= group; ++uid) list += std::to_string(uid) + ";Ann;Lee;\r\n";
  return list;
}

class GoingOn : public ::testing::Test, protected quorix::test_support::RunFixture {};

TEST_F(GoingOn, AFailedRunGoesOnTwiceToTheExactList) {
  for (int page = 0; page <= 3; ++page) api->answers[page] = page_of_group(page);
  api->scripts[1] = {refused, {page_of_group(1), {}}};
  // Seven passing faults use up the first click's tries; the second click's
  // are fresh: one more fault, a wait of a second, then the page.
  std::vector<Outcome> page_3(8, reset);
  page_3.push_back({page_of_group(3), {}});
  api->scripts[3] = page_3;

  start(u"club42");
  EXPECT_EQ(screen.error_reports, std::vector<std::string>{"HTTP/1.1 404 Not Found."});
  EXPECT_EQ(log_lines(*form).back(), "Извлечено 1000 ID из 3500");
  expect_stopped_at_a_page_arrangement();
  EXPECT_EQ(quorix::read_picture_button(*form),
            (quorix::PictureButtonReading{u"Получить", u"Продолжить извлечение с места сбоя", false, true}))
      << "a screen reader reads it as the start button, with its hint";
  EXPECT_EQ(screen.taskbar_calls.back(), "flash");
  EXPECT_EQ(screen.taskbar_calls.end()[-2], "state error");

  screen.taskbar_calls.clear();
  left_click();
  EXPECT_EQ(screen.error_reports.size(), 2u);
  EXPECT_EQ(screen.error_reports.back(), "Socket Error # 10054\r\nConnection reset by peer.");
  EXPECT_EQ(log_lines(*form).back(), "Извлечено 3000 ID из 3500");
  expect_stopped_at_a_page_arrangement();
  EXPECT_EQ(screen.taskbar_calls.front(), "state normal") << "the bar resumes";

  screen.waits.clear();
  left_click();
  EXPECT_EQ(screen.waits, (std::vector<Wait>{{1000ms, RunWait::retry, EventScope::all}}));
  EXPECT_EQ(screen.error_reports.size(), 2u);
  EXPECT_EQ(api->fetched, (std::vector<int>{0, 1, 1, 2, 3, 3, 3, 3, 3, 3, 3, 3, 3}));
  EXPECT_EQ(form->Memo2.text(), whole_list());
  EXPECT_EQ(api->runs_started, 1) << "the host is looked up once a run, not at each click";
  EXPECT_EQ(log_lines(*form), (std::vector<std::string>{
                                  "Начинается процесс извлечения ID",
                                  "Количество пользователей группы: 3500",
                                  "Извлечено 1000 ID из 3500",
                                  "Извлечено 2000 ID из 3500",
                                  "Извлечено 3000 ID из 3500",
                                  "Извлечено 3500 ID из 3500",
                                  "Извлечение завершено, можно сохранить результат",
                              }));
  expect_result_ready_arrangement();
}

// While it goes on the window is as in any run: nothing to click.
TEST_F(GoingOn, HidesTheButtonBeforeEventsAreHandled) {
  for (int page = 0; page <= 3; ++page) api->answers[page] = page_of_group(page);
  api->scripts[2] = {refused, {page_of_group(2), {}}};
  start(u"club42");
  ASSERT_EQ(screen.error_reports.size(), 1u);
  bool seen = false;
  screen.pending_events.push_back([&] {
    seen = true;
    expect_running_arrangement();
  });
  left_click();
  EXPECT_TRUE(seen);
  EXPECT_EQ(form->Memo2.text(), whole_list());
}

}  // namespace
