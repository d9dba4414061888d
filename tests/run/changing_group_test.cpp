// A group that changes while the run reads it: every member who stays in
// the group ends in the result list exactly once, and the log says that the
// group changed.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "tests/run/run_fixture.h"

namespace {

using namespace std::chrono_literals;
using quorix::EventScope;
using quorix::FetchError;
using quorix::HeadlessBackEnd;
using quorix::RunWait;
using quorix::test_support::log_lines;
using quorix::test_support::ScriptedFetcher;
using Outcome = ScriptedFetcher::Outcome;
using Ids = std::vector<std::uint64_t>;

// A group listed by id, ascending, 10 apart (10, 20, ... at the start), so
// that members can join between two others. Each answer lists the members
// from the offset asked, with the count as it stands then; the changes come
// before the requests they name.
class ChangingGroup final : public quorix::PageFetcher {
 public:
  struct Change {
    enum class Kind { leave, join, swap };
    int before_request;
    Kind kind;
    std::size_t at;  // index in the list as it stands
    std::size_t members = 1;
  };

  explicit ChangingGroup(std::size_t size) {
    for (std::size_t i = 1; i <= size; ++i) ids.push_back(10 * i);
  }

  Ids ids;
  std::vector<Change> changes;
  std::map<int, Outcome> instead;          // by request: another answer, or a failure
  std::map<int, std::string> count_texts;  // by request: the count written as this text
  std::vector<std::int32_t> offsets;       // of each request
  std::string last_answer;                 // the last answer given, a failure gives none

  void run_starts() override {}
  // Each request waits for the network once, before its answer.
  std::string_view fetch_page(std::string_view, std::int32_t offset,
                              const quorix::WhileFetchWaits& while_waiting) override {
    while_waiting();
    last_answer = answer(offset);
    return last_answer;
  }

 private:
  std::string answer(std::int32_t offset) {
    const int request = static_cast<int>(offsets.size());
    offsets.push_back(offset);
    for (const Change& change : changes)
      if (change.before_request == request) apply(change);
    if (const auto other = instead.find(request); other != instead.end()) {
      if (other->second.failure) throw *other->second.failure;
      return other->second.answer;
    }
    const auto count_text = count_texts.find(request);
    std::string page = R"({"response":{"count":)" +
                       (count_text != count_texts.end() ? count_text->second : std::to_string(ids.size())) +
                       R"(,"items":[)";
    const auto from = std::min<std::size_t>(static_cast<std::size_t>(offset), ids.size());
    const auto to = std::min<std::size_t>(from + quorix::page_size, ids.size());
    for (std::size_t i = from; i < to; ++i) {
      if (i > from) page += ",";
      page += R"({"uid":)" + std::to_string(ids[i]) + R"(,"first_name":"Ann","last_name":"Lee"})";
    }
    return page + "]}}";
  }

  // Joiners take the ids just below the member at `at`, or above the last.
  void apply(const Change& change) {
    const auto at = ids.begin() + static_cast<std::ptrdiff_t>(change.at);
    switch (change.kind) {
      case Change::Kind::leave:
        ids.erase(at, at + static_cast<std::ptrdiff_t>(change.members));
        break;
      case Change::Kind::join: {
        Ids joiners;
        const std::uint64_t first = change.at == ids.size() ? ids.back() + 1 : ids[change.at] - change.members;
        for (std::size_t i = 0; i < change.members; ++i) joiners.push_back(first + i);
        ids.insert(at, joiners.begin(), joiners.end());
        break;
      }
      case Change::Kind::swap:
        std::iter_swap(at, at + 1);
        break;
    }
  }
};

using Change = ChangingGroup::Change;
using Kind = Change::Kind;

constexpr std::size_t size = 3000;

// Members `from` to `to` (not included) of the group as it stands at the start.
Ids listed(std::size_t from, std::size_t to) {
  Ids ids;
  for (std::size_t i = from; i < to; ++i) ids.push_back(10 * (i + 1));
  return ids;
}

Ids joined(std::uint64_t first, std::size_t members) {
  Ids ids;
  for (std::size_t i = 0; i < members; ++i) ids.push_back(first + i);
  return ids;
}

Ids operator+(Ids a, const Ids& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

const std::string changed = "Число пользователей группы менялось во время извлечения: было 3000, стало ";
const std::string incomplete = "; список может быть неполным";
const std::string too_many = R"({"error":{"error_code":6,"error_msg":"Too many requests per second"}})";
const std::string internal_error = R"({"error":{"error_code":10,"error_msg":"Internal server error"}})";

struct ChangeCase {
  const char* name;
  std::vector<Change> changes;
  std::vector<std::int32_t> offsets;
  std::vector<int> progress;  // members read after each page
  Ids result;
  std::optional<std::string> line;  // the log's word on the change
  std::map<int, Outcome> instead = {};
  std::map<int, std::string> count_texts = {};
  std::vector<HeadlessBackEnd::Wait> waits = {};
  std::string error_report = {};  // empty: the run ends with the list
};

void PrintTo(const ChangeCase& c, std::ostream* out) { *out << c.name; }

class GroupChangesDuringTheRun : public ::testing::TestWithParam<ChangeCase>,
                                 protected quorix::test_support::RunFixture {
 protected:
  GroupChangesDuringTheRun() {
    auto fetcher = std::make_unique<ChangingGroup>(size);
    group = fetcher.get();
    api = nullptr;
    form = std::make_unique<TForm1>(screen, std::move(fetcher));
  }
  ChangingGroup* group = nullptr;
};

TEST_P(GroupChangesDuringTheRun, EndsWithEveryMemberWhoStayedOnceAndAWord) {
  const ChangeCase& c = GetParam();
  group->changes = c.changes;
  group->instead = c.instead;
  group->count_texts = c.count_texts;
  start(u"club42");
  EXPECT_EQ(group->offsets, c.offsets);
  std::string result;
  for (const std::uint64_t id : c.result) result += std::to_string(id) + ";Ann;Lee;\r\n";
  EXPECT_EQ(form->Memo2.text(), result);
  std::vector<std::string> log = {"Начинается процесс извлечения ID", "Количество пользователей группы: 3000"};
  for (const int read : c.progress) log.push_back("Извлечено " + std::to_string(read) + " ID из 3000");
  if (c.error_report.empty()) {
    if (c.line) log.push_back(*c.line);
    log.push_back("Извлечение завершено, можно сохранить результат");
  }
  EXPECT_EQ(log_lines(*form), log);
  EXPECT_EQ(screen.waits, c.waits);
  if (c.error_report.empty()) {
    EXPECT_TRUE(screen.error_reports.empty());
    expect_result_ready_arrangement();
  } else {
    EXPECT_EQ(screen.error_reports, std::vector<std::string>{c.error_report});
    expect_stopped_at_a_page_arrangement();
  }
}

HeadlessBackEnd::Wait retry(std::chrono::milliseconds duration) { return {duration, RunWait::retry, EventScope::all}; }
HeadlessBackEnd::Wait pace(std::chrono::milliseconds duration) { return {duration, RunWait::pace, EventScope::all}; }

INSTANTIATE_TEST_SUITE_P(
    Changes, GroupChangesDuringTheRun,
    ::testing::Values(
        // Asked exactly as a group that never changes always was.
        ChangeCase{"Unchanged", {}, {0, 1000, 2000, 3000}, {1000, 2000, 3000, 3000}, listed(0, 3000), std::nullopt},
        // The rest shift down: page 1 is asked again five members earlier, and
        // so is every page after it.
        ChangeCase{"FiveOfTheFirstLeaveAfterPage0",
                   {{1, Kind::leave, 0, 5}},
                   {0, 1000, 995, 1995, 2995},
                   {1000, 2000, 3000, 3000},
                   listed(0, 3000),
                   changed + "2995"},
        ChangeCase{"FiveLeaveAheadInTheMiddleOfTheRun",
                   {{2, Kind::leave, 100, 5}},
                   {0, 1000, 2000, 1995, 2995},
                   {1000, 2000, 3000, 3000},
                   listed(0, 3000),
                   changed + "2995"},
        // Those who left before they were read are not in the list.
        ChangeCase{"FiveLeaveBehindThePosition",
                   {{1, Kind::leave, 1500, 5}},
                   {0, 1000, 995, 1995, 2995},
                   {1000, 1995, 2995, 2995},
                   listed(0, 1500) + listed(1505, 3000),
                   changed + "2995"},
        ChangeCase{"MoreLeaveAheadThanAPageHolds",
                   {{1, Kind::leave, 0, 1500}},
                   {0, 1000, 0, 500, 1500},
                   {1000, 2000, 2500, 2500},
                   listed(0, 1000) + listed(1500, 3000),
                   changed + "1500"},
        // The rest shift up: the members read already are not taken twice.
        ChangeCase{"FiveWithLowerIdsJoinAfterPage0",
                   {{1, Kind::join, 0, 5}},
                   {0, 1000, 2000, 3000},
                   {1000, 1995, 2995, 3000},
                   listed(0, 3000),
                   changed + "3005"},
        ChangeCase{"FiveJoinBehindThePosition",
                   {{1, Kind::join, 2000, 5}},
                   {0, 1000, 2000, 3000},
                   {1000, 2000, 3000, 3005},
                   listed(0, 2000) + joined(20005, 5) + listed(2000, 3000),
                   changed + "3005"},
        // A group that grows by a page is read to its new end.
        ChangeCase{"GrowsByAPageInTheMiddleOfTheRun",
                   {{2, Kind::join, 3000, 1000}},
                   {0, 1000, 2000, 3000, 4000},
                   {1000, 2000, 3000, 4000, 4000},
                   listed(0, 3000) + joined(30001, 1000),
                   changed + "4000"},
        ChangeCase{"JoinAheadAndLeaveBehindAtOnce",
                   {{1, Kind::join, 0, 5}, {1, Kind::leave, 2005, 3}},
                   {0, 1000, 2000, 3000},
                   {1000, 1995, 2995, 2997},
                   listed(0, 2000) + listed(2003, 3000),
                   changed + "3002"},
        ChangeCase{"RisesThenFalls",
                   {{1, Kind::join, 3000, 1000}, {2, Kind::leave, 0, 10}},
                   {0, 1000, 2000, 1990, 2990, 3990},
                   {1000, 2000, 3000, 4000, 4000},
                   listed(0, 3000) + joined(30001, 1000),
                   changed + "3990"},
        // After the third time in a row the page is taken as it comes: five
        // members who stayed are missed, and the line says the list may be
        // incomplete.
        ChangeCase{"MembersLeaveAheadBeforeEachAsk",
                   {{1, Kind::leave, 0, 5}, {2, Kind::leave, 0, 5}, {3, Kind::leave, 0, 5}, {4, Kind::leave, 0, 5}},
                   {0, 1000, 995, 990, 985, 1985, 2985},
                   {1000, 2000, 2995, 2995},
                   listed(0, 1000) + listed(1005, 3000),
                   changed + "2980" + incomplete},
        // Ids that do not ascend: what comes is taken as it comes.
        ChangeCase{"OrderBreaksAfterAPageAskedAgain",
                   {{0, Kind::swap, 1500}, {1, Kind::leave, 0, 5}},
                   {0, 1000, 995, 1995, 2995},
                   {1000, 2000, 3000, 3000},
                   listed(0, 1500) + listed(1501, 1502) + listed(1500, 1501) + listed(1502, 3000),
                   changed + "2995" + incomplete},
        ChangeCase{"OrderBrokenOnPage0",
                   {{0, Kind::swap, 1}, {1, Kind::leave, 0, 5}},
                   {0, 1000, 2000, 3000},
                   {1000, 2000, 2995, 2995},
                   listed(0, 1) + listed(2, 3) + listed(1, 2) + listed(3, 1000) + listed(1005, 3000),
                   changed + "2995" + incomplete},
        // What the count cannot show: as many leave ahead of the reading
        // position as join behind it. Five who stayed are missed, unsaid.
        ChangeCase{"AsManyLeaveAheadAsJoinBehind",
                   {{1, Kind::leave, 0, 5}, {1, Kind::join, 2995, 5}},
                   {0, 1000, 2000, 3000},
                   {1000, 2000, 3000, 3000},
                   listed(0, 1000) + listed(1005, 3000) + joined(30001, 5),
                   std::nullopt},
        // A count that cannot be read says nothing changed.
        ChangeCase{"CountThatIsNoNumber",
                   {},
                   {0, 1000, 2000, 3000},
                   {1000, 2000, 3000, 3000},
                   listed(0, 3000),
                   std::nullopt,
                   {},
                   {{1, "many"}, {2, ""}}},
        // The page asked again is limited, then asked after a second; it
        // counts against the pace.
        ChangeCase{"PageAskedAgainIsRateLimited",
                   {{1, Kind::leave, 0, 5}},
                   {0, 1000, 995, 995, 1995, 2995},
                   {1000, 2000, 3000, 3000},
                   listed(0, 3000),
                   changed + "2995",
                   {{2, {too_many, {}}}},
                   {},
                   {retry(1000ms), pace(340ms), pace(340ms)}},
        // The drop is weighed against the members page before it, page 0's.
        ChangeCase{"PageFailsOnceThenShowsTheDrop",
                   {{2, Kind::leave, 0, 5}},
                   {0, 1000, 1000, 995, 1995, 2995},
                   {1000, 2000, 3000, 3000},
                   listed(0, 3000),
                   changed + "2995",
                   {{1, {internal_error, {}}}},
                   {},
                   {retry(1000ms)}},
        ChangeCase{"PageAskedAgainFailsForGood",
                   {{1, Kind::leave, 0, 5}},
                   {0, 1000, 995},
                   {1000},
                   listed(0, 1000),
                   std::nullopt,
                   {{2, ScriptedFetcher::fails("HTTP/1.1 404 Not Found", false)}},
                   {},
                   {},
                   "HTTP/1.1 404 Not Found."}),
    [](const auto& test) { return std::string(test.param.name); });

// The answer that made the run ask its page again is in the response buffer
// while the window handles events before the page comes again.
TEST_F(GroupChangesDuringTheRun, TheResponseBufferShowsTheAnswerThatIsAskedAgain) {
  group->changes = {{1, Kind::leave, 0, 5}};
  int looks = 0;
  std::function<void()> look = [&] {
    ++looks;
    EXPECT_EQ(form->Memo1.text(), group->last_answer) << "look " << looks;
    screen.pending_events.push_back(look);
  };
  screen.pending_events.push_back(look);
  start(u"club42");
  ASSERT_EQ(group->offsets, (std::vector<std::int32_t>{0, 1000, 995, 1995, 2995}));
  look();
}

}  // namespace
