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

// Ids of four to sixteen digits are read eight digits at a time: each length
// where the reading changes, and a wrong byte in each part of the field.
INSTANTIATE_TEST_SUITE_P(EightAtATime, MemberId,
                         testing::Values(IdCase{"123", 123}, IdCase{"1234", 1234}, IdCase{"9876543", 9876543},
                                         IdCase{"12345678", 12345678}, IdCase{"99999999", 99999999},
                                         IdCase{"123456789", 123456789}, IdCase{"120000000", 120000000},
                                         IdCase{"1234567890123456", 1234567890123456}, IdCase{"0000000000000042", 42},
                                         IdCase{"12345678901234567", 12345678901234567},
                                         // A byte just below '0' and just above '9', first, inside and last.
                                         IdCase{"/2345", std::nullopt}, IdCase{":2345", std::nullopt},
                                         IdCase{"12a45678", std::nullopt}, IdCase{"1234567/", std::nullopt},
                                         IdCase{"1234:", std::nullopt},
                                         IdCase{"12\xD0\x90"
                                                "45",
                                                std::nullopt},
                                         IdCase{"1234\xB9", std::nullopt},
                                         IdCase{std::string("12\0"
                                                            "45",
                                                            5),
                                                std::nullopt},
                                         // In the leading digits and in the last eight of a longer id.
                                         IdCase{"1x345678901", std::nullopt}, IdCase{"x2345678901", std::nullopt},
                                         IdCase{"1234567890x", std::nullopt}, IdCase{"123 4567890123", std::nullopt}));

}  // namespace
}  // namespace quorix
