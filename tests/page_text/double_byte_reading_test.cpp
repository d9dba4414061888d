// Reading page texts in a double-byte code page: a lead byte takes the byte
// after it into one character, whose second byte may be "\", "}" or a letter.
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "page_text/page_text.h"
#include "tests/page_text/member_lines.h"

namespace quorix {
namespace {

// The lead bytes of code page 932: 0x81 to 0x9F and 0xE0 to 0xFC. In it "ソ"
// is 83 5C, "表" 95 5C, and the Cyrillic "м" 84 7D, whose second byte is "}".
LeadBytes lead_bytes_like_932() {
  // LeadBytes is indexed by byte value and zero-initialised, so every byte outside these two
  // ranges reads as a single-byte character.
  LeadBytes lead{};
  for (int byte = 0x81; byte <= 0x9F; ++byte) lead[static_cast<std::size_t>(byte)] = true;
  for (int byte = 0xE0; byte <= 0xFC; ++byte) lead[static_cast<std::size_t>(byte)] = true;
  return lead;
}

// Built once and passed by address. Calls made without it read every byte as a single-byte
// character.
const LeadBytes lead_bytes = lead_bytes_like_932();

using test_support::member_lines;

struct LinesCase {
  const char* name;
  std::string page_text;
  std::vector<std::string> lines;
};

void PrintTo(const LinesCase& c, std::ostream* out) { *out << c.name; }

class DoubleByteMemberLines : public testing::TestWithParam<LinesCase> {};

// member_lines gives "uid;first_name;last_name;" for each member, with the names' bytes kept
// unchanged.
TEST_P(DoubleByteMemberLines, KeepEveryNameWhole) {
  EXPECT_EQ(member_lines(GetParam().page_text, &lead_bytes), GetParam().lines);
}

// A second byte of 0x5C must neither escape the closing quote nor change how the escapes after it
// are read. 0xBF and 0xB1 lie outside both lead ranges, so "\xB1\\\\" keeps an escaped backslash.
// A lead byte with nothing after it at the very end adds no line.
INSTANTIATE_TEST_SUITE_P(
    PageTexts, DoubleByteMemberLines,
    testing::Values(
        LinesCase{"NamesEndingInA5CSecondByte",
                  "{\"uid\":1,\"first_name\":\"\x83\x5C\",\"last_name\":\"\x95\x5C\"},"
                  "{\"uid\":2,\"first_name\":\"C\",\"last_name\":\"D\"}",
                  {"1;\x83\x5C;\x95\x5C;", "2;C;D;"}},
        LinesCase{"SecondByteThenAnEscapedQuote",
                  "{\"uid\":1,\"first_name\":\"A\",\"last_name\":\"\x83\x5C\\\"B\"},"
                  "{\"uid\":2,\"first_name\":\"C\",\"last_name\":\"D\"}",
                  {"1;A;\x83\x5C\\\"B;", "2;C;D;"}},
        LinesCase{"SecondByteThenAnEscapedBackslash",
                  "{\"uid\":1,\"first_name\":\"A\",\"last_name\":\"\x83\x5C\\\\\"},"
                  "{\"uid\":2,\"first_name\":\"C\",\"last_name\":\"D\"}",
                  {"1;A;\x83\x5C\\\\;", "2;C;D;"}},
        LinesCase{"SecondBytesThatAreLetters",
                  "{\"uid\":1,\"first_name\":\"\x84\x75\x84\x7B\",\"last_name\":\"\x84\x7D\"}",
                  {"1;\x84\x75\x84\x7B;\x84\x7D;"}},
        LinesCase{"SingleByteKatakanaIsNoLead",
                  "{\"uid\":1,\"first_name\":\"\xBF\",\"last_name\":\"\xB1\\\\\"}",
                  {"1;\xBF;\xB1\\\\;"}},
        LinesCase{"LeadByteLastInTheText", "{\"uid\":1,\"first_name\":\"A\",\"last_name\":\"B\"}\x83", {"1;A;B;"}}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(DoubleByteMemberCount, StartsOnlyAtACharacter) {
  // 0x84 is a lead byte, so with the table it takes the following '{' into one character.
  const std::string page_text = "\x84{\"response\":{\"count\":9,\"x\":{\"response\":{\"count\":57,\"";
  EXPECT_EQ(member_count(page_text), 9);
  // Without the table, the first response object is counted and gives 9. With it, that object no
  // longer starts at a character, and the search finds the later one, which gives 57.
  EXPECT_EQ(member_count(page_text, &lead_bytes), 57);
}

TEST(DoubleByteApiError, TextEndsAtTheQuoteAfterA5CSecondByte) {
  // The quote after the pair \x83\x5C ends the text, because the 0x5C belongs to the character and
  // escapes nothing.
  const auto error = api_error("{\"error\":{\"error_code\":15,\"error_msg\":\"\x83\x5C\"}}", &lead_bytes);
  ASSERT_TRUE(error.has_value());
  EXPECT_EQ(error->message, "API Error # 15\r\n\x83\x5C");
}

TEST(DoubleByteInvalidGroupMarker, FoundAfterDoubleByteCharacters) {
  // The search for the marker steps over the double-byte pair in an earlier value and still finds
  // the error_msg text after it.
  EXPECT_TRUE(
      has_invalid_group_marker("{\"error\":{\"x\":\"\x83\x5C\",\"error_msg\":\"Invalid group id\"}}", &lead_bytes));
}

}  // namespace
}  // namespace quorix
