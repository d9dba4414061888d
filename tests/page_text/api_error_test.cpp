/*
 * Tests api_error on page texts. A text that starts exactly with {"response" gives no error. Any
 * other text gives a code and a message. The code is the text after "error_code": as written,
 * blanks and quotes included. The message is "API Error # " plus the code, then CRLF and the
 * error_msg text with its escapes kept; a part is left out when it is empty or missing. With
 * neither part, the code is empty and the message is "Unexpected API answer".
 */
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

#include "page_text/page_text.h"

namespace quorix {
namespace {

struct ErrorCase {
  const char* name;
  std::string page_text;
  std::optional<std::string> code;  // nothing: a members page
  std::string message;
};

void PrintTo(const ErrorCase& c, std::ostream* out) { *out << c.name; }

class ApiErrorOf : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(ApiErrorOf, PageText) {
  // Presence is asserted first, so *c.code is read only when an error is expected.
  const ErrorCase& c = GetParam();
  const auto error = api_error(c.page_text);
  ASSERT_EQ(error.has_value(), c.code.has_value());
  if (!error) return;
  EXPECT_EQ(error->code, *c.code);
  EXPECT_EQ(error->message, c.message);
}

// The error text ends at the first quote not escaped by an odd run of backslashes, so "a\\" keeps
// both backslashes. A text that never ends is dropped, leaving just the code part. A leading blank
// or a response key in the wrong place counts as an unexpected answer, not as a members page.
INSTANTIATE_TEST_SUITE_P(
    Answers, ApiErrorOf,
    ::testing::Values(
        ErrorCase{"MembersPage", R"({"response":{"count":1,"items":[]}})", std::nullopt, ""},
        ErrorCase{"MembersPageWithoutCount", R"({"response":[]})", std::nullopt, ""},
        ErrorCase{"Envelope", R"({"error":{"error_code":6,"error_msg":"Too many requests per second","x":1}})", "6",
                  "API Error # 6\r\nToo many requests per second"},
        ErrorCase{"CodeAtTheEnd", R"({"error":{"error_msg":"Access denied","error_code":15}})", "15",
                  "API Error # 15\r\nAccess denied"},
        ErrorCase{"CodeAsWritten", R"({"error":{"error_code": "6x","error_msg":"m"}})", R"( "6x")",
                  "API Error #  \"6x\"\r\nm"},
        ErrorCase{"EscapesKept", R"({"error":{"error_code":100,"error_msg":"One \"two\" \\ \u0442"}})", "100",
                  R"(API Error # 100)"
                  "\r\n"
                  R"(One \"two\" \\ \u0442)"},
        ErrorCase{"TextEndsAfterEvenBackslashes", R"({"error":{"error_code":1,"error_msg":"a\\"}})", "1",
                  "API Error # 1\r\na\\\\"},
        ErrorCase{"NoCode", R"({"error":{"error_msg":"Something broke"}})", "", "Something broke"},
        ErrorCase{"NoText", R"({"error":{"error_code":9}})", "9", "API Error # 9"},
        ErrorCase{"TextNeverEnds", R"({"error":{"error_code":9,"error_msg":"cut)", "9", "API Error # 9"},
        ErrorCase{"EmptyPieces", R"({"error":{"error_code":,"error_msg":""}})", "", "Unexpected API answer"},
        ErrorCase{"EmptyText", R"({"error":{"error_code":7,"error_msg":""}})", "7", "API Error # 7"},
        ErrorCase{"NeitherPiece", R"({"error":"gone"})", "", "Unexpected API answer"},
        ErrorCase{"Empty", "", "", "Unexpected API answer"},
        ErrorCase{"Html", "<html><body>502 Bad Gateway</body></html>", "", "Unexpected API answer"},
        ErrorCase{"BlankBeforeTheObject", R"( {"response":{"count":1}})", "", "Unexpected API answer"},
        ErrorCase{"ResponseNotFirst", R"({"count":1,"response":{}})", "", "Unexpected API answer"}),
    [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace quorix
