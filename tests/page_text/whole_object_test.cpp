// A page text counts only when it is one whole JSON object: a body framed by
// the connection's end may be cut after any byte, a closing brace included.
#include "page_text/whole_object.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "tests/page_text/double_byte_lead_bytes.h"

namespace quorix {
namespace {

const LeadBytes lead_bytes = test_support::lead_bytes_like_932();

// Three members whose names hold every byte that shapes an object, escaped
// quotes and backslashes, and what a fullwidth brace or bracket becomes by a
// best fit; longer than a few blocks, so that cuts fall on every side of one.
const std::string members_page = R"({"response":{"count":3,"items":[)"
                                 R"({"uid":1,"first_name":"A}","last_name":"]{["},)"
                                 R"({"uid":2,"first_name":"O\"Neil }","last_name":"\\"},)"
                                 R"({"uid":3,"first_name":"\\\"]","last_name":"x\\\\"}]}})";

TEST(WholeObject, EveryCutOfAPageFailsAndTheWholePageCounts) {
  for (const LeadBytes* lead : {static_cast<const LeadBytes*>(nullptr), &lead_bytes}) {
    for (std::size_t size = 0; size < members_page.size(); ++size)
      EXPECT_FALSE(is_whole_object(members_page.substr(0, size), lead)) << members_page.substr(0, size);
    EXPECT_TRUE(is_whole_object(members_page, lead));
    EXPECT_TRUE(is_whole_object(members_page + " \r\n\t", lead));
  }
}

// A backslash takes the next byte wherever the two fall in the text, the
// backslash last in a block read at once and its quote first in the next;
// blanks fill the last block.
TEST(WholeObject, AnEscapeReachesAcrossEveryPlaceInTheText) {
  const struct {
    const char* tail;
    bool whole;
  } tails[] = {{R"(\"}"})", true}, {R"(\\"})", true}, {R"(\"})", false}, {R"(\\\"})", false}};
  for (std::size_t filler = 0; filler < 140; ++filler) {
    for (const auto& tail : tails) {
      const std::string page_text = R"({"a":")" + std::string(filler, 'x') + tail.tail + std::string(64, ' ');
      EXPECT_EQ(is_whole_object(page_text), tail.whole) << page_text;
      EXPECT_EQ(is_whole_object(page_text, &lead_bytes), tail.whole) << page_text;
    }
  }
}

struct ShapeCase {
  const char* name;
  std::string page_text;
  bool single_byte;  // read a byte a character
  bool double_byte;  // read with the lead bytes of code page 932
};

void PrintTo(const ShapeCase& c, std::ostream* out) { *out << c.name; }

class WholeObjectShape : public testing::TestWithParam<ShapeCase> {};

TEST_P(WholeObjectShape, IsOneObjectClosedAtItsLastByteThatIsNoBlank) {
  EXPECT_EQ(is_whole_object(GetParam().page_text), GetParam().single_byte);
  EXPECT_EQ(is_whole_object(GetParam().page_text, &lead_bytes), GetParam().double_byte);
}

INSTANTIATE_TEST_SUITE_P(
    PageTexts, WholeObjectShape,
    testing::Values(ShapeCase{"Empty", "", false, false}, ShapeCase{"OnlyBlanks", " \r\n", false, false},
                    ShapeCase{"EmptyObject", "{}", true, true}, ShapeCase{"TwoObjects", "{}{}", false, false},
                    ShapeCase{"BlankBefore", " {}", false, false}, ShapeCase{"AnArray", "[]", false, false},
                    ShapeCase{"ByteAfterTheEnd", R"({"a":1}x)", false, false},
                    ShapeCase{"BraceTooMany", R"({"a":1}})", false, false},
                    ShapeCase{"BracketClosesABrace", R"({"a":[1}])", false, false},
                    ShapeCase{"BraceClosesABracket", R"({"a":[1}})", false, false},
                    ShapeCase{"BracketClosesABraceOpenedInIt", R"({"a":[{]})", false, false},
                    ShapeCase{"BracketAtTheTop", "{]", false, false},
                    ShapeCase{"CutInAString", R"({"a":"b)", false, false},
                    ShapeCase{"CutAfterABraceInAString", R"({"a":"b}")", false, false},
                    ShapeCase{"BracesInAString", R"({"a":"}]{["})", true, true},
                    ShapeCase{"EscapedQuoteThenBrace", R"({"a":"\"}"})", true, true},
                    ShapeCase{"EscapedQuoteEndsTheText", R"({"a":"\"})", false, false},
                    ShapeCase{"EscapedBackslashBeforeTheQuote", R"({"a":"\\"})", true, true},
                    ShapeCase{"ThreeBackslashesEscapeTheQuote", R"({"a":"\\\"})", false, false},
                    ShapeCase{"BackslashOutsideAString", R"({"a":\"b"})", true, true},
                    ShapeCase{"DeeperThanAShortString", "{\"a\":[[[[[[[[[[[[[[[[[[[[{}]]]]]]]]]]]]]]]]]]]]}", true,
                              true},
                    ShapeCase{"DeepAndCut", "{\"a\":[[[[[[[[[[[[[[[[[[[[{}]]]]]]]]]]]]]]]]]]]", false, false},
                    // A second byte "\" ends a character, not escapes the quote after it.
                    ShapeCase{"QuoteAfterA5CSecondByte", "{\"a\":\"\x83\x5C\"}", false, true},
                    // A second byte "}" closes nothing.
                    ShapeCase{"SecondByteBraceOutsideAString", "{\"a\":1,\"b\":\x84\x7D", true, false},
                    ShapeCase{"SecondByteBraceInAString", "{\"a\":\"\x84\x7D\"}", true, true},
                    ShapeCase{"LeadByteLast", "{\"a\":1}\x83", false, false}),
    [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace quorix
