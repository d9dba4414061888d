/*
 * Drives whole runs of the main window against scripted API answers and checks what each run
 * fetches, logs, keeps and shows. Each test fills api->answers per page and starts a run with a
 * group reference through the fixture. It then reads api->fetched, the log panel via log_lines,
 * the result list in Memo2, and the screen's messages and error reports. Parameterised suites
 * cover how the pages asked follow from the reported count and how line breaks inside names are
 * counted. The fixture's arrangement checks tell which state the window ended in.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "tests/run/run_fixture.h"

namespace {

using quorix::test_support::log_lines;
using quorix::test_support::members_page;
using quorix::test_support::wrong_reference;

class RunTest : public ::testing::Test, protected quorix::test_support::RunFixture {};

struct PagingCase {
  int count;
  std::vector<int> pages;
};

void PrintTo(const PagingCase& c, std::ostream* out) { *out << "count " << c.count; }

class Paging : public RunTest, public ::testing::WithParamInterface<PagingCase> {};

TEST_P(Paging, PagesFollowFromTheCount) {
  const PagingCase& c = GetParam();
  // Answers exist through page count / 1000 + 1, so any page the run asks for can answer, and
  // fetched shows where the run stopped. For count 2500, pages 0 to 3 answer but only 0, 1 and 2
  // are fetched.
  for (int page = 0; page <= c.count / 1000 + 1; ++page) api->answers[page] = members_page(c.count, page * 1000, 1);
  start(u"club42");
  EXPECT_EQ(api->fetched, c.pages);
  EXPECT_TRUE(screen.error_reports.empty());
  expect_result_ready_arrangement();
}

// A count of 1000 needs only page 0, while a count of 2000 also asks page 2, one past the last
// full page.
INSTANTIATE_TEST_SUITE_P(Counts, Paging,
                         ::testing::Values(PagingCase{0, {0}}, PagingCase{1000, {0}}, PagingCase{1001, {0, 1}},
                                           PagingCase{2000, {0, 1, 2}}, PagingCase{2500, {0, 1, 2}}),
                         [](const auto& test) { return "Count" + std::to_string(test.param.count); });

TEST_F(RunTest, ProgressCountsMemberLinesNotTheReportedCount) {
  // The count says 1500, but the pages carry only 3 and 2 members. The progress therefore reads 3
  // and then 5, and Memo1 keeps the raw text of the last answer.
  api->answers[0] = members_page(1500, 1, 3);
  api->answers[1] = members_page(1500, 4, 2);
  start(u"http://vk.example/club42");
  EXPECT_EQ(log_lines(*form), (std::vector<std::string>{
                                  "Начинается процесс извлечения ID",
                                  "Количество пользователей группы: 1500",
                                  "Извлечено 3 ID из 1500",
                                  "Извлечено 5 ID из 1500",
                                  "Извлечение завершено, можно сохранить результат",
                              }));
  EXPECT_EQ(form->Memo2.line_count(), 5);
  EXPECT_EQ(form->Memo2.text(), "1;Ann;Lee;\r\n2;Ann;Lee;\r\n3;Ann;Lee;\r\n4;Ann;Lee;\r\n5;Ann;Lee;\r\n");
  EXPECT_EQ(form->Memo1.text(), members_page(1500, 4, 2));
}

struct BreaksInNamesCase {
  const char* what;
  const char* first_name;
  int line_count;
};

void PrintTo(const BreaksInNamesCase& c, std::ostream* out) { *out << c.what; }

class BreaksInNames : public RunTest, public ::testing::WithParamInterface<BreaksInNamesCase> {};

// The progress counts the CR LF the file will hold: a name's own counts too,
// and a lone CR or LF beside the line's `;` and CR LF does not.
TEST_P(BreaksInNames, CountAsTheFileWillHoldThem) {
  // Member 2's first name is put into the JSON as it stands, so its CR and LF reach the parser as
  // raw characters.
  const std::string member =
      std::string(R"({"uid":2,"first_name":")") + GetParam().first_name + R"(","last_name":"Lee"})";
  api->answers[0] =
      R"({"response":{"count":2,"items":[{"uid":1,"first_name":"Ann","last_name":"Lee"},)" + member + "]}}";
  start(u"club42");
  EXPECT_EQ(log_lines(*form).at(2), "Извлечено " + std::to_string(GetParam().line_count) + " ID из 2");
  EXPECT_EQ(form->Memo2.line_count(), GetParam().line_count);
  EXPECT_EQ(form->Memo2.text(), "1;Ann;Lee;\r\n2;" + std::string(GetParam().first_name) + ";Lee;\r\n");
}

// For "\r\nBob\r\n", the name's own two CR LF plus the two line ends, one after each member, give
// 4.
INSTANTIATE_TEST_SUITE_P(Names, BreaksInNames,
                         ::testing::Values(BreaksInNamesCase{"None", "Bob", 2},
                                           BreaksInNamesCase{"CrLfInside", "Bo\r\nb", 3},
                                           BreaksInNamesCase{"TwoCrLf", "\r\nBob\r\n", 4},
                                           BreaksInNamesCase{"CrAtTheEnd", "Bob\r", 2},
                                           BreaksInNamesCase{"LfAtTheStart", "\nBob", 2}),
                         [](const auto& test) { return std::string(test.param.what); });

TEST_F(RunTest, BlankReferenceStartsNothing) {
  // A reference of spaces and a tab fetches nothing and leaves the log empty.
  start(u" \t ");
  EXPECT_TRUE(api->fetched.empty());
  EXPECT_TRUE(form->Memo3.text().empty());
  expect_start_arrangement();
}

TEST_F(RunTest, FailedFirstPageHidesTheLogButKeepsIt) {
  // With no answer scripted, page 0 fails, the message shows and the start arrangement returns. A
  // second start keeps the earlier log and adds its own opening line.
  start(u"club42");
  EXPECT_EQ(screen.messages, std::vector<std::string>{wrong_reference});
  expect_start_arrangement();
  start(u"club42");
  EXPECT_EQ(log_lines(*form),
            (std::vector<std::string>{"Начинается процесс извлечения ID", "Начинается процесс извлечения ID"}));
  expect_start_arrangement();
}

TEST_F(RunTest, InvalidGroupHidesAndClearsTheLog) {
  // Unlike other page-0 failures, error 125 also empties the log.
  api->answers[0] = R"({"error":{"error_code":125,"error_msg":"Invalid group id"}})";
  start(u"nosuchgroup");
  EXPECT_EQ(screen.messages, std::vector<std::string>{wrong_reference});
  EXPECT_TRUE(form->Memo3.text().empty());
  expect_start_arrangement();
}

TEST_F(RunTest, PageWithoutCountFinishesWithCountZero) {
  // An answer with a count but no items list finishes as a group of zero. Tag 2 on the button
  // marks result ready.
  api->answers[0] = R"({"response":{"count":7}})";
  start(u"42");
  const auto lines = log_lines(*form);
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[1], "Количество пользователей группы: 0");
  EXPECT_EQ(lines[2], "Извлечено 0 ID из 0");
  EXPECT_EQ(api->fetched, std::vector<int>{0});
  EXPECT_EQ(form->Image1.tag(), 2);
}

TEST_F(RunTest, GroupOfNoMembersIsResultReadyWithEmptyList) {
  api->answers[0] = members_page(0, 1, 0);
  start(u"42");
  EXPECT_EQ(log_lines(*form), (std::vector<std::string>{
                                  "Начинается процесс извлечения ID",
                                  "Количество пользователей группы: 0",
                                  "Извлечено 0 ID из 0",
                                  "Извлечение завершено, можно сохранить результат",
                              }));
  EXPECT_EQ(form->Memo2.line_count(), 0);
  expect_result_ready_arrangement();
}

// The nested count's text runs to "7}}", which fails integer conversion. The run stays in its
// running arrangement with only the opening log line.
TEST_F(RunTest, CountThatIsNoNumberStopsInRunning) {
  // A whole answer whose count runs into the braces after it.
  api->answers[0] = R"({"response":{"x":{"response":{"count":7}},"y":1}})";
  start(u"42");
  EXPECT_EQ(screen.error_reports, std::vector<std::string>{"'7}}' is not a valid integer value."});
  EXPECT_EQ(log_lines(*form), std::vector<std::string>{"Начинается процесс извлечения ID"});
  expect_running_arrangement();
}

TEST_F(RunTest, LaterPageFailureKeepsTheMembersReadAndWaitsToGoOn) {
  // Page 2 has no answer and fails with a 404. The 2000 members already read stay in Memo2.
  api->answers[0] = members_page(2500, 1, 1000);
  api->answers[1] = members_page(2500, 1001, 1000);
  start(u"42");
  EXPECT_EQ(api->fetched, (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(screen.error_reports, std::vector<std::string>{"HTTP/1.1 404 Not Found."});
  EXPECT_EQ(form->Memo2.line_count(), 2000);
  EXPECT_EQ(log_lines(*form).back(), "Извлечено 2000 ID из 2500");
  expect_stopped_at_a_page_arrangement();
}

// The count is the server's word: one made up must neither fail the run
// sooner nor make the result list take room beyond what the largest group's
// whole list needs, which it makes at once so that the list never copies
// itself.
TEST_F(RunTest, MadeUpCountTakesNoRoomBeyondReason) {
  // The largest int32 count with one 1000-member page: page 1 fails with a 404, and Memo2's
  // capacity stays within 2^30 bytes.
  api->answers[0] = members_page(2147483647, 1, 1000);
  start(u"42");
  EXPECT_EQ(api->fetched, (std::vector<int>{0, 1}));
  EXPECT_EQ(screen.error_reports, std::vector<std::string>{"HTTP/1.1 404 Not Found."});
  EXPECT_EQ(form->Memo2.line_count(), 1000);
  EXPECT_TRUE(form->Memo2.text().starts_with("1;Ann;Lee;\r\n2;Ann;Lee;\r\n"));
  EXPECT_TRUE(form->Memo2.text().ends_with("1000;Ann;Lee;\r\n"));
  EXPECT_LE(form->Memo2.text().capacity(), std::size_t{1} << 30);
}

TEST_F(RunTest, EventsAreProcessedOnlyOnceHiddenAndBeforeEachLaterPage) {
  api->answers[0] = members_page(2500, 1, 1);
  api->answers[1] = members_page(2500, 2, 1);
  api->answers[2] = members_page(2500, 3, 1);
  std::vector<bool> input_hidden_then;
  std::vector<std::size_t> pages_fetched_then;
  // Record queues itself again each time it runs, so every event processing runs it exactly once.
  std::function<void()> record = [&] {
    input_hidden_then.push_back(!form->Edit1.visible() && !form->Image1.visible());
    pages_fetched_then.push_back(api->fetched.size());
    screen.pending_events.push_back(record);
  };
  screen.pending_events.push_back(record);
  start(u"42");
  // Only processings that handle all events are counted; waits that handle no input are left out.
  EXPECT_EQ(std::count(screen.event_processings.begin(), screen.event_processings.end(), quorix::EventScope::all), 3);
  EXPECT_EQ(input_hidden_then, (std::vector<bool>{true, true, true}));
  // The values 1, 1, 2 mean the first processing comes after page 0, once the input is hidden. The
  // second comes before page 1 is fetched and the third before page 2.
  EXPECT_EQ(pages_fetched_then, (std::vector<std::size_t>{1, 1, 2}));
}

}  // namespace
