// Whatever the API does, a run ends with every member of the group or with a
// message that names what failed.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "tests/run/run_fixture.h"

namespace {

using namespace std::chrono_literals;
using quorix::HeadlessBackEnd;
using quorix::test_support::log_lines;
using quorix::test_support::members_page;
using quorix::test_support::ScriptedFetcher;
using quorix::test_support::wrong_reference;
using Outcome = ScriptedFetcher::Outcome;
using Wait = HeadlessBackEnd::Wait;
using quorix::RunWait;

std::string api_error(int code, const std::string& text) {
  return R"({"error":{"error_code":)" + std::to_string(code) + R"(,"error_msg":")" + text +
         R"(","request_params":[{"key":"method","value":"groups.getMembers"}]}})";
}

const std::string too_many = api_error(6, "Too many requests per second");
const std::string internal_error = api_error(10, "Internal server error");
const std::string unknown_error = api_error(1, "Unknown error occurred");
const std::string access_denied = api_error(15, "Access denied");
const std::string no_token = api_error(5, "User authorization failed: no access_token passed.");
const std::string html = "<html><body><h1>502 Bad Gateway</h1></body></html>";
const Outcome reset = ScriptedFetcher::fails("Socket Error # 10054\r\nConnection reset by peer.", true);
const Outcome timeout = ScriptedFetcher::fails("Read Timeout", true);
const Outcome cut = ScriptedFetcher::fails("Connection Closed Gracefully.", true);
const Outcome bad_gateway = ScriptedFetcher::fails("HTTP/1.1 502 Bad Gateway", true);
const Outcome not_found = ScriptedFetcher::fails("HTTP/1.1 404 Not Found", false);
const Outcome line_too_long = ScriptedFetcher::fails("Max line length exceeded.", false);
const Outcome request_timeout = ScriptedFetcher::fails("HTTP/1.1 408 Request Timeout", true);
// A status that asks for a wait: 429 also asks for fewer requests.
Outcome asks_to_wait(const std::string& status_line, std::chrono::seconds wait_asked) {
  quorix::FetchHints hints;
  hints.slow_down = status_line.find(" 429 ") != std::string::npos;
  hints.wait_asked = wait_asked;
  return {{}, quorix::FetchError(status_line, true, hints)};
}
const Outcome too_many_requests = asks_to_wait("HTTP/1.1 429 Too Many Requests", 0s);
// A kept connection that was dead before it answered.
const Outcome dead_kept_connection = [] {
  quorix::FetchHints hints;
  hints.unanswered_on_kept_connection = true;
  return Outcome{{}, quorix::FetchError("Connection Closed Gracefully.", true, hints)};
}();

Outcome answer(const std::string& text) { return {text, {}}; }

// The code between blanks and tabs, as some servers write it.
std::string api_error_with_blanks(const std::string& code, const std::string& text) {
  return R"({"error":{"error_code": )" + code + R"(	,"error_msg":")" + text + R"("}})";
}

// A group of 2500 (pages 0, 1 and 2), 1000 + 1000 + 500 members.
constexpr int group = 2500;
std::string page_of_group(int page) { return members_page(group, page * 1000 + 1, page == 2 ? 500 : 1000); }

class RunFailures : public ::testing::Test, protected quorix::test_support::RunFixture {
 protected:
  // Pages 0 to 2 answer members unless a test scripts them otherwise.
  void serve_group() {
    for (int page = 0; page <= 2; ++page) api->answers[page] = page_of_group(page);
  }
};

// Waits of a later page, during which the window handles events.
Wait retry(std::chrono::milliseconds duration) { return {duration, RunWait::retry, quorix::EventScope::all}; }
Wait pace(std::chrono::milliseconds duration) { return {duration, RunWait::pace, quorix::EventScope::all}; }
// Before page 0 is in, the input line is still there: no input is handled.
Wait holding_input(Wait wait) {
  wait.scope = quorix::EventScope::no_input;
  return wait;
}

// A passing fault's waits: an outage of about a minute is ridden out.
const std::vector<Wait> outage = {retry(1000ms), retry(2000ms),  retry(4000ms),
                                  retry(8000ms), retry(16000ms), retry(30000ms)};

struct LaterPageCase {
  const char* name;
  std::vector<Outcome> page_1;  // one outcome per request, the last repeated
  int requests_of_page_1;
  // From the first rate limit on, the pages after it start 340 ms apart.
  std::vector<Wait> waits;
  std::string error_report = {};  // empty: the whole list
};

void PrintTo(const LaterPageCase& c, std::ostream* out) { *out << c.name; }

class LaterPage : public RunFailures, public ::testing::WithParamInterface<LaterPageCase> {};

TEST_P(LaterPage, EndsWithEveryMemberOrTheNamedFailure) {
  const LaterPageCase& c = GetParam();
  serve_group();
  api->scripts[1] = c.page_1;
  start(u"club42");
  EXPECT_EQ(std::count(api->fetched.begin(), api->fetched.end(), 1), c.requests_of_page_1);
  EXPECT_EQ(screen.waits, c.waits);
  if (c.error_report.empty()) {
    EXPECT_TRUE(screen.error_reports.empty());
    EXPECT_EQ(form->Memo2.line_count(), group);
    EXPECT_EQ(form->Memo2.text().substr(0, 11), "1;Ann;Lee;\r");
    EXPECT_EQ(log_lines(*form).end()[-2], "Извлечено 2500 ID из 2500");
    expect_result_ready_arrangement();
  } else {
    EXPECT_EQ(screen.error_reports, std::vector<std::string>{c.error_report});
    EXPECT_EQ(api->fetched.back(), 1) << "no page after the failed one";
    EXPECT_EQ(form->Memo2.line_count(), 1000);
    EXPECT_EQ(log_lines(*form).back(), "Извлечено 1000 ID из 2500");
    expect_stopped_at_a_page_arrangement();
  }
}

const std::string page_1 = page_of_group(1);
// A body framed by the connection's end, cut half-way.
const std::string half_page_1 = page_1.substr(0, page_1.size() / 2);
// Cut right after a brace that is not the answer's own last one.
std::string cut_after_a_member(const std::string& page) { return page.substr(0, page.find("},{") + 1); }
// `brace` in the first last name, the page cut right after it.
std::string cut_after_a_brace_in_a_name(const std::string& page, const std::string& brace = "}") {
  std::string named = page;
  named.replace(named.find("\"Lee\""), 5, "\"Le" + brace + "\"");
  return named.substr(0, named.find("Le" + brace) + 2 + brace.size());
}

INSTANTIATE_TEST_SUITE_P(
    Answers, LaterPage,
    ::testing::Values(
        // The API limits the rate: the same page again after a second.
        LaterPageCase{"RateLimitedOnce", {answer(too_many), answer(page_1)}, 2, {retry(1000ms), pace(340ms)}},
        LaterPageCase{
            "RateLimitedFiveTimes",
            {answer(too_many), answer(too_many), answer(too_many), answer(too_many), answer(too_many), answer(page_1)},
            6,
            {retry(1000ms), retry(1000ms), retry(1000ms), retry(1000ms), retry(1000ms), pace(340ms)}},
        LaterPageCase{"RateLimitedSixTimes",
                      {answer(too_many)},
                      6,
                      {retry(1000ms), retry(1000ms), retry(1000ms), retry(1000ms), retry(1000ms)},
                      "API Error # 6\r\nToo many requests per second."},
        // Six in a row end the page; any other answer between starts the count again.
        LaterPageCase{"RateLimitedFiveTimesTwiceWithAHiccupBetween",
                      {answer(too_many), answer(too_many), answer(too_many), answer(too_many), answer(too_many),
                       answer(internal_error), answer(too_many), answer(too_many), answer(too_many), answer(too_many),
                       answer(too_many), answer(page_1)},
                      12,
                      {retry(1000ms), retry(1000ms), retry(1000ms), retry(1000ms), retry(1000ms), retry(1000ms),
                       retry(1000ms), retry(1000ms), retry(1000ms), retry(1000ms), retry(1000ms), pace(340ms)}},
        // The codes are compared without the blanks around them.
        LaterPageCase{"RateLimitedCodeBetweenBlanks",
                      {answer(api_error_with_blanks("6", "Too many requests per second")), answer(page_1)},
                      2,
                      {retry(1000ms), pace(340ms)}},
        LaterPageCase{"InternalErrorCodeBetweenBlanks",
                      {answer(api_error_with_blanks("10", "Internal server error")), answer(page_1)},
                      2,
                      {retry(1000ms)}},
        // Passing faults: tried again after 1, 2, 4, 8, 16 and 30 s.
        LaterPageCase{"InternalErrorTwice",
                      {answer(internal_error), answer(internal_error), answer(page_1)},
                      3,
                      {retry(1000ms), retry(2000ms)}},
        LaterPageCase{
            "InternalErrorAlways", {answer(internal_error)}, 7, outage, "API Error # 10\r\nInternal server error."},
        LaterPageCase{
            "UnknownErrorAlways", {answer(unknown_error)}, 7, outage, "API Error # 1\r\nUnknown error occurred."},
        LaterPageCase{"ResetOnce", {reset, answer(page_1)}, 2, {retry(1000ms)}},
        LaterPageCase{"CutSixTimes", {cut, cut, cut, cut, cut, cut, answer(page_1)}, 7, outage},
        // A members page counts only when it ends with the brace that closes it.
        LaterPageCase{"HalfPageOnce", {answer(half_page_1), answer(page_1)}, 2, {retry(1000ms)}},
        LaterPageCase{"HalfPageAlways", {answer(half_page_1)}, 7, outage, "Connection Closed Gracefully."},
        LaterPageCase{"CutAfterTheLastMember",
                      {answer(page_1.substr(0, page_1.size() - 2))},
                      7,
                      outage,
                      "Connection Closed Gracefully."},
        LaterPageCase{"BlanksAfterTheClosingBrace", {answer(page_1 + " \r\n\t")}, 1, {}},
        LaterPageCase{"CutAfterAMemberOnce", {answer(cut_after_a_member(page_1)), answer(page_1)}, 2, {retry(1000ms)}},
        LaterPageCase{
            "CutAfterAMemberAlways", {answer(cut_after_a_member(page_1))}, 7, outage, "Connection Closed Gracefully."},
        LaterPageCase{
            "CutAfterABraceInAName", {answer(cut_after_a_brace_in_a_name(page_1)), answer(page_1)}, 2, {retry(1000ms)}},
        // A fullwidth brace, whose best fit may be the ASCII one.
        LaterPageCase{"CutAfterAFullwidthBraceInAName",
                      {answer(cut_after_a_brace_in_a_name(page_1, "\xEF\xBD\x9D")), answer(page_1)},
                      2,
                      {retry(1000ms)}},
        LaterPageCase{"CutErrorAnswer",
                      {answer(internal_error.substr(0, internal_error.size() - 1)), answer(page_1)},
                      2,
                      {retry(1000ms)}},
        // A proxy's or a server's "try again later"; a 429 also sets the pace.
        LaterPageCase{"RequestTimeoutOnce", {request_timeout, answer(page_1)}, 2, {retry(1000ms)}},
        LaterPageCase{"TooManyRequestsOnce", {too_many_requests, answer(page_1)}, 2, {retry(1000ms), pace(340ms)}},
        LaterPageCase{"TooManyRequestsAlways", {too_many_requests}, 7, outage, "HTTP/1.1 429 Too Many Requests."},
        // The server's wait counts where it is longer than the step due, up to two minutes.
        LaterPageCase{"RetryAfterLongerThenShorterThanTheStep",
                      {asks_to_wait("HTTP/1.1 503 Service Unavailable", 3s),
                       asks_to_wait("HTTP/1.1 503 Service Unavailable", 1s), answer(page_1)},
                      3,
                      {retry(3000ms), retry(2000ms)}},
        LaterPageCase{"RetryAfterAboveTwoMinutes",
                      {asks_to_wait("HTTP/1.1 429 Too Many Requests", 86400s), answer(page_1)},
                      2,
                      {retry(120000ms), pace(340ms)}},
        LaterPageCase{"RetryAfterOnEveryTry",
                      {asks_to_wait("HTTP/1.1 503 Service Unavailable", 10s)},
                      7,
                      {retry(10000ms), retry(10000ms), retry(10000ms), retry(10000ms), retry(16000ms), retry(30000ms)},
                      "HTTP/1.1 503 Service Unavailable."},
        // A dead kept connection costs neither a try nor a wait; its request
        // goes once more, and the pace's gap holds for it too.
        LaterPageCase{"DeadKeptConnection", {dead_kept_connection, answer(page_1)}, 2, {}},
        LaterPageCase{"DeadKeptConnectionTwice",
                      {dead_kept_connection, dead_kept_connection, answer(page_1)},
                      3,
                      {retry(1000ms)}},
        LaterPageCase{"DeadKeptConnectionWhilePaced",
                      {answer(too_many), dead_kept_connection, answer(page_1)},
                      3,
                      {retry(1000ms), pace(340ms), pace(340ms)}},
        LaterPageCase{"TimeoutAlways", {timeout}, 7, outage, "Read Timeout."},
        LaterPageCase{"BadGatewayAlways", {bad_gateway}, 7, outage, "HTTP/1.1 502 Bad Gateway."},
        LaterPageCase{"RateLimitThenHiccups",
                      {answer(too_many), answer(internal_error), answer(too_many), reset, answer(page_1)},
                      5,
                      {retry(1000ms), retry(1000ms), retry(1000ms), retry(2000ms), pace(340ms)}},
        // Refusals and answers that are no members page fail at once.
        LaterPageCase{"NotFound", {not_found}, 1, {}, "HTTP/1.1 404 Not Found."},
        LaterPageCase{"LineTooLong", {line_too_long}, 1, {}, "Max line length exceeded."},
        LaterPageCase{"AccessDenied", {answer(access_denied)}, 1, {}, "API Error # 15\r\nAccess denied."},
        LaterPageCase{"InvalidGroup",
                      {answer(api_error(125, "Invalid group id"))},
                      1,
                      {},
                      "API Error # 125\r\nInvalid group id."},
        LaterPageCase{"HtmlPage", {answer(html)}, 1, {}, "Unexpected API answer."},
        LaterPageCase{"EmptyBody", {answer("")}, 1, {}, "Unexpected API answer."}),
    [](const auto& test) { return std::string(test.param.name); });

// The build the end-to-end tests drive divides the passing faults' waits;
// the second a rate limit asks for is the API's pace and stays whole.
TEST_F(RunFailures, DividedRetryWaitsKeepTheRateLimitsSecond) {
  form.reset();
  auto fetcher = std::make_unique<ScriptedFetcher>();
  api = fetcher.get();
  api->screen = &screen;
  form = std::make_unique<TForm1>(screen, std::move(fetcher), quorix::RetryWaits{10});
  serve_group();
  api->scripts[1] = {answer(too_many), answer(internal_error), answer(page_1)};
  start(u"club42");
  EXPECT_EQ(screen.waits, (std::vector<Wait>{retry(1000ms), retry(100ms), pace(240ms), pace(340ms)}));
  EXPECT_EQ(form->Memo2.line_count(), group);
}

struct FirstPageCase {
  const char* name;
  std::vector<Outcome> page_0;
  int requests;
  std::vector<Wait> waits;
  std::string message = {};  // empty: the whole list
};

void PrintTo(const FirstPageCase& c, std::ostream* out) { *out << c.name; }

class FirstPage : public RunFailures, public ::testing::WithParamInterface<FirstPageCase> {};

TEST_P(FirstPage, EndsWithEveryMemberOrSaysWhyTheReferenceFailed) {
  const FirstPageCase& c = GetParam();
  serve_group();
  api->scripts[0] = c.page_0;
  start(u"club42");
  EXPECT_EQ(std::count(api->fetched.begin(), api->fetched.end(), 0), c.requests);
  EXPECT_EQ(screen.waits, c.waits);
  if (c.message.empty()) {
    EXPECT_TRUE(screen.messages.empty());
    EXPECT_EQ(form->Memo2.line_count(), group);
    expect_result_ready_arrangement();
  } else {
    EXPECT_EQ(screen.messages, std::vector<std::string>{c.message});
    EXPECT_EQ(std::count(screen.event_processings.begin(), screen.event_processings.end(), quorix::EventScope::all), 0)
        << "the input line is still there";
    EXPECT_EQ(api->fetched, std::vector<int>(static_cast<std::size_t>(c.requests), 0));
    EXPECT_EQ(log_lines(*form), std::vector<std::string>{"Начинается процесс извлечения ID"});
    expect_start_arrangement();
  }
}

const std::string because = std::string(wrong_reference) + "\r\n\r\n";
const std::string page_0 = page_of_group(0);

INSTANTIATE_TEST_SUITE_P(
    Answers, FirstPage,
    ::testing::Values(
        // Before the input line is hidden, no wait handles input.
        FirstPageCase{"RateLimitedOnce",
                      {answer(too_many), answer(page_0)},
                      2,
                      {holding_input(retry(1000ms)), pace(340ms), pace(340ms)}},
        FirstPageCase{"RateLimitedSixTimes",
                      {answer(too_many)},
                      6,
                      std::vector<Wait>(5, holding_input(retry(1000ms))),
                      because + "API Error # 6\r\nToo many requests per second"},
        FirstPageCase{"NoAccessToken",
                      {answer(no_token)},
                      1,
                      {},
                      because + "API Error # 5\r\nUser authorization failed: no access_token passed."},
        FirstPageCase{"AccessDenied", {answer(access_denied)}, 1, {}, because + "API Error # 15\r\nAccess denied"},
        // The reason reads as a later page's error report would read it.
        FirstPageCase{"ReasonInCyrillic",
                      {answer(api_error(15, "Доступ запрещён"))},
                      1,
                      {},
                      because + "API Error # 15\r\nДоступ запрещён"},
        FirstPageCase{"InternalErrorIsNotTriedAgain",
                      {answer(internal_error), answer(page_0)},
                      1,
                      {},
                      because + "API Error # 10\r\nInternal server error"},
        FirstPageCase{"HtmlPage", {answer(html)}, 1, {}, because + "Unexpected API answer"},
        FirstPageCase{"EmptyBody", {answer("")}, 1, {}, because + "Unexpected API answer"},
        FirstPageCase{"MalformedBody", {answer("\xD0")}, 1, {}, because + "Unexpected API answer"},
        // A failed fetch keeps the plain message and is not tried again.
        FirstPageCase{"Reset", {reset, answer(page_0)}, 1, {}, wrong_reference},
        FirstPageCase{"BadGateway", {bad_gateway, answer(page_0)}, 1, {}, wrong_reference},
        FirstPageCase{
            "HalfPage", {answer(page_0.substr(0, page_0.size() / 2)), answer(page_0)}, 1, {}, wrong_reference},
        FirstPageCase{"CutAfterAMember", {answer(cut_after_a_member(page_0)), answer(page_0)}, 1, {}, wrong_reference},
        FirstPageCase{"TooManyRequests", {too_many_requests, answer(page_0)}, 1, {}, wrong_reference},
        FirstPageCase{"RequestTimeout", {request_timeout, answer(page_0)}, 1, {}, wrong_reference},
        FirstPageCase{"DeadKeptConnection", {dead_kept_connection, answer(page_0)}, 2, {}}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(RunFailures, AfterTheFirstRateLimitRequestsStartAtMostThreeASecond) {
  for (int page = 0; page <= 5; ++page) api->answers[page] = members_page(5500, page * 1000 + 1, 1000);
  api->scripts[2] = {answer(too_many), answer(api->answers[2])};
  start(u"club42");
  ASSERT_EQ(api->fetched, (std::vector<int>{0, 1, 2, 2, 3, 4, 5}));
  std::vector<std::chrono::milliseconds> gaps;
  for (std::size_t i = 1; i < api->fetch_times.size(); ++i)
    gaps.push_back(
        std::chrono::duration_cast<std::chrono::milliseconds>(api->fetch_times[i] - api->fetch_times[i - 1]));
  EXPECT_EQ(gaps, (std::vector<std::chrono::milliseconds>{0ms, 0ms, 1000ms, 340ms, 340ms, 340ms}));
  EXPECT_TRUE(screen.error_reports.empty());
}

TEST_F(RunFailures, ThePaceOutlivesARunThatFailedOnItsFirstPage) {
  api->scripts[0] = {answer(too_many)};
  start(u"club42");
  ASSERT_EQ(screen.messages.size(), 1u);
  api->scripts.clear();
  serve_group();
  start(u"club43");
  ASSERT_EQ(api->fetch_times.size(), 9u);
  for (std::size_t i = 6; i < api->fetch_times.size(); ++i)
    EXPECT_GE(api->fetch_times[i] - api->fetch_times[i - 1], 340ms) << "request " << i;
}

// The response buffer is a text box the user may reach with Tab and type in:
// the run reads the page text it converted, not what the box holds.
TEST_F(RunFailures, TextTypedIntoTheResponseBufferChangesNoPage) {
  serve_group();
  screen.pending_events.push_back([&] { form->Memo1.take_user_text("x"); });
  start(u"club42");
  EXPECT_EQ(form->Memo1.text(), page_of_group(2));
  EXPECT_EQ(form->Memo2.line_count(), group);
  EXPECT_EQ(log_lines(*form)[1], "Количество пользователей группы: 2500");
  expect_result_ready_arrangement();
}

// The response buffer shows the last page text converted whenever the window
// handles events (during a fetch, a pace or retry wait) and once the run has
// ended, whatever the page's outcome. These answers convert unchanged.
struct ShownCase {
  const char* name;
  std::map<int, std::vector<Outcome>> scripts;  // pages 0 to 2 answer members otherwise
};

void PrintTo(const ShownCase& c, std::ostream* out) { *out << c.name; }

class ResponseBuffer : public RunFailures, public ::testing::WithParamInterface<ShownCase> {};

TEST_P(ResponseBuffer, ShowsTheLastPageWheneverEventsAreHandled) {
  serve_group();
  api->scripts = GetParam().scripts;
  int looks = 0;
  const auto look = [&] {
    ++looks;
    EXPECT_EQ(form->Memo1.text(), api->last_answer)
        << "look " << looks << " after pages " << ::testing::PrintToString(api->fetched);
  };
  api->network_waits_per_fetch = 1;
  api->on_network_wait = [&](int) { look(); };
  screen.on_wait = [&](const Wait&) { look(); };
  start(u"club42");
  look();
}

// A whole answer whose count runs into the braces after it.
const std::string count_no_number = R"({"response":{"x":{"response":{"count":7}},"y":1}})";

INSTANTIATE_TEST_SUITE_P(
    Outcomes, ResponseBuffer,
    ::testing::Values(ShownCase{"MembersPages", {}}, ShownCase{"ApiErrorOfALaterPage", {{1, {answer(access_denied)}}}},
                      ShownCase{"CutPageBeforeARetryWait",
                                {{1, {answer(page_of_group(1).substr(0, 500)), answer(page_of_group(1))}}}},
                      ShownCase{"PassingApiErrorBeforeARetryWait",
                                {{2, {answer(unknown_error), answer(page_of_group(2))}}}},
                      ShownCase{"FailedFetchAfterAPage", {{1, {reset, answer(page_of_group(1))}}}},
                      ShownCase{"RateLimitOfTheFirstPage", {{0, {answer(too_many), answer(page_of_group(0))}}}},
                      ShownCase{"ApiErrorOfTheFirstPage", {{0, {answer(access_denied)}}}},
                      ShownCase{"CountOfTheFirstPageNoNumber", {{0, {answer(count_no_number)}}}}),
    [](const auto& test) { return std::string(test.param.name); });

}  // namespace
