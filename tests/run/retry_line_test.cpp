// While a failed page waits to be asked again, the log's last line says how
// long and why; once the page is in, or its report shows, the line is gone.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/run/run_fixture.h"

namespace {

using quorix::RunWait;
using quorix::test_support::log_lines;
using quorix::test_support::members_page;
using quorix::test_support::ScriptedFetcher;
using Outcome = ScriptedFetcher::Outcome;
using Wait = quorix::HeadlessBackEnd::Wait;

// Builds an API error answer with the given code and message. The expected wait lines show the run
// quoting it as "API Error # <code> <message>." with a full stop added.
std::string api_error(int code, const std::string& text) {
  return R"({"error":{"error_code":)" + std::to_string(code) + R"(,"error_msg":")" + text + R"("}})";
}

// Pages 0 and 1 hold 1000 members each and page 2 holds the last 500, with ids starting at page *
// 1000 + 1. Page 2, for example, begins at id 2001, so the three pages together give the 2500
// members the count reports.
std::string page_of_group(int page) { return members_page(2500, page * 1000 + 1, page == 2 ? 500 : 1000); }

// The whole log of an undisturbed run over the three pages. Tests compare against it at the end to
// show that no retry line stays behind.
const std::vector<std::string> whole_log = {
    "Начинается процесс извлечения ID", "Количество пользователей группы: 2500",
    "Извлечено 1000 ID из 2500",        "Извлечено 2000 ID из 2500",
    "Извлечено 2500 ID из 2500",        "Извлечение завершено, можно сохранить результат",
};

// Records the log's last line at every wait, kept apart by the wait's reason, so a test can see
// what the line said while the run waited.
class RetryLine : public ::testing::Test, protected quorix::test_support::RunFixture {
 protected:
  RetryLine() {
    // Every page answers by default; a script set for a page decides its tries instead.
    for (int page = 0; page <= 2; ++page) api->answers[page] = page_of_group(page);
    screen.on_wait = [this](const Wait& wait) {
      if (wait.reason == RunWait::retry) last_line_at_retries.push_back(log_lines(*form).back());
      if (wait.reason == RunWait::pace) last_line_at_paces.push_back(log_lines(*form).back());
    };
  }
  std::vector<std::string> last_line_at_retries;
  std::vector<std::string> last_line_at_paces;
};

// Each wait replaces the line before it; the failure reads as its error
// report would, a Cyrillic reason and the report's full stop included, on
// one line.
TEST_F(RetryLine, NamesEachWaitOfALadderAndLeavesNoTrace) {
  // Page 1 fails five times before it comes in. The retry waits run 1, 2 and 4 s, then 1 s for
  // error 6, then 8 s. So the rate-limit wait does not reset the doubling, and the fifth wait is
  // still 2^3 s. The first failure's CR LF reads as a space on the wait line.
  api->scripts[1] = {
      ScriptedFetcher::fails("Socket Error # 10054\r\nConnection reset by peer.", true),
      ScriptedFetcher::fails("HTTP/1.1 502 Bad Gateway", true),
      {api_error(10, "Внутренняя ошибка"), {}},
      {api_error(6, "Too many requests per second"), {}},
      ScriptedFetcher::fails("Read Timeout", true),
      {page_of_group(1), {}},
  };
  start(u"club42");
  EXPECT_EQ(last_line_at_retries, (std::vector<std::string>{
                                      "Повторный запрос через 1 с (Socket Error # 10054 Connection reset by peer.)",
                                      "Повторный запрос через 2 с (HTTP/1.1 502 Bad Gateway.)",
                                      "Повторный запрос через 4 с (API Error # 10 Внутренняя ошибка.)",
                                      "Повторный запрос через 1 с (API Error # 6 Too many requests per second.)",
                                      "Повторный запрос через 8 с (Read Timeout.)",
                                  }));
  // Only one pace wait comes, and it finds the progress line after page 1 still last in the log.
  EXPECT_EQ(last_line_at_paces, std::vector<std::string>(1, "Извлечено 2000 ID из 2500")) << "a pace gap says nothing";
  EXPECT_EQ(log_lines(*form), whole_log);
}

TEST_F(RetryLine, IsGoneWhenTheErrorReportShows) {
  // A one-entry script here yields six retry waits, the last of 30 s, before the error report
  // shows. After that the log ends at page 1's progress line, with no retry line left.
  api->scripts[1] = {ScriptedFetcher::fails("HTTP/1.1 503 Service Unavailable", true)};
  start(u"club42");
  EXPECT_EQ(last_line_at_retries.size(), 6u);
  EXPECT_EQ(last_line_at_retries.back(), "Повторный запрос через 30 с (HTTP/1.1 503 Service Unavailable.)");
  EXPECT_EQ(screen.error_reports, std::vector<std::string>{"HTTP/1.1 503 Service Unavailable."});
  EXPECT_EQ(log_lines(*form), std::vector<std::string>(whole_log.begin(), whole_log.begin() + 3));
}

TEST_F(RetryLine, OfPage0IsGoneWithItsMessage) {
  api->scripts[0] = {{api_error(6, "Too many requests per second"), {}}};
  start(u"club42");
  // When page 0 keeps failing with error 6, there are five waits of 1 s each, then a single
  // message. The log is cut back to its opening line.
  EXPECT_EQ(last_line_at_retries,
            std::vector<std::string>(5, "Повторный запрос через 1 с (API Error # 6 Too many requests per second.)"));
  EXPECT_EQ(screen.messages.size(), 1u);
  EXPECT_EQ(log_lines(*form), std::vector<std::string>{"Начинается процесс извлечения ID"});
}

}  // namespace
