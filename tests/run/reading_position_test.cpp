// Where the run stands in a group that changes while it is read: which
// answers it takes, where it asks next, which members it keeps and what it
// says at the end.
#include "run/reading_position.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace quorix {
namespace {

using Answer = ReadingPosition::Answer;
constexpr Answer take = Answer::take;
constexpr Answer ask_again = Answer::ask_again;

const std::string changed = "Число пользователей группы менялось во время извлечения: было ";
const std::string incomplete = "; список может быть неполным";

struct CountsCase {
  const char* name;
  std::int32_t first_count;
  // Later answers in turn: the count each carries and what the run does.
  std::vector<std::pair<std::optional<std::int32_t>, Answer>> answers;
  std::int32_t offset_of_page_2;
  int last_page;
  std::optional<std::string> line;
};

void PrintTo(const CountsCase& c, std::ostream* out) { *out << c.name; }

class LaterCounts : public testing::TestWithParam<CountsCase> {};

TEST_P(LaterCounts, TellWhichAnswerIsTakenAndWhereTheRunAsksNext) {
  const CountsCase& c = GetParam();
  ReadingPosition position(c.first_count);
  for (std::size_t i = 0; i < c.answers.size(); ++i)
    EXPECT_EQ(position.weigh(c.answers[i].first), c.answers[i].second) << "answer " << i;
  EXPECT_EQ(position.offset(2), c.offset_of_page_2);
  EXPECT_EQ(position.last_page(), c.last_page);
  EXPECT_EQ(position.change_line(), c.line);
}

INSTANTIATE_TEST_SUITE_P(
    Counts, LaterCounts,
    testing::Values(
        CountsCase{"Unchanged", 3000, {{3000, take}, {3000, take}}, 2000, 3, std::nullopt},
        CountsCase{"OneMoreEmptyPageForAMultipleOf1000", 2000, {}, 2000, 2, std::nullopt},
        CountsCase{"OnePage", 1000, {}, 2000, 0, std::nullopt},
        // Members left ahead of the page: asked again as many members earlier.
        CountsCase{"Drop", 3000, {{2995, ask_again}, {2995, take}}, 1995, 3, changed + "3000, стало 2995"},
        // A group that grows is read to its end.
        CountsCase{"Rise", 3000, {{4000, take}}, 2000, 4, changed + "3000, стало 4000"},
        CountsCase{"RiseThenDrop",
                   3000,
                   {{4000, take}, {3990, ask_again}, {3990, take}},
                   1990,
                   4,
                   changed + "3000, стало 3990"},
        // The count that changed and came back is a change all the same.
        CountsCase{"RiseAndBack",
                   3000,
                   {{3010, take}, {3000, ask_again}, {3000, take}},
                   1990,
                   3,
                   changed + "3000, стало 3000"},
        CountsCase{"ThreeDropsInARowThenSteady",
                   3000,
                   {{2990, ask_again}, {2980, ask_again}, {2970, ask_again}, {2970, take}},
                   1970,
                   3,
                   changed + "3000, стало 2970"},
        // The fourth answer is taken as it is, and the line says so.
        CountsCase{"FourDropsInARow",
                   3000,
                   {{2990, ask_again}, {2980, ask_again}, {2970, ask_again}, {2960, take}},
                   1970,
                   3,
                   changed + "3000, стало 2960" + incomplete},
        // Three in a row for each page: a page taken starts the count anew.
        CountsCase{
            "ThreeDropsOnEachOfTwoPages",
            3000,
            {{2999, ask_again}, {2998, ask_again}, {2997, ask_again}, {2997, take}, {2996, ask_again}, {2996, take}},
            1996,
            3,
            changed + "3000, стало 2996"},
        // A count that cannot be read says nothing changed.
        CountsCase{"Unreadable", 3000, {{std::nullopt, take}, {std::nullopt, take}}, 2000, 3, std::nullopt},
        CountsCase{"UnreadableAfterADrop",
                   3000,
                   {{2995, ask_again}, {std::nullopt, take}},
                   1995,
                   3,
                   changed + "3000, стало 2995"},
        // Never before the group's first member.
        CountsCase{"DropBeyondThePage", 3000, {{1500, ask_again}, {1500, take}}, 500, 3, changed + "3000, стало 1500"},
        CountsCase{"DropToANegativeCount", 3000, {{-2147483647 - 1, ask_again}}, 0, 3, changed + "3000, стало 3000"}),
    [](const auto& test) { return std::string(test.param.name); });

// The ids of one answer, and which of them the run keeps.
struct MembersAnswer {
  std::vector<std::string> uids;
  std::vector<bool> kept;
};

struct OrderCase {
  const char* name;
  std::vector<MembersAnswer> answers;  // page 0's first
  bool order_holds;
};

void PrintTo(const OrderCase& c, std::ostream* out) { *out << c.name; }

class MemberOrder : public testing::TestWithParam<OrderCase> {};

// Once the order broke, a later drop is taken as it comes and the line says
// the list may be incomplete.
TEST_P(MemberOrder, KeepsEachMemberOnceWhileTheIdsAscend) {
  const OrderCase& c = GetParam();
  ReadingPosition position(5000);
  for (std::size_t a = 0; a < c.answers.size(); ++a) {
    if (a > 0) {
      ASSERT_EQ(position.weigh(5000), take);
    }
    std::vector<bool> kept;
    for (const std::string& uid : c.answers[a].uids) kept.push_back(position.member_ids().keep(uid));
    EXPECT_EQ(kept, c.answers[a].kept) << "answer " << a;
  }
  EXPECT_EQ(position.weigh(4999), c.order_holds ? ask_again : take);
  EXPECT_EQ(position.change_line(), changed + "5000, стало " + (c.order_holds ? "5000" : "4999" + incomplete));
}

const std::string above_64_bits = "18446744073709551616";

INSTANTIATE_TEST_SUITE_P(
    Answers, MemberOrder,
    testing::Values(
        OrderCase{"Ascending", {{{"1", "2", "3"}, {1, 1, 1}}, {{"4", "9"}, {1, 1}}}, true},
        // Members already read, shifted up into the next page.
        OrderCase{"ShiftedUp", {{{"1", "2", "3"}, {1, 1, 1}}, {{"2", "3", "4"}, {0, 0, 1}}}, true},
        OrderCase{"AllAlreadyRead", {{{"1", "2", "3"}, {1, 1, 1}}, {{"1", "2", "3"}, {0, 0, 0}}, {{"4"}, {1}}}, true},
        OrderCase{"Largest", {{{"18446744073709551614", "18446744073709551615"}, {1, 1}}}, true},
        // A descent within an answer: from there on, every member is taken.
        OrderCase{"DescentInAPage", {{{"1", "3", "2", "2"}, {1, 1, 1, 1}}}, false},
        OrderCase{"TwiceInAPage", {{{"1", "1"}, {1, 1}}}, false},
        OrderCase{
            "DescentAfterMembersAlreadyRead", {{{"1", "2", "3"}, {1, 1, 1}}, {{"3", "1", "4"}, {0, 1, 1}}}, false},
        OrderCase{"DescentAfterATakenMember", {{{"1", "2", "3"}, {1, 1, 1}}, {{"4", "2"}, {1, 1}}}, false},
        OrderCase{"NoNumber", {{{"1", R"(3,"k":0)", "2"}, {1, 1, 1}}}, false},
        OrderCase{"Above64Bits", {{{"1", above_64_bits, "2"}, {1, 1, 1}}}, false}),
    [](const auto& test) { return std::string(test.param.name); });

// Rules 1 and 2 stop for good once the order broke: the pages follow from the
// highest count seen until then.
TEST(ReadingPosition, AfterTheOrderBrokeAGrowingCountAsksNoMorePages) {
  ReadingPosition position(3000);
  EXPECT_TRUE(position.member_ids().keep("2"));
  EXPECT_TRUE(position.member_ids().keep("1"));
  EXPECT_EQ(position.weigh(5000), take);
  EXPECT_EQ(position.last_page(), 3);
  EXPECT_EQ(position.change_line(), changed + "3000, стало 5000" + incomplete);
}

// A group whose order breaks but whose count never changes needs no word.
TEST(ReadingPosition, ABrokenOrderWithoutAChangeSaysNothing) {
  ReadingPosition position(3000);
  EXPECT_TRUE(position.member_ids().keep("2"));
  EXPECT_TRUE(position.member_ids().keep("1"));
  EXPECT_EQ(position.weigh(3000), take);
  EXPECT_EQ(position.change_line(), std::nullopt);
}

}  // namespace
}  // namespace quorix
