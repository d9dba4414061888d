#include "page_text/member_id.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

namespace quorix {
namespace {

struct IdCase {
  std::string uid_field;
  std::optional<std::uint64_t> id;
};

void PrintTo(const IdCase& c, std::ostream* out) { *out << testing::PrintToString(c.uid_field); }

class MemberId : public testing::TestWithParam<IdCase> {};

TEST_P(MemberId, ReadFromTheUidField) { EXPECT_EQ(member_id(GetParam().uid_field), GetParam().id); }

INSTANTIATE_TEST_SUITE_P(UidFields, MemberId,
                         testing::Values(IdCase{"100000", 100000}, IdCase{"0", 0}, IdCase{"007", 7},
                                         IdCase{"18446744073709551615", UINT64_MAX},
                                         // Above 64 bits, by one and by a digit.
                                         IdCase{"18446744073709551616", std::nullopt},
                                         IdCase{"184467440737095516150", std::nullopt}, IdCase{"", std::nullopt},
                                         IdCase{"-1", std::nullopt}, IdCase{"+1", std::nullopt},
                                         IdCase{" 1", std::nullopt}, IdCase{"1 ", std::nullopt},
                                         IdCase{"$39", std::nullopt}, IdCase{"\"1\"", std::nullopt},
                                         // Fields the member pattern stretched over more than the uid.
                                         IdCase{R"(3,"k":0)", std::nullopt}, IdCase{R"("q","uid":1)", std::nullopt}));

}  // namespace
}  // namespace quorix
